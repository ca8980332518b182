#include "preparation/ModulePrepPhoto_HighResolution.h"

#include "framework/base/Streams.h"
#include "framework/base/WorkQueue.h"
#include "framework/imaging/bound/MemoryBudget.h"
#include "framework/imaging/bound/SaturatingArithmetic.h"
#include "metadata/KeptMetadata.h"
#include "preparation/ModulePrepPhoto_Colours.h"
#include "preparation/ModulePrepPhoto_Image.h"
#include "preparation/ModulePrepPhoto_Web.h"
#include "preparation/PreparationSettings.h"

namespace ModulePrepPhoto {

namespace {

// The finished picture and its turned copy, or the picture and its JPEG bytes as they grow
// (a few bytes a pixel at the highest quality), then those bytes twice as the records go in.
constexpr qint64 kBytesPerPixel = 12;
// The mark's picture and its mask, its masked copy, and that copy in the photo's colours.
constexpr qint64 kBytesPerMarkPixel = 16;

// How much larger than on the web photo the photo, and so its mark, is in the copy.
double scaleOf(const QSize& full, const OptionControls& options) {
    const QSize web = WebSize(full, options);
    return web.width() > 0 ? double(full.width()) / web.width() : 1;
}

} // namespace

qint64 MarkedCopyCost(const fw::Picture::Probe& photo, const OptionControls& options,
                      const WatermarkCopy& mark) {
    const QSize full = photo.size;
    if (full.isEmpty()) return 0;
    // Turned, the picture is as large as the photo or larger (its bounding box); the mark is
    // drawn no larger than it.
    const QSize turned = MTailleTournee(full, TurnOf(options));
    if (turned.isEmpty()) return 0;
    const QSize drawn = mark.SizeAt(scaleOf(full, options)).boundedTo(turned);
    // Saturating: the photo's sides are its header's, which may say anything.
    const auto bytes = [](qint64 perPixel, const QSize& size) {
        return fw::SaturatedProduct(fw::SaturatedProduct(perPixel, size.width()), size.height());
    };
    return std::max(fw::Picture::OpenCost(photo, QSize()),
                    fw::SaturatedSum(bytes(kBytesPerPixel, turned), bytes(kBytesPerMarkPixel, drawn)));
}

fw::PicturePtr MImageHauteResolution(const fw::FolderItem& photo, const fw::Picture::Probe& probe,
                                     const OptionControls& options, const WatermarkCopy& mark) {
    const QSize full = probe.size;
    if (full.isEmpty()) return nullptr;
    // Decoded upright, whole; its colours kept, with its profile, where the copy can carry
    // it; turned; marked in the colours of the picture.
    fw::PicturePtr picture = InArchiveColours(fw::Picture::Open(photo, full, probe));
    if (!picture || fw::WorkQueue::Dropped()) return nullptr;
    PhotoRegion area = QRect(0, 0, picture->Width(), picture->Height());
    picture = TurnAsSet(picture, area, options);
    if (!picture || fw::WorkQueue::Dropped()) return nullptr;
    const double scale = scaleOf(full, options);
    const PlacedMark laidOut = mark.LaidOut(area, scale);
    if (const fw::PicturePtr drawn = MarkInColoursOf(laidOut.picture, *picture))
        DrawMark(*picture, area, *drawn, laidOut.at);
    return picture;
}

bool MarkHighResolution(const fw::FolderItem& copy, const fw::Picture::Probe& probe,
                        const OptionControls& options, const WatermarkCopy& mark) {
    const qint64 cost = MarkedCopyCost(probe, options, mark);
    // Beyond the whole budget the picture would not be made whole: the photo is too large.
    if (cost <= 0 || cost > fw::MemoryReservation::Budget) return false;
    const fw::MemoryReservation memory(cost);
    if (!memory.Granted()) return false;
    // Read before the copy is replaced.
    const KeptMetadata kept = KeptMetadata::Of(copy);
    fw::PicturePtr picture = MImageHauteResolution(copy, probe, options, mark);
    if (!picture || fw::WorkQueue::Dropped()) return false;
    const QSize size(picture->Width(), picture->Height());
    const QByteArray jpeg = picture->JPEGBytes(1024); // the highest quality, with its profile
    picture.reset();                                  // before the records go in
    if (jpeg.isEmpty()) return false;
    return fw::SaveWholeFile(copy, kept.InsertedInto(jpeg, size));
}

} // namespace ModulePrepPhoto
