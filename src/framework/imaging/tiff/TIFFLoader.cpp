#include "framework/imaging/tiff/TIFFLoader.h"

#include "framework/base/ExifOrientation.h"
#include "framework/base/WorkQueue.h"
#include "framework/imaging/Picture.h"
#include "framework/imaging/PictureCharge.h"
#include "framework/imaging/PictureReduction.h"
#include "framework/imaging/PictureRows.h"
#include "framework/imaging/UprightRows.h"
#include "framework/imaging/bound/SaturatingArithmetic.h"
#include "framework/imaging/bound/WorkRates.h"
#include "framework/imaging/colour/ColourProfile.h"
#include "framework/imaging/colour/ColourRendering.h"
#include "framework/imaging/library/LibraryDecoding.h"
#include "framework/imaging/tiff/TIFFDirectory.h"
#include "framework/imaging/tiff/TIFFReader.h"
#include "framework/imaging/tiff/TIFFRoad.h"

#include <optional>

namespace fw {

namespace {

// Read on the program's own road, not by its decoder.
bool ownTIFF(const PictureProbe& probe) {
    return TIFFOwnRoad(probe.tiff);
}

// A TIFF read on its own road (TIFFReader.h) to make a picture of `target`, upright. Wanted
// smaller, it is reduced as its rows come, in 16 bits a sample, the reduced rows rendered from
// them through its profile where its samples are of 16 bits or its profile's shadows steep
// (RenderedBeforeReducing; the profile has then served), rounded to 8 bits otherwise. Whole
// otherwise, each row put upright as it comes, 16-bit samples rendered or rounded likewise;
// brought to `target` after.
DecodedPicture decodeTIFF(PictureSource& source, const PictureProbe& probe, const QSize& target,
                          bool inSRGB) {
    const TIFFDirectory& d = probe.tiff;
    const bool reduced = TIFFReducedAsRead(probe, target), deep = TIFFDeepRows(d);
    std::shared_ptr<const SixteenBitRendering> rendering;
    if (inSRGB && !probe.profile.isEmpty() && (deep || (reduced && RenderedBeforeReducing(probe.profile))))
        rendering = SixteenBitRendering::Of(probe.profile);
    if (rendering && rendering->Grey() && !TIFFGreyRows(d)) rendering = nullptr;
    DecodedPicture decoded(QImage(), rendering ? QByteArray() : probe.profile);
    // A row of 16-bit samples into 32-bit pixels.
    const auto narrowed = [&](const quint16* rgbx, QRgb* out, int width) {
        if (rendering) {
            rendering->Render(rgbx, out, width);
            return;
        }
        NarrowRow(rgbx, out, width);
    };
    // The file opened here, read by offset by every thread that reads its strips.
    const std::shared_ptr<const TIFFSource> bytes = TIFFSource::OfDescriptor(source.file.handle());
    const QSize stored = probe.Turned() ? target.transposed() : target;
    QImage out(reduced ? stored : probe.size, QImage::Format_RGB32);
    if (out.isNull()) return {};
    bool read = false;
    // Strips stored in no order come as they lie in the file (TIFFRowsInFileOrder).
    const bool inFileOrder = TIFFRowsInFileOrder(probe, target);
    if (reduced) {
        out.fill(Qt::black); // opaque: a rendering writes the colours only
        const ReducedRow reducedRow = [&](int y, const quint16* row) {
            narrowed(row, reinterpret_cast<QRgb*>(out.scanLine(y)), out.width());
        };
        if (inFileOrder) {
            PassReduction16 reduction(d.size, stored, ReducedPixels{deep, false}, reducedRow);
            read = ReadTIFF(
                bytes, d, &WorkQueue::Dropped, [&](int y, const uchar* row) { reduction.Add(y, 0, 1, row); }, true);
            if (read) reduction.Finish();
        } else {
            Reduction16 reduction(d.size, stored, deep, reducedRow);
            read = ReadTIFF(bytes, d, &WorkQueue::Dropped, [&](int, const uchar* row) { reduction.Add(row); });
        }
        out = read ? Picture::Upright(std::move(out), probe.upright) : QImage();
    } else {
        std::vector<QRgb> line(deep ? size_t(d.size.width()) : 0);
        UprightRows upright(out, probe.upright, d.size);
        read = ReadTIFF(bytes, d, &WorkQueue::Dropped, [&](int y, const uchar* row) {
            if (deep) {
                std::fill(line.begin(), line.end(), 0xFF000000u);
                narrowed(reinterpret_cast<const quint16*>(row), line.data(), d.size.width());
                row = reinterpret_cast<const uchar*>(line.data());
            }
            upright.Add(y, reinterpret_cast<const QRgb*>(row));
        }, inFileOrder);
        upright.Finish();
    }
    if (!read || WorkQueue::Dropped()) return {};
    decoded.image = std::move(out);
    return decoded;
}

} // namespace

bool TIFFLoader::Recognises(const QByteArray& head) const {
    // Classic TIFF (42) or BigTIFF (43), whose offsets take 8 bytes: scanners and editors
    // write the latter for large files, and libtiff reads both alike.
    return head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)) ||
           head.startsWith(QByteArray("II+\0", 4)) || head.startsWith(QByteArray("MM\0+", 4));
}

