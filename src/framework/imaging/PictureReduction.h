#pragma once
// A picture reduced by averaging the area of it each reduced pixel covers (as Qt's smooth
// scaling reduces one), kept at 16 bits a sample: what a colour rendering needs to render a
// reduced picture as it renders the picture itself, for a reduced level lies between two
// of the picture's levels, which 8 bits would round to one of them.
#include <QImage>
#include <QSize>
#include <functional>

namespace fw {

// Hands each row of `image` reduced to `size` to `row`, in turn, from the top: `size.width()`
// pixels of red, green, blue and one unused sample (65535), 16 bits each, the layout of
// QImage::Format_RGBX64. `image` is an opaque picture of 32 bits a pixel (QImage::Format_RGB32
// or either ARGB32 format) or of 16 bits a sample (Format_RGBX64, RGBA64 or its premultiplied
// form); `size` is no larger than it on either side. A level of 8 bits stands for 257 of 16.
void ReduceIn16Bits(const QImage& image, const QSize& size,
                    const std::function<void(int y, const quint16* row)>& row);

} // namespace fw
