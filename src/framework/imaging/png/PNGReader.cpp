#include "framework/imaging/png/PNGReader.h"

#include "framework/imaging/bound/CeilingAsks.h"
#include "framework/imaging/colour/ColourProfile.h"

#include <QIODevice>
#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <png.h>

namespace fw {

namespace {

// libpng's own default, which Qt's reader kept: a side longer is refused from the header.
constexpr png_uint_32 kMaxPNGSide = 1'000'000;
// The ancillary chunks libpng may keep (text, suggested palettes, unknown kinds): none is
// asked for, all are ignored; this bounds any it would keep all the same.
constexpr png_uint_32 kMaxPNGKeptChunks = 16;
// The bytes given to libpng at a time, read from the file as it goes: a piece, until the
// rows come twice as many each time, to the largest. libpng copies what it gathered of a
// chunk each time it is given more: given a chunk of 8 MB 64 KB at a time, it would copy
// 512 MB.
constexpr qint64 kPNGPiece = 64 * 1024;
constexpr qint64 kPNGLargestPiece = 1024 * 1024;
// libpng's state and zlib's (its window of 32 KB), the palette and its transparency,
// measured at 45 to 50 KB, with slack.
constexpr qint64 kPNGLibraryState = 128 * 1024;

// The image data a row may take, deflated as any sound encoder deflates it: at worst each
// byte of its filtered row in 9 bits (a fixed Huffman block's literals past 143, as writers
// of fixed blocks only code noise), and 32 bytes besides (a chunk of its own, an empty
// stored block where the encoder flushes each row, a block's header and end). The image
// data may run that far ahead of the rows made, its next row's worth and a margin (the
// stream's header, what a writer puts before its first block); past it, what it holds is not
// rows (empty blocks, which inflate spends some 90 ns a byte on to make nothing), and the
// file is refused.
constexpr qint64 kPNGRowOverhead = 32;
constexpr qint64 kPNGImageMargin = 64 * 1024;

qint64 worstDeflated(qint64 rowBytes) {
    return rowBytes + rowBytes / 8 + 1 + kPNGRowOverhead;
}

// The chunks of the bytes given to libpng, followed as they go: each chunk's length is known
// before any of it is given, and the image data's bytes are counted from its first chunk on,
// whatever follows. An ancillary chunk (its type's first letter in lower case: text, metadata,
// a suggested palette) longer than kMaxPNGChunkBytes is passed over, never given: libpng, which
// would gather it whole to skip it, never sees it, and reads the picture as it is without it.
// A critical one as long (but the image data) refuses the file.
class PNGChunks {
public:
    // What goes of the bytes taken: the first `given` of them to libpng, from `bytes` (the
    // piece itself, or a chunk's head held from the piece before and completed), and `through`
    // of the piece's bytes gone through in all (given, held, or passed over).
    struct Step {
        unsigned char* bytes = nullptr;
        qint64 given = 0, through = 0;
    };
    // What goes of the `n` bytes at `p`: all but those of a chunk passed over, or of a critical
    // chunk beside the image data longer than kMaxPNGChunkBytes (Refused), or those of the image
    // data beyond `room`, which is lessened by what they take.
    Step Take(unsigned char* p, qint64 n, qint64& room) {
        Step step{p, 0, 0};
        if (skip_ > 0) {
            step.through = std::min(skip_, n);
            skip_ -= step.through;
            return step;
        }
        if (headHeld_ > 0) {
            const qint64 more = std::min<qint64>(8 - headHeld_, n);
            std::memcpy(head_ + headHeld_, p, size_t(more));
            headHeld_ += int(more);
            step.through = more;
            if (headHeld_ < 8) return step;
            headHeld_ = 0;
            if (!begin(head_)) return step;
            if (image_) room -= 8;
            return {head_, 8, more};
        }
        while (step.through < n && !refused_ && !(image_ && room <= 0)) {
            const qint64 left = n - step.through;
            const qint64 limit = image_ ? std::min(left, room) : left;
            qint64 part = 0;
            if (signature_ > 0) {
                part = std::min(signature_, limit);
                signature_ -= part;
            } else if (body_ > 0) {
                part = std::min(body_, limit);
                body_ -= part;
            } else if (left < 8) {
                // A head the piece cuts: held until the next piece completes it.
                std::memcpy(head_, p + step.through, size_t(left));
                headHeld_ = int(left);
                step.through += left;
                return step;
            } else if (begin(p + step.through)) {
                part = 8;
            } else {
                if (!refused_) step.through += 8; // its head, passed over with it
                return step;
            }
            step.through += part;
            step.given = step.through;
            if (image_) room -= part;
        }
        return step;
    }
    // The bytes still to come of a chunk passed over, which the reading may skip unread.
    qint64 Skipping() const { return skip_; }
    void Skipped(qint64 bytes) { skip_ -= bytes; }
    // A critical chunk beside the image data longer than libpng gathers.
    bool Refused() const { return refused_; }

private:
    // Begins the chunk whose length and type are `head`: false where it is passed over or
    // refuses the file.
    bool begin(const unsigned char* head) {
        const qint64 length = qint64(png_get_uint_32(head));
        if (std::memcmp(head + 4, "IDAT", 4) == 0) {
            image_ = true;
        } else if (length > kMaxPNGChunkBytes) {
            if (head[4] >= 'a' && head[4] <= 'z')
                skip_ = length + 4; // its data and checksum
            else
                refused_ = true;
            return false;
        }
        body_ = length + 4;
        return true;
    }

