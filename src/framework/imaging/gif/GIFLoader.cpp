#include "framework/imaging/gif/GIFLoader.h"

#include "framework/base/WorkQueue.h"
#include "framework/imaging/PictureCharge.h"
#include "framework/imaging/bound/SaturatingArithmetic.h"
#include "framework/imaging/gif/GIFReader.h"

#include <algorithm>

namespace fw {

namespace {

// What decoding it holds to make a picture of `target`, with giflib's own. A frame overhanging
// its screen is decoded across its whole width: charged as a picture of the pixels it decodes
// where they are more, so that no frame decodes more than a picture that opens holds.
qint64 gifHeld(const PictureProbe& probe, const QSize& target) {
    const qint64 pixels = SaturatedProduct(probe.storedSize.width(), probe.storedSize.height());
    return HeldWhole(probe, probe.qtFormat, std::max(pixels, GIFDecodedPixels(probe.gif)),
                     probe.storedSize != target, GIFLibraryBytes(probe.gif));
}

// What reading a GIF asks of a core, in blocks of work, as bench_png_gif_work measures it: the
// pixels of its frame and screen, and the bytes it reads (before its frame's data, and the data
// its pixels may take, GIFMostData) as data blocks of one byte each. A real file's reading
// takes about half of what it is charged at the most.
constexpr qint64 kGIFPixelsPerWork = 2;
constexpr qint64 kGIFBytesPerWork = 2;

} // namespace

bool GIFLoader::Recognises(const QByteArray& head) const {
    return head.startsWith("GIF87a") || head.startsWith("GIF89a");
}

bool GIFLoader::Prepare(PictureSource& source, const FolderItem&) const {
    return ReadUnbuffered(source);
}

void GIFLoader::ReadHeader(PictureSource& source, PictureProbe& probe) const {
    probe.gif = ReadGIFHeader(source.file);
    probe.storedSize = probe.gif.size;
    probe.qtFormat = probe.gif.format;
}

// Its profile is read as it decodes, if ever.
qint64 GIFLoader::Held(const PictureProbe& probe, const QSize& target, bool) const {
    return SaturatedSum(gifHeld(probe, target), RenderingCostAsRead(probe));
}

qint64 GIFLoader::HeldAtSmallest(const PictureProbe& probe) const {
    return gifHeld(probe, QSize(1, 1));
}

// giflib decoding the frame's lines, down to the screen's last row, and the screen made of
// them: a block of work's CPU makes 2.6 of a flat picture's pixels (each decoded in the frame,
// then made in the screen), 1.6 to 2.1 of a photo's with its codes besides; and reads some 6
// bytes in data blocks of one byte (a comment of 16 MB before the frame takes 5% of its
// ceiling, bench_png_gif_work).
qint64 GIFLoader::Work(const PictureProbe& probe, const QSize&, bool) const {
    const qint64 pixels = qint64(probe.storedSize.width()) * probe.storedSize.height();
    return (GIFDecodedPixels(probe.gif) + pixels) / kGIFPixelsPerWork +
           (probe.gif.dataAt + GIFMostData(probe.gif)) / kGIFBytesPerWork;
}

// As bench_png_gif_work prints the charges: the largest real GIF, a photo of 24 megapixels in
// 256 colours (60.0 million).
qint64 GIFLoader::MostWork() const {
    return 61'000'000;
}

// Whole, within what its header was charged for (it carries no orientation Qt's reader took).
DecodedPicture GIFLoader::Decode(PictureSource& source, const PictureProbe& probe, const QSize&, bool) const {
    if (!source.file.seek(0)) return DecodedPicture(QImage(), probe.profile);
    return DecodedPicture(ReadGIF(source.file, probe.gif, &WorkQueue::Dropped), probe.profile);
}

} // namespace fw