bool TIFFLoader::Prepare(PictureSource& source, const FolderItem&) const {
    return ReadUnbuffered(source);
}

// Its first directory as libtiff reads it, its strips walked and its JPEG streams charged: read
// on its own road, turned upright here, or by its decoder, the image library's, which turns it
// itself (only its size is turned here). Nothing where the file is refused.
void TIFFLoader::ReadHeader(PictureSource& source, PictureProbe& probe) const {
    const std::optional<TIFFDirectory> directory = ReadTIFFDirectory(source.file);
    if (!directory) return;
    const char* refused = directory->strips.refused;
    if (!refused && directory->jpeg.Current() == EmbeddedJPEGs::Verdict::Refused)
        refused = "its JPEG strips are refused";
    if (!refused && TIFFRoadOf(*directory) == TIFFRoad::None) refused = "no reader here reads its pixels";
    if (refused) {
        qWarning("TIFF: %s; refused", refused);
        return;
    }
    probe.tiff = *directory;
    probe.storedSize = directory->size;
    if (ownTIFF(probe)) {
        probe.upright = TransformationOf(directory->orientation);
        if (!TIFFInkRows(*directory)) probe.profile = SoundProfile(directory->profile);
    } else {
        probe.upright = directory->orientation >= 5 ? QImageIOHandler::TransformationRotate90
                                                    : QImageIOHandler::TransformationNone;
    }
    probe.embeddedWork = directory->jpeg.Work();
    probe.embeddedLibraryBytes = directory->jpeg.LibraryBytes();
    probe.work = SaturatedSum(TIFFPixelsWork(*directory, source.file.size()), directory->jpeg.Work());
}

// The first directory as libtiff reads it, so that the size charged is the size the image
// library decodes, and the work its pixels ask.
StoredHeader TIFFLoader::ReadStoredHeader(QIODevice& device) const {
    StoredHeader header;
    const std::optional<TIFFDirectory> directory = ReadTIFFDirectory(device);
    if (!directory || directory->strips.refused ||
        directory->jpeg.Current() == EmbeddedJPEGs::Verdict::Refused)
        return header;
    header.size = directory->size;
    header.turned = directory->orientation >= 5;
    header.jpegWork = directory->jpeg.Work();
    header.jpegLibraryBytes = directory->jpeg.LibraryBytes();
    header.work = TIFFPixelsWork(*directory, device.size());
    return header;
}

// Tiles far larger than its picture: beyond any budget (TIFFTilesBeyondPicture).
// Read on its own road: with its profile, or its CMYK one, which its inks render through.
// Read by the image library: with a profile as large as the file may carry, told as it decodes.
qint64 TIFFLoader::Held(const PictureProbe& probe, const QSize& target, bool) const {
    if (TIFFTilesBeyondPicture(probe.tiff)) return kSaturatedCount;
    if (ownTIFF(probe))
        return SaturatedSum(TIFFDecodingBytes(probe, target), RenderingCostOf(probe.tiff.profile));
    return SaturatedSum(HeldByLibrary(probe), RenderingCostAsRead(probe));
}

// Read on its own road, at its own size, which its high-resolution copy is made at; tiles far
// larger than its picture beyond any budget.
qint64 TIFFLoader::HeldAtSmallest(const PictureProbe& probe) const {
    if (TIFFTilesBeyondPicture(probe.tiff)) return kSaturatedCount;
    return ownTIFF(probe) ? TIFFDecodingBytes(probe, probe.size) : HeldByLibrary(probe);
}

// Read by libtiff as its rows come: its samples asking more than a photo's do (TIFFRoad.h); by
// the image library, or its JPEG streams, more than a photo's JPEG data.
bool TIFFLoader::TooMuchWork(const PictureProbe& probe) const {
    return probe.embeddedWork > kMaxJPEGWork || probe.work > (ownTIFF(probe) ? kMaxTIFFWork : kMaxJPEGWork);
}

// Its pixels, its samples and the JPEG data inside, as measured against a photo's blocks
// (TIFFRoad.h).
qint64 TIFFLoader::Work(const PictureProbe& probe, const QSize&, bool) const {
    return SaturatedProduct(probe.work, kCeilingBlocksPerPhotoBlock);
}

// The bound of its work as the ceiling counts it: the dearest real TIFFs, of 150 megapixels of
// 16-bit RGB, read by libtiff as their rows come, are charged some 71 million blocks in LZW, 213
// million as the ceiling counts them.
qint64 TIFFLoader::MostWork() const {
    return kMaxTIFFWork * kCeilingBlocksPerPhotoBlock;
}

DecodedPicture TIFFLoader::Decode(PictureSource& source, const PictureProbe& probe, const QSize& target,
                                  bool inSRGB) const {
    if (ownTIFF(probe)) return decodeTIFF(source, probe, target, inSRGB);
    return DecodeByLibrary(source, probe, inSRGB, target);
}

} // namespace fw
