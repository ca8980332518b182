#pragma once
// A picture's rows put upright as a reader hands them on, none of them held but a band of a
// picture on its side: what Picture::Upright does to a picture whole, done as its rows come.
#include <QImage>
#include <QImageIOHandler>
#include <QRgb>
#include <QSize>
#include <algorithm>
#include <vector>

namespace fw {

// The rows of a picture of `stored` size put into `upright` as they come, from the top or in
// any order, where they lie once the picture is turned `how` (as Picture::Upright turns it:
// mirrored, then turned a quarter clockwise). Turned, a row is a column: a band of rows that
// follow each other is held and written out across, a few pixels of each row of `upright` at a
// time, as the picture's memory lies; rows in another order end the band (Finish, the last).
class UprightRows {
public:
    UprightRows(QImage& upright, QImageIOHandler::Transformations how, const QSize& stored)
        : upright_(upright), stored_(stored), mirror_(how & QImageIOHandler::TransformationMirror),
          flip_(how & QImageIOHandler::TransformationFlip),
          turned_(how & QImageIOHandler::TransformationRotate90) {
        if (turned_) band_.resize(size_t(kBandRows) * size_t(stored.width()));
    }

    void Add(int y, const QRgb* row) {
        const int width = stored_.width();
        if (!turned_) {
            auto* line = reinterpret_cast<QRgb*>(upright_.scanLine(flip_ ? stored_.height() - 1 - y : y));
            if (mirror_)
                std::reverse_copy(row, row + width, line);
            else
                std::copy(row, row + width, line);
            return;
        }
        if (held_ > 0 && y != top_ + held_) flush();
        if (held_ == 0) top_ = y;
        std::copy(row, row + width, band_.begin() + qsizetype(held_++) * width);
        if (held_ == kBandRows || y == stored_.height() - 1) flush();
    }
    // Writes out the band held, once the rows that come in another order than from the top end.
    void Finish() {
        if (held_ > 0) flush();
    }

private:
    static constexpr int kBandRows = 32;

    // Stored row y lies in the column (height - 1 - y) of the upright picture, (y itself where
    // it is flipped first); stored column x in its row x (width - 1 - x where mirrored first).
    void flush() {
        const int width = stored_.width(), height = stored_.height();
        for (int x = 0; x < width; ++x) {
            auto* line = reinterpret_cast<QRgb*>(upright_.scanLine(mirror_ ? width - 1 - x : x));
            for (int i = 0; i < held_; ++i) {
                const int y = top_ + i;
                line[flip_ ? y : height - 1 - y] = band_[size_t(i) * size_t(width) + size_t(x)];
            }
        }
        held_ = 0;
    }

    QImage& upright_;
    const QSize stored_;
    const bool mirror_, flip_, turned_;
    std::vector<QRgb> band_;
    int top_ = 0, held_ = 0;
};

} // namespace fw
