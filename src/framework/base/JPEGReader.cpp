#include "framework/base/JPEGReader.h"

#include "framework/base/ExifOrientation.h"
#include "framework/base/JPEGLibraryMemory.h"

#include <QIODevice>
#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

#include <jerror.h>

namespace fw {

namespace {

constexpr qint64 kChunk = 64 * 1024;
// What is read after a skip: the next segment's marker and length, usually followed by
// another skip.
constexpr qint64 kAfterSkip = 512;

enum Jump { Failed = 1, Stopped = 2 };

std::atomic<JPEGDecodedObserver> decodedObserver{nullptr};

// Everything one reading holds, in one place the library's callbacks reach through
// `client_data`, and on the heap: after a jump back into the reading function nothing it
// holds lives in a register. What the library allocates is counted on it.
struct Reading : JPEGLibraryMemory {
    Reading(QIODevice& device, bool (*stop)()) : device(&device), stop(stop) { chunk.resize(kChunk); }
    // The library set up to read from the device; the caller has set the jump back first.
    void begin();

    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    std::jmp_buf back{};
    QIODevice* device = nullptr;
    bool (*stop)() = nullptr;
    QByteArray chunk;
    QImage image;
    std::vector<JSAMPLE> cmykRow;
    char message[JMSG_LENGTH_MAX] = {};
    bool cut = false;         // the file ended early: the reader put in its end marker
    int scansCounted = 0;     // the scans whose cost is counted
    qint64 blocksDecoded = 0; // the blocks of all the scans begun, each block once per scan
    bool exifRead = false;    // its first EXIF segment was read
    int orientation = 0;      // what that segment tells
    qint64 nextRead = kChunk; // what the next fill reads
};

Reading& readingOf(j_common_ptr info) {
    return *static_cast<Reading*>(static_cast<JPEGLibraryMemory*>(info->client_data));
}

void stopIfAsked(Reading& r) {
    if (r.stop && r.stop()) std::longjmp(r.back, Stopped);
}

// Ends the reading: the file is refused, for the reason given as by printf.
[[noreturn]] __attribute__((format(printf, 2, 3))) void refuse(Reading& r, const char* format, ...) {
    constexpr char kRefused[] = "; refused";
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(r.message, sizeof r.message - sizeof kRefused + 1, format, arguments);
    va_end(arguments);
    std::strcat(r.message, kRefused);
    std::longjmp(r.back, Failed);
}

[[noreturn]] void failed(j_common_ptr info) {
    Reading& r = readingOf(info);
    if (r.Refused())
        refuse(r, "the library would hold more than %lld bytes", static_cast<long long>(r.Held()));
    (*info->err->format_message)(info, r.message);
    std::longjmp(r.back, Failed);
}

// What the library warns of when a scan's coded data is corrupt or missing: it would go on
// decoding zeros to the scan's end, scan after scan, each a pass over the whole picture.
bool corruptData(int code) {
    switch (code) {
    case JWRN_HIT_MARKER:  // data ends before the scan does: an empty scan, say
    case JWRN_MUST_RESYNC: // a restart marker missing or out of place
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION: // a scan refining what no scan began
        return true;
    default:
        return false;
    }
}

// A file whose coded data is corrupt is refused at the first sign, as libjpeg's own tools
// do when asked to be strict; but a file cut short shows what it holds (its end read as
// the end marker the reader puts in, after which every scan is short), and harmless
// warnings (bytes before a marker, as cameras leave) are logged, once, and no more.
void noticed(j_common_ptr info, int level) {
    if (level >= 0) return; // the library's trace
    Reading& r = readingOf(info);
    if (corruptData(info->err->msg_code) && !r.cut) {
        char message[JMSG_LENGTH_MAX];
        (*info->err->format_message)(info, message);
        refuse(r, "%s", message);
    }
    if (info->err->num_warnings++ == 0) (*info->err->output_message)(info);
}

void warned(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    qWarning("JPEG: %s", message);
}

// Headers are read again at every look at a file: their warnings would be said each time.
void unsaid(j_common_ptr) {}

void started(j_decompress_ptr) {}
void ended(j_decompress_ptr) {}

boolean filled(j_decompress_ptr info) {
    Reading& r = readingOf(reinterpret_cast<j_common_ptr>(info));
    stopIfAsked(r); // a dropped photo's file reads nothing more
    qint64 read = r.device->read(r.chunk.data(), r.nextRead);
    r.nextRead = kChunk;
    if (read <= 0) {
        // Cut short: the library ends the picture as at its end marker.
        r.cut = true;
        WARNMS(info, JWRN_JPEG_EOF);
        r.chunk[0] = char(0xFF);
        r.chunk[1] = char(JPEG_EOI);
        read = 2;
    }
    info->src->next_input_byte = reinterpret_cast<const JOCTET*>(r.chunk.constData());
    info->src->bytes_in_buffer = size_t(read);
    return TRUE;
}

// Skips are the lengths of the marker segments the library does not read, at most 64 KB
// each; a photo may carry hundreds of MB of them. Where the device allows they are
// seeked over rather than read.
void skipped(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr& source = *info->src;
    if (size_t(count) <= source.bytes_in_buffer) {
        source.next_input_byte += count;
        source.bytes_in_buffer -= size_t(count);
        return;
    }
    count -= long(source.bytes_in_buffer);
    source.bytes_in_buffer = 0; // the next byte is read after the skip
    Reading& r = readingOf(reinterpret_cast<j_common_ptr>(info));
    if (!r.device->isSequential() && r.device->seek(r.device->pos() + count)) { // beyond the end: read as cut
        r.nextRead = kAfterSkip;
        return;
    }
    while (count > long(source.bytes_in_buffer)) {
        count -= long(source.bytes_in_buffer);
        filled(info);
    }
    source.next_input_byte += count;
    source.bytes_in_buffer -= size_t(count);
}

// `count` bytes of the file into `into`, as the library's own marker reader takes them.
void readInto(j_decompress_ptr info, char* into, qint64 count) {
    jpeg_source_mgr& source = *info->src;
    while (count > 0) {
        if (source.bytes_in_buffer == 0) filled(info);
        const qint64 taken = std::min<qint64>(count, qint64(source.bytes_in_buffer));
        std::memcpy(into, source.next_input_byte, size_t(taken));
        source.next_input_byte += taken;
        source.bytes_in_buffer -= size_t(taken);
        into += taken;
        count -= taken;
    }
}

// An APP1 segment: the first holding an EXIF record is read whole (64 KB at most) for the
// orientation; of the others, only what tells them apart.
boolean app1Read(j_decompress_ptr info) {
    Reading& r = readingOf(reinterpret_cast<j_common_ptr>(info));
    uchar length[2];
    readInto(info, reinterpret_cast<char*>(length), 2);
    qint64 left = (length[0] << 8 | length[1]) - 2; // the length counts itself
    if (left <= 0) return TRUE;
    if (!r.exifRead && left >= kExifSegmentStart.size()) {
        QByteArray start(kExifSegmentStart.size(), Qt::Uninitialized);
        readInto(info, start.data(), start.size());
        left -= start.size();
        if (start == kExifSegmentStart) {
            QByteArray tiff(left, Qt::Uninitialized);
            readInto(info, tiff.data(), left);
            r.exifRead = true;
            r.orientation = ExifOrientation(tiff);
            return TRUE;
        }
    }
    skipped(info, long(left));
    return TRUE;
}

// The blocks of all components of a file of several scans, as its scans go over them.
qint64 blocksOfPicture(const jpeg_decompress_struct& info) {
    qint64 blocks = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        blocks += qint64(component.width_in_blocks) * component.height_in_blocks;
    }
    return blocks;
}

// Called for every row of every scan the library reads, and of the picture it makes; for
// a scan of a file of several scans, once its header is read and before any of its data.
void progressed(j_common_ptr info) {
    Reading& r = readingOf(info);
    stopIfAsked(r);
    jpeg_decompress_struct& d = r.info;
    if (d.input_scan_number == r.scansCounted) return;
    r.scansCounted = d.input_scan_number;
    if (r.scansCounted > kMaxJPEGScans) refuse(r, "more than %d scans", kMaxJPEGScans);
    if (!jpeg_has_multiple_scans(&d)) return;
    r.blocksDecoded += qint64(d.MCUs_per_row) * d.MCU_rows_in_scan * d.blocks_in_MCU;
    if (r.blocksDecoded > kMaxJPEGPasses * blocksOfPicture(d))
        refuse(r, "its scans go over its picture more than %d times", kMaxJPEGPasses);
}

void Reading::begin() {
    info.err = jpeg_std_error(&errors);
    errors.error_exit = failed;
    errors.emit_message = noticed;
    errors.output_message = warned;
    info.client_data = static_cast<JPEGLibraryMemory*>(this); // kept by the creation, which may fail already
    jpeg_create_decompress(&info);
    Watch(reinterpret_cast<j_common_ptr>(&info));
    source.init_source = started;
    source.fill_input_buffer = filled;
    source.skip_input_data = skipped;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = ended;
    info.src = &source;
    jpeg_set_marker_processor(&info, JPEG_APP0 + 1, app1Read);
    progress.progress_monitor = progressed;
    info.progress = &progress;
}

// What the header read tells.
JPEGHeader headerOf(const Reading& r) {
    const jpeg_decompress_struct& info = r.info;
    JPEGHeader header;
    header.size = QSize(int(info.image_width), int(info.image_height));
    header.components = std::min(info.num_components, kMaxJPEGComponents);
    for (int c = 0; c < header.components; ++c)
        header.sampling[c] = {info.comp_info[c].h_samp_factor, info.comp_info[c].v_samp_factor};
    header.multiScan = jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&info));
    header.orientation = r.orientation;
    return header;
}