    qint64 signature_ = 8, body_ = 0, skip_ = 0;
    unsigned char head_[8] = {};
    int headHeld_ = 0;
    bool image_ = false, refused_ = false;
};

// What the reading hands libpng's callbacks, which it reaches through libpng.
struct PNGReading {
    bool headerOnly = false;
    const PNGHeader* charged = nullptr;
    PNGChunks chunks;
    // The image data's bytes given, and what the rows made so far let it take.
    qint64 imageGiven = 0, imageRoom = 0;
    bool (*stop)() = nullptr;
    const PNGRows* rows = nullptr;      // where the rows go rather than into the image
    qint64 held = 0, cap = 0, peak = 0; // libpng's memory
    qint64 given = 0;                   // the file's bytes given to libpng

    PNGHeader header;
    bool headerRead = false;
    bool profileTaken = false;   // the first iCCP chunk came (sound or not)
    bool profileDamaged = false; // libpng warned of that chunk (its checksum fails)
    QImage image;
    int lastPass = 0, lastRow = 0; // the row whose arrival makes the picture whole
    bool rowsCame = false;
    bool whole = false;
    CeilingAsks ceiling;
    bool passed = false;  // its decoding took far more than it was charged
    bool tooLong = false; // a critical chunk beside the image data longer than libpng gathers
    bool notRows = false; // image data beyond what its rows could take
};

PNGReading& pngReadingOf(png_structp png) {
    return *static_cast<PNGReading*>(png_get_progressive_ptr(png));
}

// libpng's memory, each block with its size before it, counted against the cap.
constexpr size_t kPNGBlockHead = alignof(std::max_align_t);

png_voidp pngAllocate(png_structp png, png_alloc_size_t size) {
    PNGReading& reading = *static_cast<PNGReading*>(png_get_mem_ptr(png));
    if (size > png_alloc_size_t(reading.cap - reading.held)) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kPNGBlockHead));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    reading.held += qint64(size);
    reading.peak = std::max(reading.peak, reading.held);
    return block + kPNGBlockHead;
}

void pngRelease(png_structp png, png_voidp memory) {
    if (!memory) return;
    PNGReading& reading = *static_cast<PNGReading*>(png_get_mem_ptr(png));
    unsigned char* block = static_cast<unsigned char*>(memory) - kPNGBlockHead;
    png_alloc_size_t size;
    std::memcpy(&size, block, sizeof size);
    reading.held -= qint64(size);
    std::free(block);
}

