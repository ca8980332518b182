#pragma once
// The photo the benchmarks work on: made once, photo-like enough for the codecs.
#include <QImage>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <cmath>

// A photo-like picture: smooth light and colour, edges, and fine grain, as JPEG.
inline bool makePhoto(const QString& path, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator random(24);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double u = double(x) / w, v = double(y) / h;
            const int grain = int(random.bounded(25)) - 12;
            const int band = (int(u * 40 + 7 * std::sin(v * 9)) % 2) * 30; // edges
            const int r = std::clamp(int(90 + 120 * u + band) + grain, 0, 255);
            const int g = std::clamp(int(60 + 140 * v * (1 - u) + band) + grain, 0, 255);
            const int b = std::clamp(int(180 - 100 * v + 40 * std::sin(u * 20)) + grain, 0, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    return image.save(path, "JPEG", 92);
}
