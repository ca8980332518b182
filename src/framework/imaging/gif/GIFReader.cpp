#include "framework/imaging/gif/GIFReader.h"

#include "framework/imaging/bound/CeilingAsks.h"

#include <QIODevice>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

namespace fw {

namespace {

// The bytes read from the file at a time, which giflib takes a data block (255 bytes at
// the most) at a time.
constexpr qint64 kGIFPiece = 64 * 1024;
// giflib's state: its decoder's tables of 4,096 codes, its buffers, its colours, measured
// at about 30 KB.
constexpr qint64 kGIFLibraryState = 64 * 1024;

// The frame's data a pixel may take as a sound encoder codes it: a code of 12 bits at most
// (clear codes come once the table is full, or every few codes where an encoder keeps its
// codes narrow), in data blocks of one byte each, each behind its length: 3 bytes. The data
// may run that far ahead of the lines made, the next line's worth and a margin (giflib reads
// a data block whole before it decodes it); past it, what it holds is not pixels (clear
// codes, each of which costs giflib its table of 4,096 codes emptied), and the file is
// refused.
constexpr qint64 kGIFBytesPerPixel = 3;
constexpr qint64 kGIFDataMargin = 4096;

// The file's bytes, handed to giflib as it asks for them (a data block's length, then its
// bytes); none once `stop` says so or the decoding has passed its ceiling (DecodingCeiling,
// asked as each piece of the file is read), which giflib takes as the file's end.
struct GIFInput {
    QIODevice& device;
    bool (*stop)() = nullptr;
    std::unique_ptr<char[]> piece{new char[kGIFPiece]};
    qint64 held = 0, at = 0;
    qint64 given = 0; // to giflib
    qint64 most = -1; // what giflib may be given in all; -1 for no bound
    bool stopped = false;
    bool notPixels = false; // the frame's data went past what its lines could take
    CeilingAsks ceiling;
    // giflib, once it has made a frame's last pixel, reads every data block left of it
    // before it hands the line on: read for its pixels, a frame is told giflib one row
    // taller than it is (its height at `tallerAt` in the file), so that its pixels end
    // before that read, which the data's bound would take for codes.
    bool askTaller = false;
    qint64 tallerAt = -1;
    bool taller = false; // told so
};

int gifGive(GifFileType* gif, GifByteType* bytes, int wanted) {
    GIFInput& input = *static_cast<GIFInput*>(gif->UserData);
    if (input.most >= 0 && input.given + wanted > input.most) input.notPixels = true;
    if (input.stopped || input.notPixels || (input.stop && input.stop())) {
        input.stopped = true;
        return 0;
    }
    int given = 0;
    while (given < wanted) {
        if (input.at == input.held) {
            if (input.ceiling.Passed()) {
                input.stopped = true;
                return 0;
            }
            input.held = std::max<qint64>(input.device.read(input.piece.get(), kGIFPiece), 0);
            input.at = 0;
            if (input.held == 0) break;
        }
        const int n = int(std::min<qint64>(wanted - given, input.held - input.at));
        std::memcpy(bytes + given, input.piece.get() + input.at, size_t(n));
        input.at += n;
        given += n;
    }
    if (input.tallerAt >= input.given && input.tallerAt + 2 <= input.given + given) {
        GifByteType* word = bytes + (input.tallerAt - input.given);
        const int height = word[0] | word[1] << 8;
        if (height < 65535) {
            word[0] = GifByteType((height + 1) & 0xff), word[1] = GifByteType((height + 1) >> 8);
            input.taller = true;
        }
    }
    input.given += given;
    return given;
}

struct GIFCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GIFFile = std::unique_ptr<GifFileType, GIFCloser>;

// The file opened and read up to its first frame's descriptor and colours, with the
// transparent colour index its last graphic control before it gives (-1 for none).
GIFFile firstGIFFrame(GIFInput& input, int& transparent) {
    int error = 0;
    GIFFile gif(DGifOpen(&input, gifGive, &error));
    if (!gif) return nullptr;
    transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE) return nullptr;
        if (type == IMAGE_DESC_RECORD_TYPE) break;
        if (type != EXTENSION_RECORD_TYPE) continue;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return nullptr;
        GraphicsControlBlock control;
        if (code == GRAPHICS_EXT_FUNC_CODE && block &&
            DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparent = control.TransparentColor;
        while (block)
            if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return nullptr;
    }
    // Its descriptor's height after the frame's left, top and width.
    if (input.askTaller) input.tallerAt = input.given + 6;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return nullptr;
    if (input.taller) --gif->Image.Height;
    const GifImageDesc& frame = gif->Image;
    if (frame.Width < 1 || frame.Height < 1) return nullptr;
    return gif;
}

GIFHeader gifHeaderOf(const GifFileType& gif, int transparent, qint64 dataAt) {
    const GifImageDesc& frame = gif.Image;
    GIFHeader header;
    header.frame = QRect(frame.Left, frame.Top, frame.Width, frame.Height);
    // A side the file gives as 0 is the frame's reach, as Qt's reader took it.
    header.size = QSize(gif.SWidth > 0 ? gif.SWidth : frame.Left + frame.Width,
                        gif.SHeight > 0 ? gif.SHeight : frame.Top + frame.Height);
    header.interlaced = frame.Interlace;
    header.format = transparent >= 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    header.dataAt = dataAt;
    return header;
}

// An index's colour in `map`, as Qt's reader gave it: opaque, an index beyond the colours
// white and transparent, black without colours.
QRgb gifColourOf(const ColorMapObject* map, int index) {
    if (!map) return 0;
    if (index >= map->ColorCount) return 0x00ffffff;
    const GifColorType& c = map->Colors[index];
    return qRgb(c.Red, c.Green, c.Blue);
}

// The colour of each index of the frame, in its own colours or else the global ones, its
// transparent colour made transparent.
std::array<QRgb, 256> gifColoursOf(const GifFileType& gif, int transparent) {
    const ColorMapObject* map = gif.Image.ColorMap ? gif.Image.ColorMap : gif.SColorMap;
    std::array<QRgb, 256> colours;
    for (int i = 0; i < 256; ++i)
        colours[size_t(i)] = i == transparent ? gifColourOf(map, i) & 0x00ffffff : gifColourOf(map, i);
    return colours;
}

// The rows of an interlaced frame, by its lines as they come: every 8th from the first,
// every 8th from the 5th, every 4th from the 3rd, every 2nd from the 2nd.
struct GIFPass {
    int first, step, copies; // copies: the rows below each line it is copied over
};
constexpr GIFPass kGIFPasses[] = {{0, 8, 7}, {4, 8, 3}, {2, 4, 1}, {1, 2, 0}};

} // namespace

