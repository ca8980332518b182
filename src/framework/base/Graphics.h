#pragma once
// Drawing into a picture with the framework's pixel rules.
#include <QImage>
#include <memory>

namespace fw {

class Picture;

class Graphics {
public:
    explicit Graphics(QImage& target) : target_(target) {}
    int Width() const { return target_.width(); }
    int Height() const { return target_.height(); }

    // Draws `source` (its alpha kept) scaled from its rectangle (sx, sy, sw, sh) into
    // the rectangle (x, y, w, h). Negative or zero source sizes take the whole picture.
    void DrawPicture(const Picture& source, int x, int y, int w = -1, int h = -1, int sx = 0, int sy = 0,
                     int sw = -1, int sh = -1);

private:
    QImage& target_;
};

} // namespace fw
