// The opening road of a picture file, the same for every format: its source opened and its
// format told by its first bytes, its header read, what its decoding holds and asks charged,
// its decoding under a ceiling, then the picture brought to the size and colours wanted. At
// each step it asks the loader of the file's format (PictureLoader.h), which the table of
// PictureFormat.cpp names.
#include "framework/imaging/Picture.h"

#include "framework/base/WorkQueue.h"
#include "framework/imaging/PictureLoader.h"
#include "framework/imaging/PictureReduction.h"
#include "framework/imaging/PictureSource.h"
#include "framework/imaging/bound/DecodingCeiling.h"
#include "framework/imaging/bound/MemoryBudget.h"
#include "framework/imaging/colour/ColourProfile.h"
#include "framework/imaging/colour/DecodedInSRGB.h"

#include <QImageReader>
#include <algorithm>

namespace fw {

namespace {

std::unique_ptr<PictureSource> sourceOf(const FolderItem& file) {
    static const bool limitSet = (QImageReader::setAllocationLimit(int(Picture::MaxBytes >> 20)), true);
    (void)limitSet;
    auto source = std::make_unique<PictureSource>();
    if (!file.Open(source->file, QIODevice::ReadOnly)) return nullptr;
    source->format = PictureFormatOf(source->file.peek(kPictureSignatureBytes));
    const PictureLoader* loader = LoaderOf(source->format);
    if (!loader || !loader->Prepare(*source, file)) return nullptr; // no reader for these bytes
    return source;
}

// What the source's header tells, read once.
PictureProbe probeOf(PictureSource& source) {
    PictureProbe probe;
    const PictureLoader& loader = *LoaderOf(source.format);
    loader.ReadHeader(source, probe);
    probe.fileBytes = source.file.size();
    const QSize upright = probe.Turned() ? probe.storedSize.transposed() : probe.storedSize;
    if (upright.isEmpty()) return {};
    probe.size = upright;
    probe.format = source.format;
    // Beyond the budget even at its smallest, or asking more work than a photo of its format does.
    probe.tooLarge = loader.HeldAtSmallest(probe) > Picture::MaxBytes || loader.TooMuchWork(probe);
    return probe;
}

PicturePtr pictureOf(QImage image) {
    if (image.isNull()) return nullptr;
    return std::make_shared<Picture>(std::move(image));
}

// Opens the source of the picture `probe` tells of at `size` (whole when empty), within
// the budget, in sRGB or in the colours of its profile.
PicturePtr openSource(PictureSource& source, const PictureProbe& probe, const QSize& size, bool inSRGB) {
    if (!probe.Opens() || source.format != probe.format) return nullptr;
    const PictureLoader& loader = *LoaderOf(probe.format);
    const QSize target = size.isEmpty() ? probe.size : size;
    if (loader.Refused(probe, target, inSRGB, source.file.fileName())) return nullptr;
    const qint64 cost = loader.Held(probe, target, inSRGB);
    if (cost > Picture::MaxBytes) return nullptr;
    const MemoryReservation reserved(cost);
    if (!reserved.Granted()) return nullptr;
    try {
        DecodedPicture decoded;
        {
            // Its reader stops, and the file is refused, once its decoding has taken far
            // more than was charged for it.
            const DecodingCeiling ceiling(
                std::min(loader.Work(probe, target, inSRGB), loader.MostWorkOf(probe)));
            decoded = loader.Decode(source, probe, target, inSRGB);
        }
        // Cut short: what it holds is not the photo.
        if (WorkQueue::Dropped() || decoded.image.isNull()) return nullptr;
        QByteArray profile = SoundProfile(decoded.profile);
        QImage image = inSRGB ? DecodedInSRGBAt(std::move(decoded.image), target, profile)
                              : Resized(std::move(decoded.image), target);
        PicturePtr picture = pictureOf(std::move(image));
        if (picture) picture->SetColourProfile(profile);
        return picture;
    } catch (...) {
        return nullptr;
    }
}

} // namespace

void Picture::SetDecoder(PictureFormat format, Decoder decoder) {
    SetLibraryDecoder(format, std::move(decoder));
}

Picture::Probe Picture::ProbeFile(const FolderItem& file) {
    const auto source = sourceOf(file);
    return source ? probeOf(*source) : Probe();
}

PicturePtr Picture::Open(const FolderItem& file) {
    const auto source = sourceOf(file);
    PicturePtr picture = source ? openSource(*source, probeOf(*source), QSize(), false) : nullptr;
    if (picture) picture->rememberSource(file);
    return picture;
}

PicturePtr Picture::Open(const FolderItem& file, const QSize& size) {
    if (size.isEmpty()) return nullptr;
    const auto source = sourceOf(file);
    return source ? openSource(*source, probeOf(*source), size, false) : nullptr;
}

PicturePtr Picture::Open(const FolderItem& file, const QSize& size, const Probe& probe) {
    // The header was read: a file that is no picture or too large is not opened again.
    if (size.isEmpty() || !probe.Opens()) return nullptr;
    const auto source = sourceOf(file);
    return source ? openSource(*source, probe, size, false) : nullptr;
}

PicturePtr Picture::OpenInSRGB(const FolderItem& file, const QSize& size, const Probe& probe) {
    if (size.isEmpty() || !probe.Opens()) return nullptr;
    const auto source = sourceOf(file);
    return source ? openSource(*source, probe, size, true) : nullptr;
}

qint64 Picture::OpenCost(const Probe& probe, const QSize& size, bool inSRGB) {
    const PictureLoader* loader = LoaderOf(probe.format);
    if (probe.size.isEmpty() || !loader) return 0;
    return loader->Held(probe, size.isEmpty() ? probe.size : size, inSRGB);
}

Picture::Charge Picture::DecodingCharge(const Probe& probe, const QSize& size, bool inSRGB) {
    const PictureLoader* loader = LoaderOf(probe.format);
    if (probe.size.isEmpty() || !loader) return {};
    return {loader->Work(probe, size.isEmpty() ? probe.size : size, inSRGB), loader->MostWork()};
}

QSize Picture::SizeOf(const FolderItem& file) {
    return ProbeFile(file).size;
}

bool Picture::TooLarge(const FolderItem& file) {
    return ProbeFile(file).tooLarge;
}

} // namespace fw
