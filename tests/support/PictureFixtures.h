#pragma once
// Pictures for tests of decoding: four coloured quadrants, whose places tell whether a
// picture came out upright, unmirrored and unturned.
#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>

// Upright: red, green / yellow, blue.
inline const QRgb kQuadrants[2][2] = {{qRgb(220, 30, 30), qRgb(30, 160, 30)},
                                      {qRgb(240, 220, 20), qRgb(30, 30, 200)}};

inline QImage quadrantPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, kQuadrants[y >= height / 2][x >= width / 2]);
    return image;
}

// Whether the picture shows the four colours in their upright places (give or take what
// JPEG and reduction change).
inline ::testing::AssertionResult showsQuadrantsUpright(const QImage& image) {
    const int w = image.width(), h = image.height();
    if (image.isNull()) return ::testing::AssertionFailure() << "no picture";
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const QRgb got = image.pixel(w / 4 + col * w / 2, h / 4 + row * h / 2), want = kQuadrants[row][col];
            if (std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want)) +
                    std::abs(qBlue(got) - qBlue(want)) > 60)
                return ::testing::AssertionFailure() << "quadrant " << row << "," << col << " is " << std::hex
                                                     << got << " for " << want;
        }
    return ::testing::AssertionSuccess();
}

// The picture's file bytes in a format ("JPEG", "PNG", "BMP").
inline QByteArray encodedPicture(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 92);
    return bytes;
}
