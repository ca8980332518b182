#pragma once
// A picture's file bytes as Qt writes them, for tests that make their photos.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

// The picture's file bytes in a format ("JPEG", "PNG", "BMP", "TIFF").
inline QByteArray encodedPicture(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 92);
    return bytes;
}