// An error ends the reading where it was set up; nothing is printed.
[[noreturn]] void pngFailed(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// libpng names the chunk a warning is about first: a warning about the iCCP chunk (its
// checksum failing) comes before the chunk is handed on, which then is not taken, as libpng
// leaves out a known chunk whose checksum fails.
void pngWarned(png_structp png, png_const_charp message) {
    if (std::strncmp(message, "iCCP:", 5) == 0)
        static_cast<PNGReading*>(png_get_error_ptr(png))->profileDamaged = true;
}

int pngChunkRead(png_structp png, png_unknown_chunkp chunk) {
    PNGReading& reading = *static_cast<PNGReading*>(png_get_user_chunk_ptr(png));
    if (std::memcmp(chunk->name, "iCCP", 4) == 0 && !reading.profileTaken) {
        reading.profileTaken = true;
        if (!reading.profileDamaged)
            reading.header.profile = ICCPProfile(
                QByteArray::fromRawData(reinterpret_cast<const char*>(chunk->data), qsizetype(chunk->size)));
    }
    return 1; // handled: not kept
}

// The image Qt's reader made of a PNG of that colour type and bit depth.
QImage::Format pngFormatOf(int colour, int depth, bool transparentColour) {
    switch (colour) {
    case PNG_COLOR_TYPE_GRAY:
        if (depth == 1) return QImage::Format_Mono;
        if (depth == 16) return transparentColour ? QImage::Format_RGBA64 : QImage::Format_Grayscale16;
        if (depth == 8 && !transparentColour) return QImage::Format_Grayscale8;
        return QImage::Format_Indexed8;
    case PNG_COLOR_TYPE_PALETTE:
        return depth == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
    case PNG_COLOR_TYPE_RGB:
        if (depth == 16) return transparentColour ? QImage::Format_RGBA64 : QImage::Format_RGBX64;
        return transparentColour ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    default: // grey or colour with alpha
        return depth == 16 ? QImage::Format_RGBA64 : QImage::Format_ARGB32;
    }
}

// libpng's transformations that make the rows of that image, in its layout on this
// machine: 32-bit pixels as B, G, R, A bytes, 64-bit ones as R, G, B, A samples in the
// machine's order, palette indices and grey levels of fewer bits a byte each, one-bit grey
// as black set.
void pngTransformInto(png_structp png, QImage::Format format, int colour, int depth) {
    const bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    switch (format) {
    case QImage::Format_Mono:
        if (colour == PNG_COLOR_TYPE_GRAY) png_set_invert_mono(png);
        break;
    case QImage::Format_Indexed8:
        if (depth < 8) png_set_packing(png);
        break;
    case QImage::Format_Grayscale8:
        break;
    case QImage::Format_Grayscale16:
        if (little) png_set_swap(png);
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        png_set_expand(png); // a transparent colour made alpha
        if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
        if (format == QImage::Format_RGB32)
            png_set_filler(png, 0xff, little ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
        if (little)
            png_set_bgr(png);
        else if (format == QImage::Format_ARGB32)
            png_set_swap_alpha(png);
        break;
    default: // RGBX64, RGBA64
        png_set_expand(png);
        if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
        if (format == QImage::Format_RGBX64) png_set_filler(png, 0xffff, PNG_FILLER_AFTER);
        if (little) png_set_swap(png);
        break;
    }
}

// The colours of a palette or grey image, as Qt's reader set them: grey levels evenly
// spread, a transparent grey level transparent black (one-bit grey's black or white
// transparent), palette colours with their transparency.
void pngSetColours(QImage& image, png_structp png, png_infop info, int colour, int depth) {
    png_bytep alpha = nullptr;
    int transparent = 0;
    png_color_16p transparentColour = nullptr;
    const bool hasTRNS = png_get_tRNS(png, info, &alpha, &transparent, &transparentColour) != 0;
    if (colour == PNG_COLOR_TYPE_GRAY) {
        const int count = image.format() == QImage::Format_Mono ? 2 : depth < 8 ? 1 << depth : 256;
        image.setColorCount(count);
        if (image.format() == QImage::Format_Mono) { // inverted: 1 is black
            image.setColor(0, qRgb(255, 255, 255));
            image.setColor(1, qRgb(0, 0, 0));
            if (hasTRNS && transparentColour && transparentColour->gray == 0)
                image.setColor(1, qRgba(0, 0, 0, 0));
            if (hasTRNS && transparentColour && transparentColour->gray == 1)
                image.setColor(0, qRgba(255, 255, 255, 0));
            return;
        }
        for (int i = 0; i < count; ++i) {
            const int level = i * 255 / (count - 1);
            image.setColor(i, qRgb(level, level, level));
        }
        if (hasTRNS && transparentColour && transparentColour->gray < count)
            image.setColor(transparentColour->gray, 0);
        return;
    }
    png_colorp palette = nullptr;
    int colours = 0;
    png_get_PLTE(png, info, &palette, &colours);
    image.setColorCount(image.format() == QImage::Format_Mono ? 2 : colours);
    for (int i = 0; i < colours && i < image.colorCount(); ++i)
        image.setColor(i, qRgba(palette[i].red, palette[i].green, palette[i].blue,
                                hasTRNS && alpha && i < transparent ? alpha[i] : 255));
}

// Adam7's passes: the first row and column each takes, and its steps down and across.
constexpr int kAdam7Row[7] = {0, 0, 4, 0, 2, 0, 1}, kAdam7Column[7] = {0, 4, 0, 2, 0, 1, 0},
              kAdam7RowStep[7] = {8, 8, 8, 4, 4, 2, 2}, kAdam7ColumnStep[7] = {8, 8, 4, 4, 2, 2, 1};

// The bytes of a filtered row of the file of `pixels` pixels: its filter's and its pixels'.
qint64 filteredRowBytes(qint64 pixels, int bits) {
    return 1 + (pixels * bits + 7) / 8;
}

// The pixels of a row of `pass` (0 for a picture stored in rows) of a picture `width` wide.
qint64 passWidth(int width, int pass, bool interlaced) {
    if (!interlaced) return width;
    const int first = kAdam7Column[pass], step = kAdam7ColumnStep[pass];
    return width > first ? (width - first + step - 1) / step : 0;
}

// The last row libpng hands on with pixels of its own: of the last pass that holds any,
// its last row.
void pngSetLastRow(PNGReading& reading, int width, int height, bool interlaced) {
    reading.lastPass = 0;
    reading.lastRow = height - 1;
    if (!interlaced) return;
    for (int pass = 0; pass < 7; ++pass)
        if (width > kAdam7Column[pass] && height > kAdam7Row[pass]) reading.lastPass = pass;
    const int first = kAdam7Row[reading.lastPass], step = kAdam7RowStep[reading.lastPass];
    reading.lastRow = first + (height - 1 - first) / step * step;
}

void pngHeaderRead(png_structp png, png_infop info) {
    PNGReading& reading = pngReadingOf(png);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    PNGHeader& header = reading.header;
    header.fileBits = depth * png_get_channels(png, info);
    header.size = QSize(int(width), int(height)); // within kMaxPNGSide
    header.format = pngFormatOf(colour, depth, transparentColour);
    header.interlaced = interlace != PNG_INTERLACE_NONE;
    reading.headerRead = true;
    if (reading.headerOnly) png_error(png, "header read");
    if (header.size != reading.charged->size || header.format != reading.charged->format ||
        header.interlaced != reading.charged->interlaced || header.fileBits != reading.charged->fileBits)
        png_error(png, "not the header charged");
    pngTransformInto(png, header.format, colour, depth);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    pngSetLastRow(reading, int(width), int(height), header.interlaced);
    // The image data may take its first row's worth (a row of the whole width, the largest)
    // and the margin before any row is made.
    reading.imageRoom = kPNGImageMargin + worstDeflated(filteredRowBytes(width, header.fileBits));
    reading.image = QImage(reading.rows ? QSize(header.size.width(), 1) : header.size, header.format);
    if (reading.image.isNull() || png_get_rowbytes(png, info) > size_t(reading.image.bytesPerLine()))
        png_error(png, "no image");
    if (header.format == QImage::Format_Mono || header.format == QImage::Format_Indexed8)
        pngSetColours(reading.image, png, info, colour, depth);
}

void pngRowRead(png_structp png, png_bytep row, png_uint_32 y, int pass) {
    PNGReading& reading = pngReadingOf(png);
    if (reading.stop && reading.stop()) png_error(png, "stopped");
    // libpng hands on rows of a pixel as well as rows of a million: the ceiling is asked as
    // a row's pixels come to 64, or 64 rows.
    if (reading.ceiling.Passed(reading.charged->size.width() / 64 + 1)) {
        reading.passed = true;
        png_error(png, "passed its ceiling");
    }
    reading.rowsCame = true;
    if (!row || y >= png_uint_32(reading.charged->size.height())) return;
    // libpng hands an interlaced picture's row of a pass again for each row below it the
    // pass leaves to later ones, widened across (its pixels repeated over those the pass
    // leaves): the pass's own row is the first.
    const bool interlaced = reading.charged->interlaced;
    const bool own =
        !interlaced || (int(y) >= kAdam7Row[pass] && (int(y) - kAdam7Row[pass]) % kAdam7RowStep[pass] == 0);
    if (own)
        reading.imageRoom += worstDeflated(filteredRowBytes(
            passWidth(reading.charged->size.width(), pass, interlaced), reading.charged->fileBits));
    if (reading.rows) {
        if (own)
            (*reading.rows)(int(y), interlaced ? kAdam7Column[pass] : 0,
                            interlaced ? kAdam7ColumnStep[pass] : 1, row);
    } else {
        png_progressive_combine_row(png, reading.image.scanLine(int(y)), row);
    }
    // Whole: libpng is given no more, so that nothing after the last row is inflated.
    if (pass == reading.lastPass && int(y) == reading.lastRow) {
        reading.whole = true;
        png_error(png, "whole");
    }
}

// Gives libpng the device's bytes a piece at a time until it ends the reading (an error,
// the header or the picture whole) or the bytes end; skips an ancillary chunk longer than
// kMaxPNGChunkBytes, which libpng would gather whole before it skips it, and refuses the file
// at a critical one, and once the image data goes past what the rows made so far could take.
void pngGive(png_structp png, png_infop info, QIODevice& device, unsigned char* piece) {
    if (setjmp(png_jmpbuf(png))) return;
    PNGReading& reading = pngReadingOf(png);
    qint64 held = 0, at = 0;
    for (qint64 size = kPNGPiece;;) {
        if (at == held) {
            // What is left of a chunk passed over is not read.
            if (const qint64 rest = reading.chunks.Skipping(); rest > 0) {
                if (device.skip(rest) != rest) return;
                reading.chunks.Skipped(rest);
            }
            held = device.read(reinterpret_cast<char*>(piece), size);
            at = 0;
            if (held <= 0) return;
            size = reading.rowsCame ? kPNGPiece : std::min(2 * size, kPNGLargestPiece);
        }
        // The header alone is read up to the image data's first chunk.
        qint64 room = reading.headerOnly ? held : reading.imageRoom - reading.imageGiven;
        const qint64 before = room;
        const PNGChunks::Step step = reading.chunks.Take(piece + at, held - at, room);
        if (reading.chunks.Refused()) {
            reading.tooLong = true;
            png_error(png, "a chunk longer than libpng gathers");
        }
        if (step.through == 0) {
            reading.notRows = true;
            png_error(png, "image data beyond what its rows take");
        }
        if (!reading.headerOnly) reading.imageGiven += before - room;
        reading.given += step.given;
        at += step.through;
        if (step.given > 0) png_process_data(png, info, step.bytes, size_t(step.given));
    }
}

// Reads the device with libpng: its header, or its picture too, into `reading`.
void pngRead(QIODevice& device, PNGReading& reading) {
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &reading, pngFailed, pngWarned,
                                               &reading, pngAllocate, pngRelease);
    if (!png) return;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return;
    }
    struct Owned {
        png_structp png;
        png_infop info;
        ~Owned() { png_destroy_read_struct(&png, &info, nullptr); }
    } owned{png, info};
    std::unique_ptr<unsigned char[]> piece(new unsigned char[kPNGLargestPiece]);
    if (setjmp(png_jmpbuf(png))) return; // a setting refused
    png_set_user_limits(png, kMaxPNGSide, kMaxPNGSide);
    png_set_chunk_malloc_max(png, kMaxPNGChunkBytes);
    png_set_chunk_cache_max(png, kMaxPNGKeptChunks);
    // Every chunk but the picture's own ignored, none inflated or kept: as the decoding
    // reads them, skipped beyond their checksum; as the header is read, handed on as they
    // stand, of which the profile is taken.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    if (reading.headerOnly) {
        static const png_byte iccp[] = "iCCP";
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, iccp, 1);
        png_set_read_user_chunk_fn(png, &reading, pngChunkRead);
    }
    png_set_progressive_read_fn(png, &reading, pngHeaderRead, pngRowRead, nullptr);
    pngGive(png, info, device, piece.get());
}

