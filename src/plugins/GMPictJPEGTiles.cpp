#include "plugins/GMPictJPEGTiles.h"

#include "framework/base/WorkQueue.h"
#include "framework/imaging/EmbeddedJPEGs.h"
#include "framework/imaging/JPEGReader.h"

#include <Magick++.h>
#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstddef>

struct PictJPEGTiles::Tiles {
    QSize frame;
    qint64 pixelsLeft = 0; // of the frame's
    fw::EmbeddedJPEGs charge;
    const char* refused = nullptr;
};

namespace {
using namespace MagickLib;
using Tiles = PictJPEGTiles::Tiles;

// The tiles of the PICT being read on this thread.
thread_local Tiles* current = nullptr;

// The image the library's PICT reader draws on: that of GraphicsMagick 1.3.40 (the library
// version 0x272402) hands its own image's exception to the JPEG reader of each tile
// (BlobToImage, coders/pict.c), and that image holds the size the reader draws at, the
// frame's or what a clip region opcode made it. Nil where the exception is no image's, and
// with any other version of the library, whose reader may hand another exception: its
// PICTs' JPEG tiles are then refused.
const Image* canvasOf(const ExceptionInfo* exception) {
#if MagickLibVersion == 0x272402
    const auto* canvas =
        reinterpret_cast<const Image*>(reinterpret_cast<const char*>(exception) - offsetof(Image, exception));
    return canvas->signature == MagickSignature ? canvas : nullptr;
#else
    (void)exception;
    return nullptr;
#endif
}

// The size the library draws a tile of `tile` at on `canvas`: enlarged, proportions kept, to
// fit the larger of the two on each side, as its PICT reader transforms a tile.
QSize drawnSize(QSize tile, QSize canvas) {
    const double across = std::max(canvas.width(), tile.width()),
                 down = std::max(canvas.height(), tile.height());
    const double scale = std::min(across / tile.width(), down / tile.height());
    return QSize(std::max(1, int(std::floor(scale * tile.width() + 0.5))),
                 std::max(1, int(std::floor(scale * tile.height() + 0.5))));
}

// The tile's pixels from its bytes, charged; a null image when it is refused.
QImage decodedTile(Tiles& tiles, const QByteArray& bytes, QSize canvas) {
    // A picture drawn at another size than its frame is refused once read; a tile drawn on
    // it would be enlarged to a size nothing charged.
    if (canvas != tiles.frame) {
        tiles.refused = "a JPEG tile on an area other than its frame";
        return {};
    }
    QBuffer device;
    device.setData(bytes);
    if (!device.open(QIODevice::ReadOnly)) return {};
    const fw::JPEGHeader header = fw::ReadJPEGHeader(device);
    using V = fw::EmbeddedJPEGs::Verdict;
    const V verdict = tiles.charge.Charge(header);
    if (verdict == V::Refused) {
        tiles.refused = header.arithmetic ? "a JPEG tile coded by arithmetic" : "a JPEG tile it cannot read";
        return {};
    }
    if (verdict == V::TooMuchWork) {
        tiles.refused = "JPEG tiles asking more work than a photo";
        return {};
    }
    const QSize drawn = drawnSize(header.size, canvas);
    tiles.pixelsLeft -= qint64(drawn.width()) * drawn.height();
    if (tiles.pixelsLeft < 0) {
        tiles.refused = "JPEG tiles drawn over more than its frame";
        return {};
    }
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
        bytes.truncate(qsizetype(ReadBlob(image, size_t(bytes.size()), bytes.data())));
        CloseBlob(image);
        const Image* canvas = canvasOf(exception);
        pixels =
            decodedTile(*tiles, bytes, canvas ? QSize(int(canvas->columns), int(canvas->rows)) : QSize());
    }
    if (pixels.isNull()) {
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
    UnregisterMagickInfo("JPG");
    MagickInfo* entry = SetMagickInfo("JPEG");
    entry->decoder = reinterpret_cast<DecoderHandler>(readTile);
    entry->adjoin = MagickFalse;
    entry->description = "JPEG tiles of a PICT, by the program's own reader";
    entry->thread_support = MagickTrue;
    RegisterMagickInfo(entry); // in place of the library's own
}

PictJPEGTiles::PictJPEGTiles(QSize frame) : tiles_(std::make_unique<Tiles>()) {
    tiles_->frame = frame;
    tiles_->pixelsLeft = qint64(frame.width()) * frame.height();
    current = tiles_.get();
}

PictJPEGTiles::~PictJPEGTiles() {
    current = nullptr;
}

const char* PictJPEGTiles::Refused() const {
    return tiles_->refused;
}
