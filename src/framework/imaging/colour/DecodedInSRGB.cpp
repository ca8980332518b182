#include "framework/imaging/colour/DecodedInSRGB.h"

#include "framework/imaging/PictureReduction.h"
#include "framework/imaging/PictureRows.h"
#include "framework/imaging/colour/ColourRendering.h"

#include <vector>

namespace fw {

namespace {

// A picture no transparent pixel of which a reduction in 16 bits, which makes opaque
// pixels, would lose.
bool opaquePicture(const QImage& image) {
    if (!image.hasAlphaChannel()) return true;
    PictureRows rows(image);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = rows.Row(y);
        if (!line) return false;
        for (int x = 0; x < image.width(); ++x)
            if (rows.Sixteen() ? !reinterpret_cast<const QRgba64*>(line)[x].isOpaque()
                               : qAlpha(reinterpret_cast<const QRgb*>(line)[x]) != 255)
                return false;
    }
    return true;
}

// The opaque picture `image`, of any format (read as PictureRows reads it), at `size`,
// rendered by `rendering` from 16 bits a sample: reduced in them first where it is larger,
// or rendered first and then brought to `size` otherwise.
QImage renderedFrom16Bits(QImage image, const QSize& size, const SixteenBitRendering& rendering) {
    const bool reduced = size.width() <= image.width() && size.height() <= image.height();
    QImage out(reduced ? size : image.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return {};
    out.fill(Qt::black); // opaque: the rendering writes the colours only
    const auto render = [&](int y, const quint16* row) {
        rendering.Render(row, reinterpret_cast<QRgb*>(out.scanLine(y)), out.width());
    };
    if (reduced) return ReduceIn16Bits(image, size, render) ? out : QImage();
    // Rendered row by row from the picture's own samples, which an 8-bit one first widens.
    PictureRows rows(image);
    std::vector<quint16> wide;
    if (!rows.Sixteen()) wide.resize(size_t(image.width()) * 4);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = rows.Row(y);
        if (!line) return {};
        if (rows.Sixteen()) {
            render(y, reinterpret_cast<const quint16*>(line));
            continue;
        }
        WidenRow(reinterpret_cast<const QRgb*>(line), wide.data(), image.width());
        render(y, wide.data());
    }
    image = QImage();
    return Resized(std::move(out), size);
}

} // namespace

// The decoded picture at `target` in sRGB, rendered from `profile` by the road that keeps
// its precision (see Picture::OpenInSRGB); `profile` is cleared once it has served.
QImage DecodedInSRGBAt(QImage image, const QSize& target, QByteArray& profile) {
    const auto rendering = SixteenBitRendering::Of(profile);
    if (!rendering || (rendering->Grey() && !GreyPicture(image))) return Resized(std::move(image), target);
    const bool deep = DeepFormat(image.format());
    if ((deep || (image.size() != target && RenderedBeforeReducing(profile))) && opaquePicture(image)) {
        QImage out = renderedFrom16Bits(std::move(image), target, *rendering);
        if (!out.isNull()) profile.clear();
        return out;
    }
    image = Resized(std::move(image), target).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (RenderInSRGB(image, profile)) profile.clear();
    return image;
}

} // namespace fw