std::atomic<PNGReadObserver> pngReadObserver{nullptr};

void pngEnded(const PNGReading& reading) {
    if (const PNGReadObserver observer = pngReadObserver.load()) observer({reading.peak, reading.given});
}

} // namespace

PNGHeader ReadPNGHeader(QIODevice& device) {
    PNGReading reading;
    reading.headerOnly = true;
    reading.cap = kPNGLibraryState + 2 * (kMaxPNGChunkBytes + kPNGLargestPiece);
    pngRead(device, reading);
    pngEnded(reading);
    return reading.headerRead ? reading.header : PNGHeader();
}

PNGMostRead PNGMostReadOf(const PNGHeader& header) {
    const int width = header.size.width(), height = header.size.height();
    PNGMostRead most;
    most.imageBytes = kPNGImageMargin + worstDeflated(filteredRowBytes(width, header.fileBits));
    for (int pass = 0; pass < (header.interlaced ? 7 : 1); ++pass) {
        const int first = header.interlaced ? kAdam7Row[pass] : 0,
                  step = header.interlaced ? kAdam7RowStep[pass] : 1;
        const qint64 across = passWidth(width, pass, header.interlaced);
        const qint64 rows = across > 0 && height > first ? (height - first + step - 1) / step : 0;
        // libpng hands on each row of the picture in each pass that holds pixels.
        most.rows += rows > 0 ? height : 0;
        most.imageBytes += rows * worstDeflated(filteredRowBytes(across, header.fileBits));
    }
    return most;
}

