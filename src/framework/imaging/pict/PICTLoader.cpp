#include "framework/imaging/pict/PICTLoader.h"

#include "framework/imaging/PictureCharge.h"
#include "framework/imaging/bound/SaturatingArithmetic.h"
#include "framework/imaging/bound/WorkRates.h"
#include "framework/imaging/library/LibraryDecoding.h"
#include "framework/imaging/pict/PICTWork.h"

#include <QtEndian>

namespace fw {

bool PICTLoader::Recognises(const QByteArray& head) const {
    // 512 bytes its creator uses as it likes, the picture's length and frame, then the
    // version opcode of a version 2 picture or of a version 1 one.
    if (head.size() < kPictureSignatureBytes) return false;
    const QByteArray version = head.mid(522, 4);
    return version == QByteArray("\x00\x11\x02\xFF", 4) || version.startsWith(QByteArray("\x11\x01", 2));
}

// Its decoder, the image library's, reads it from its bytes whole.
bool PICTLoader::Prepare(PictureSource& source, const FolderItem&) const {
    return LibraryDecoderOf(source.format) != nullptr;
}

// Its decoder turns it upright itself: only its size is turned here.
void PICTLoader::ReadHeader(PictureSource& source, PictureProbe& probe) const {
    const StoredHeader stored = ReadStoredHeader(source.file);
    probe.storedSize = stored.size;
    probe.upright =
        stored.turned ? QImageIOHandler::TransformationRotate90 : QImageIOHandler::TransformationNone;
    probe.embeddedWork = stored.jpegWork;
    probe.embeddedLibraryBytes = stored.jpegLibraryBytes;
    probe.work = stored.work + stored.jpegWork;
    probe.pictPixels = stored.pictPixels;
}

// Its frame, after its 512 first bytes and the picture's length: top, left, bottom, right,
// signed; then its opcodes walked as the image library walks them (they may refuse the file).
StoredHeader PICTLoader::ReadStoredHeader(QIODevice& device) const {
    StoredHeader header;
    if (!device.seek(514)) return header;
    const QByteArray frame = device.read(8);
    if (frame.size() < 8) return header;
    const auto* f = reinterpret_cast<const uchar*>(frame.constData());
    const int top = qint16(qFromBigEndian<quint16>(f)), left = qint16(qFromBigEndian<quint16>(f + 2));
    const int bottom = qint16(qFromBigEndian<quint16>(f + 4)), right = qint16(qFromBigEndian<quint16>(f + 6));
    if (right <= left || bottom <= top) return header;
    const QSize size(right - left, bottom - top);
    const PICTWalk walk = WalkPICT(device, size, kMaxJPEGWork);
    if (walk.refused) {
        qWarning("a PICT drawing %s; refused", walk.refused);
        return header;
    }
    header.size = size;
    header.jpegWork = walk.jpeg.Work();
    header.jpegLibraryBytes = walk.jpeg.LibraryBytes();
    header.work = PICTWork(walk);
    header.pictTiles = walk.jpegTiles;
    header.pictPixels = walk.tilePixels;
    return header;
}

namespace {

// What the image library's PICT reader holds beside its canvas (HeldByLibrary) for each pixel of
// a picture of pixels it draws: a tile as large as the picture, its bytes unpacked (with the
// canvas and its 32-bit copy, about 25 bytes a pixel of a photo measured on photos of every
// depth, 28 charged).
constexpr qint64 kPictDrawnBytesPerPixel = 14;

// What it holds to make a picture of `target`: its canvas, what drawing its pictures of pixels
// takes, and the picture handed over, the canvas reduced to `target` where it is wanted
// smaller (a frame drawing nothing holds its canvas and that only), copied whole otherwise.
qint64 heldForPict(const PictureProbe& probe, const QSize& target) {
    const bool smaller = target != probe.size && target.width() <= probe.size.width() &&
                         target.height() <= probe.size.height();
    const QSize out = smaller ? target : probe.size;
    const qint64 drawing = SaturatedProduct(probe.pictPixels, kPictDrawnBytesPerPixel);
    return SaturatedSum(SaturatedSum(HeldByLibrary(probe), drawing),
                        SaturatedProduct(4, SaturatedProduct(out.width(), out.height())));
}

} // namespace

// Its profile is told as it decodes, if ever.
qint64 PICTLoader::Held(const PictureProbe& probe, const QSize& target, bool) const {
    return SaturatedSum(heldForPict(probe, target), RenderingCostAsRead(probe));
}

qint64 PICTLoader::HeldAtSmallest(const PictureProbe& probe) const {
    return heldForPict(probe, QSize(1, 1));
}

// Its drawing or its JPEG tiles asking more than a photo's JPEG data does.
bool PICTLoader::TooMuchWork(const PictureProbe& probe) const {
    return probe.embeddedWork > kMaxJPEGWork || probe.work > kMaxJPEGWork;
}

// Its drawing and its JPEG tiles, as measured against a photo's blocks (PICTWork.h).
qint64 PICTLoader::Work(const PictureProbe& probe, const QSize&, bool) const {
    return SaturatedProduct(probe.work, kCeilingBlocksPerPhotoBlock);
}

// The bound of its work as the ceiling counts it.
qint64 PICTLoader::MostWork() const {
    return kMaxJPEGWork * kCeilingBlocksPerPhotoBlock;
}

DecodedPicture PICTLoader::Decode(PictureSource& source, const PictureProbe& probe, const QSize& target,
                                  bool inSRGB) const {
    return DecodeByLibrary(source, probe, inSRGB, target);
}

} // namespace fw