GIFHeader ReadGIFHeader(QIODevice& device) {
    GIFInput input{device};
    int transparent = -1;
    const GIFFile gif = firstGIFFrame(input, transparent);
    return gif ? gifHeaderOf(*gif, transparent, input.given) : GIFHeader();
}

qint64 GIFDecodedPixels(const GIFHeader& header) {
    const QRect& frame = header.frame;
    const qint64 rows = header.interlaced ? frame.height()
                                          : std::clamp(header.size.height() - frame.top(), 0, frame.height());
    return frame.left() < header.size.width() ? rows * frame.width() : 0;
}

qint64 GIFMostData(const GIFHeader& header) {
    return kGIFDataMargin + kGIFBytesPerPixel * (GIFDecodedPixels(header) + header.frame.width());
}

qint64 GIFLibraryBytes(const GIFHeader& header) {
    return kGIFLibraryState + header.frame.width() + kGIFPiece;
}

QImage ReadGIF(QIODevice& device, const GIFHeader& charged, bool (*stop)()) {
    GIFInput input{device, stop};
    input.askTaller = true;
    int transparent = -1;
    const GIFFile gif = firstGIFFrame(input, transparent);
    if (!gif || gifHeaderOf(*gif, transparent, input.given) != charged) return {};
    QImage picture(charged.size, charged.format);
    if (picture.isNull()) return {};
    const std::array<QRgb, 256> colours = gifColoursOf(*gif, transparent);
    const QRect frame = charged.frame;
    // A frame that leaves some of the screen: the screen in its transparent colour, or else
    // in the background colour of the global colours.
    const bool covered = frame.contains(QRect(QPoint(0, 0), charged.size));
    picture.fill(covered || (transparent < 0 && !gif->SColorMap) ? 0
                 : transparent >= 0                              ? colours[size_t(transparent)]
                                    : gifColourOf(gif->SColorMap, gif->SBackGroundColor));
    const QRect shown = frame.intersected(QRect(QPoint(0, 0), charged.size));
    if (shown.isEmpty()) return picture;
    std::vector<GifPixelType> line(size_t(frame.width()));
    // Where no colour is transparent, an interlaced frame's lines are copied down over the
    // rows its later passes fill, as Qt's reader showed them coming.
    const bool copyDown = charged.interlaced && transparent < 0;
    // Work nobody waits for any more, or whose decoding took far more than it was charged.
    const auto stopped = [&] {
        return input.stopped || (stop && stop()) || input.ceiling.Passed(frame.width() / 64 + 1);
    };
    int pass = 0, row = 0, shownRows = 0;
    for (int i = 0; i < frame.height() && shownRows < shown.height(); ++i) {
        // The data may take the lines made so far and this one's worth, and the margin.
        input.most = charged.dataAt + kGIFDataMargin + kGIFBytesPerPixel * (qint64(i) + 1) * frame.width();
        if (stopped() || DGifGetLine(gif.get(), line.data(), frame.width()) == GIF_ERROR) {
            if (!stopped()) break; // damaged or cut short: the lines decoded show
            if (DecodingCeiling::Passed())
                qWarning("GIF: its decoding takes far more than it was charged; refused");
            else if (input.notPixels)
                qWarning("GIF: its data holds far more than its lines could; refused");
            return {};
        }
        int y = i, copies = 0;
        if (charged.interlaced) {
            while (row >= frame.height() && pass < 3)
                row = kGIFPasses[++pass].first;
            y = row;
            copies = kGIFPasses[pass].copies;
            row += kGIFPasses[pass].step;
        }
        y += frame.top();
        if (y < shown.top() || y > shown.bottom()) continue;
        ++shownRows;
        auto* pixels = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = shown.left(); x <= shown.right(); ++x)
            pixels[x] = colours[line[size_t(x - frame.left())]];
        if (!copyDown) continue;
        for (int below = y + 1; below <= std::min(y + copies, shown.bottom()); ++below)
            std::memcpy(picture.scanLine(below) + shown.left() * 4, pixels + shown.left(),
                        size_t(shown.width()) * 4);
    }
    return picture;
}

} // namespace fw
