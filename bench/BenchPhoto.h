#pragma once
// The photo the benchmarks work on: made once, photo-like enough for the codecs.
#include <QByteArray>
#include <QFile>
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

// A copy of the JPEG photo at `source` whose bytes differ by a comment naming `mark`, put
// after the application segments that open the file: the same picture, another sum, so
// that a gallery, which knows a photo by its bytes' sum, keeps every copy as a photo of
// its own. The picture is not encoded again.
inline bool copyPhotoMarked(const QString& source, const QString& target, const QString& mark) {
    QFile in(source), out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = in.readAll();
    qsizetype at = 2; // after the start of image
    while (at + 4 <= bytes.size() && quint8(bytes[at]) == 0xFF && (quint8(bytes[at + 1]) & 0xF0) == 0xE0)
        at += 2 + (quint8(bytes[at + 2]) << 8 | quint8(bytes[at + 3]));
    const QByteArray text = ("copy " + mark).toUtf8();
    QByteArray comment("\xFF\xFE", 2);
    comment.append(char((text.size() + 2) >> 8)).append(char((text.size() + 2) & 0xFF)).append(text);
    return at <= bytes.size() &&
           out.write(bytes.left(at) + comment + bytes.mid(at)) == bytes.size() + comment.size();
}