qint64 PNGLibraryBytes(const PNGHeader& header) {
    // Its rows at the most 8 bytes a pixel, with its slack; the chunk it gathers copied
    // into a larger one as it grows; the piece it is given.
    const qint64 row = 8 * qint64(header.size.width()) + 64;
    return kPNGLibraryState + 2 * row + 2 * (kMaxPNGChunkBytes + kPNGLargestPiece) + kPNGLargestPiece;
}

QImage ReadPNG(QIODevice& device, const PNGHeader& charged, bool (*stop)(), const PNGRows& rows) {
    PNGReading reading;
    reading.charged = &charged;
    reading.stop = stop;
    reading.rows = rows ? &rows : nullptr;
    reading.cap = PNGLibraryBytes(charged);
    pngRead(device, reading);
    pngEnded(reading);
    if (reading.passed || (!reading.whole && DecodingCeiling::Passed()))
        qWarning("PNG: its decoding takes far more than it was charged; refused");
    else if (reading.tooLong)
        qWarning("PNG: a critical chunk of more than %lld bytes; refused",
                 static_cast<long long>(kMaxPNGChunkBytes));
    else if (reading.notRows)
        qWarning("PNG: its image data holds far more than its rows could; refused");
    return reading.whole ? std::move(reading.image) : QImage();
}

void SetPNGReadObserver(PNGReadObserver observer) {
    pngReadObserver = observer;
}

} // namespace fw
