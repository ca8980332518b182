#pragma once
// Pictures for tests: four coloured quadrants, whose places tell whether a picture came out
// upright, unmirrored and unturned; photos of one colour, which tell one photo's pictures
// from another's, and what was drawn onto them.
#include "support/EncodedPicture.h"
#include "support/Quadrants.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>

// Whether the picture shows the four colours in their upright places (give or take what
// JPEG and reduction change).
inline ::testing::AssertionResult showsQuadrantsUpright(const QImage& image) {
    if (image.isNull()) return ::testing::AssertionFailure() << "no picture";
    const QString wrong = wrongQuadrant(image);
    if (!wrong.isEmpty()) return ::testing::AssertionFailure() << wrong.toStdString();
    return ::testing::AssertionSuccess();
}

// How far apart two colours are: the sum of their channels' differences.
inline int colourDistance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// Whether the picture shows `colour` at that point, give or take what JPEG and reduction change.
inline ::testing::AssertionResult showsColourAt(const QImage& image, const QPoint& at, const QColor& colour) {
    if (image.isNull()) return ::testing::AssertionFailure() << "no picture";
    const QRgb got = image.pixel(at);
    if (colourDistance(got, colour.rgb()) > 60)
        return ::testing::AssertionFailure() << std::hex << got << " for " << colour.rgb();
    return ::testing::AssertionSuccess();
}

// The pixels of the picture far from `colour`: on a photo of that one colour, what was
// drawn onto it.
inline int pixelsAwayFrom(const QImage& image, const QColor& colour) {
    int away = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            away += colourDistance(image.pixel(x, y), colour.rgb()) > 150;
    return away;
}

// A picture of 400 x 300 with transparency: a blue ground, a transparent disc of radius 80
// about (200, 120), and a band of red at half opacity across rows 225 to 269.
inline QImage transparentDisc() {
    QImage picture(400, 300, QImage::Format_ARGB32);
    picture.fill(QColor(40, 90, 200));
    QPainter p(&picture);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::transparent);
    p.drawEllipse(QPoint(200, 120), 80, 80);
    p.fillRect(0, 225, 400, 45, QColor(200, 30, 30, 128));
    return picture;
}
// Its band laid on white: its red at 128 / 255 over white.
inline const QRgb kBandOnWhite = qRgb(227, 142, 142);

// Photos of one colour each, named as one another's prepared files are with the thumbnail
// prefix "TN-": "Vue"'s thumbnail is named as "TN-Vue"'s web photo, its copy as "ORG_Vue"'s.
struct NamedColour {
    const char* name;
    QColor colour;
};
inline const NamedColour kLookAlikePhotos[] = {
    {"Vue", {200, 40, 40}}, {"TN-Vue", {40, 160, 60}}, {"ORG_Vue", {40, 60, 200}}};

// The largest difference of a red, green or blue value between two pictures of one size.
inline int largestChannelDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// A photo's worth of detail: every pixel differs from its neighbours, as in a camera's
// picture, so that decoding it is real work.
inline QImage detailedPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = qRgb((x * 255) / width, (y * 255) / height, int(seed >> 24));
        }
    }
    return image;
}

// The picture as a progressive JPEG, its colours at half their resolution as Qt writes them.
inline QByteArray progressiveJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    return writer.write(image) ? bytes : QByteArray();
}

// The header of a PNG claiming a picture of that size, 8-bit grey, with no pixels: its
// checksums right, so that a reader reads its size.
inline QByteArray pngClaiming(quint32 width, quint32 height) {
    const auto crc = [](const QByteArray& bytes) {
        quint32 c = 0xFFFFFFFF;
        for (char b : bytes) {
            c ^= quint8(b);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
        }
        return ~c;
    };
    char be[4];
    QByteArray ihdr("IHDR");
    for (quint32 v : {width, height})
        qToBigEndian(v, be), ihdr.append(be, 4);
    ihdr.append(QByteArray("\x08\x00\x00\x00\x00", 5));
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    qToBigEndian<quint32>(13, be), png.append(be, 4), png.append(ihdr);
    qToBigEndian(crc(ihdr), be), png.append(be, 4);
    png.append(QByteArray("\x00\x00\x00\x00IDAT\x35\xAF\x06\x1E", 12)); // where the pixels would start
    return png.append(QByteArray("\x00\x00\x00\x00IEND\xAE\x42\x60\x82", 12));
}
