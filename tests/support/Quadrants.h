#pragma once
// Four coloured quadrants, whose places tell whether a picture came out upright,
// unmirrored and unturned; for the tests and the benchmarks alike.
#include <QImage>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <cstdlib>

// Upright: red, green / yellow, blue.
inline const QRgb kQuadrants[2][2] = {{qRgb(220, 30, 30), qRgb(30, 160, 30)},
                                      {qRgb(240, 220, 20), qRgb(30, 30, 200)}};

inline QImage quadrantPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, kQuadrants[y >= height / 2][x >= width / 2]);
    return image;
}

// The quadrants with a camera's grain (each channel within 12 of its colour), so that a
// coder has detail to code; `seed` picks the grain.
inline QImage grainyQuadrants(int width, int height, quint32 seed) {
    QImage image = quadrantPicture(width, height);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.bounded(25)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + grain, 0, 255), std::clamp(qGreen(c) + grain, 0, 255),
                           std::clamp(qBlue(c) + grain, 0, 255));
        }
    }
    return image;
}

// The first quadrant of the picture that does not show its upright colour (give or take
// what JPEG and reduction change), said in words; empty when all four do.
inline QString wrongQuadrant(const QImage& image) {
    const int w = image.width(), h = image.height();
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const QRgb got = image.pixel(w / 4 + col * w / 2, h / 4 + row * h / 2),
                       want = kQuadrants[row][col];
            if (std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want)) +
                    std::abs(qBlue(got) - qBlue(want)) >
                60)
                return QString("quadrant %1,%2 is %3 for %4")
                    .arg(row)
                    .arg(col)
                    .arg(got, 0, 16)
                    .arg(want, 0, 16);
        }
    return {};
}