// The file's inks as Qt's reader shows them: Adobe's inverted CMYK.
void cmykToRgb(const JSAMPLE* in, QRgb* out, int width) {
    for (int x = 0; x < width; ++x, in += 4) {
        const int k = in[3];
        out[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
    }
}

} // namespace

JPEGHeader ReadJPEGHeader(QIODevice& device) {
    const auto r = std::make_unique<Reading>(device, nullptr);
    if (setjmp(r->back)) {
        jpeg_destroy_decompress(&r->info);
        return {};
    }
    r->begin();
    r->errors.output_message = unsaid;
    jpeg_read_header(&r->info, TRUE);
    const JPEGHeader header = headerOf(*r);
    jpeg_destroy_decompress(&r->info);
    return header;
}

void SetJPEGDecodedObserver(JPEGDecodedObserver observer) {
    decodedObserver = observer;
}

QImage ReadJPEG(QIODevice& device, int divisor, const JPEGHeader& charged, bool (*stop)()) {
    const auto r = std::make_unique<Reading>(device, stop);
    if (const int jumped = setjmp(r->back)) {
        jpeg_destroy_decompress(&r->info);
        if (jumped == Failed) qWarning("JPEG: %s", r->message);
        return {};
    }
    r->begin();
    jpeg_decompress_struct& info = r->info;
    jpeg_read_header(&info, TRUE);
    if (headerOf(*r) != charged) {
        qWarning("JPEG: its header is not the one it was charged for; refused");
        jpeg_destroy_decompress(&info);
        return {};
    }
    // Whatever it allocates beyond the charge fails, rather than grow.
    r->SetCap(JPEGLibraryBytes(charged, divisor));
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Straight into the pictures' own 32-bit layout, opaque, so no copy follows.
    info.out_color_space =
        cmyk ? JCS_CMYK : (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB);
    info.scale_num = 1;
    info.scale_denom = unsigned(divisor);
    jpeg_start_decompress(&info);
    r->image = QImage(int(info.output_width), int(info.output_height), QImage::Format_ARGB32_Premultiplied);
    if (r->image.isNull()) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    if (cmyk) r->cmykRow.resize(size_t(info.output_width) * 4);
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        JSAMPROW row = cmyk ? r->cmykRow.data() : reinterpret_cast<JSAMPROW>(r->image.scanLine(y));
        if (jpeg_read_scanlines(&info, &row, 1) != 1) { // never, as the source never waits
            jpeg_destroy_decompress(&info);
            return {};
        }
        if (cmyk) cmykToRgb(row, reinterpret_cast<QRgb*>(r->image.scanLine(y)), r->image.width());
    }
    if (const JPEGDecodedObserver observer = decodedObserver) observer(&info);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return std::move(r->image);
}

} // namespace fw
