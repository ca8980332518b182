#pragma once
// The colour step of a photo's opening (Picture::OpenInSRGB): the picture its reader decoded,
// brought to the size it is wanted at in sRGB, rendered from its profile by the road that keeps
// its precision at an ordinary cost.
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace fw {

// The decoded picture at `target` in sRGB, rendered from `profile` by the road that keeps
// its precision (see Picture::OpenInSRGB); `profile` is cleared once it has served.
QImage DecodedInSRGBAt(QImage image, const QSize& target, QByteArray& profile);

} // namespace fw
