/*
 * Stands in for the image library's JPEG decoder while a PICT is read. A PictJPEGTiles object
 * publishes its state through a thread-local pointer, which the registered decoder picks up, since
 * the library's callback has no parameter for it. Each tile is matched with the walked list,
 * charged from its header, decoded by the framework and copied into a library image row by row.
 * The first refusal is kept and stops later tiles from being opened.
 */
#include "plugins/GMPictJPEGTiles.h"

#include "framework/base/WorkQueue.h"
#include "framework/imaging/jpeg/EmbeddedJPEGs.h"
#include "framework/imaging/jpeg/JPEGReader.h"

#include <Magick++.h>
#include <QBuffer>
#include <QImage>
#include <algorithm>

struct PictJPEGTiles::Tiles {
    std::vector<QSize> walked;
    // Index in walked of the next tile expected; with two walked, a third tile finds 2 >= 2 and is
    // refused.
    size_t read = 0;
    fw::EmbeddedJPEGs charge;
    // Points to string literals only, so it needs no freeing; null means nothing is refused yet.
    const char* refused = nullptr;
};

namespace {
using namespace MagickLib;
using Tiles = PictJPEGTiles::Tiles;

// The tiles of the PICT being read on this thread.
thread_local Tiles* current = nullptr;

// The tile's pixels from its bytes, charged; a null image when it is refused.
QImage decodedTile(Tiles& tiles, const QByteArray& bytes) {
    QBuffer device;
    device.setData(bytes);
    if (!device.open(QIODevice::ReadOnly)) return {};
    const fw::JPEGHeader header = fw::ReadJPEGHeader(device);
    // The library draws what the walk found, or the walk and the library part ways.
    if (tiles.read >= tiles.walked.size() || tiles.walked[tiles.read++] != header.size) {
        tiles.refused = "a JPEG tile other than its opcodes tell";
        return {};
    }
    using V = fw::EmbeddedJPEGs::Verdict;
    // Charged from the header alone, so a refused tile costs no decoding.
    const V verdict = tiles.charge.Charge(header);
    if (verdict == V::Refused) {
        tiles.refused = header.arithmetic ? "a JPEG tile coded by arithmetic" : "a JPEG tile it cannot read";
        return {};
    }
    if (verdict == V::TooMuchWork) {
        tiles.refused = "JPEG tiles asking more work than a photo";
        return {};
    }
    // Reading the header moved the device on; the decoder needs the stream from its first byte.
    if (!device.seek(0)) return {};
    QImage pixels = fw::ReadJPEG(device, 1, header, &fw::WorkQueue::Dropped);
    if (pixels.isNull()) tiles.refused = "a JPEG tile that failed to decode";
    return pixels;
}

// The library's JPEG decoder: the tile in the blob it is given, through the program's reader.
Image* readTile(const ImageInfo* info, ExceptionInfo* exception) {
    Image* image = AllocateImage(info);
    if (!image) return nullptr;
    Tiles* tiles = current;
    QImage pixels;
    if (tiles && !tiles->refused && OpenBlob(info, image, ReadBinaryBlobMode, exception) != MagickFail) {
        const magick_off_t length = GetBlobSize(image);
        QByteArray bytes(qsizetype(std::max<magick_off_t>(length, 0)), Qt::Uninitialized);
        // Cut to what was really read, so no uninitialized byte reaches the decoder.
        bytes.truncate(qsizetype(ReadBlob(image, size_t(bytes.size()), bytes.data())));
        CloseBlob(image);
        pixels = decodedTile(*tiles, bytes);
    }
    if (pixels.isNull()) {
        // Covers failures that named no reason, such as a blob that did not open; an earlier
        // reason stays.
        if (tiles && !tiles->refused) tiles->refused = "a JPEG tile it cannot read";
        ThrowLoggedException(exception, CorruptImageError, tiles ? tiles->refused : "no JPEG read here",
                             info->filename, __FILE__, __func__, __LINE__);
        DestroyImage(image);
        return nullptr;
    }
    image->columns = unsigned(pixels.width());
    image->rows = unsigned(pixels.height());
    for (int y = 0; y < pixels.height(); ++y) {
        PixelPacket* q = SetImagePixels(image, 0, y, image->columns, 1);
        if (!q) {
            DestroyImage(image);
            return nullptr;
        }
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x, ++q) {
            // Widens 8 bits to the library's sample depth: at 16 bits, 128 becomes 128 * 257 =
            // 32896.
            q->red = ScaleCharToQuantum(qRed(line[x]));
            q->green = ScaleCharToQuantum(qGreen(line[x]));
            q->blue = ScaleCharToQuantum(qBlue(line[x]));
            q->opacity = OpaqueOpacity;
        }
        if (!SyncImagePixels(image)) {
            DestroyImage(image);
            return nullptr;
        }
    }
    return image;
}

} // namespace

void RegisterPictJPEGReader() {
    // Removes the alias too, which would otherwise still lead to the library's own decoder.
    UnregisterMagickInfo("JPG");
    MagickInfo* entry = SetMagickInfo("JPEG");
    entry->decoder = reinterpret_cast<DecoderHandler>(readTile);
    entry->adjoin = MagickFalse;
    entry->description = "JPEG tiles of a PICT, by the program's own reader";
    entry->thread_support = MagickTrue;
    RegisterMagickInfo(entry); // in place of the library's own
}

PictJPEGTiles::PictJPEGTiles(std::vector<QSize> walked) : tiles_(std::make_unique<Tiles>()) {
    tiles_->walked = std::move(walked);
    // Per thread and not nested: the object must be destroyed on the thread that made it, before
    // another is made there.
    current = tiles_.get();
}

PictJPEGTiles::~PictJPEGTiles() {
    current = nullptr;
}

const char* PictJPEGTiles::Refused() const {
    return tiles_->refused;
}
