#include "framework/imaging/jpeg/JPEGReader.h"

#include "framework/base/ExifOrientation.h"
#include "framework/base/WorkQueue.h"
#include "framework/imaging/bound/DecodingCeiling.h"
#include "framework/imaging/colour/CMYKInks.h"
#include "framework/imaging/colour/ColourProfile.h"
#include "framework/imaging/jpeg/JPEGArithmeticWork.h"
#if VEMARIX_JPEG_ARITHMETIC_COUNTED
#include "framework/imaging/jpeg/JPEGLibraryInternals.h"
#endif
#include "framework/imaging/jpeg/JPEGLibraryMemory.h"
#include "framework/imaging/jpeg/JPEGWork.h"

#include <QIODevice>
#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <optional>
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
std::atomic<JPEGScanCountedObserver> scanCountedObserver{nullptr};

// Everything one reading holds, in one place the library's callbacks reach through
// `client_data`, and on the heap: after a jump back into the reading function nothing it
// holds lives in a register, and no frame a jump crosses or leaves holds anything with a
// destructor (what the EXIF segment is read into, the header read, are here). What the
// library allocates is counted on it.
struct Reading : JPEGLibraryMemory {
    // Its chunks no larger than what is left of a device of known size: a TIFF's or PICT's
    // JPEG streams are read by the thousand, each of a few KB.
    Reading(QIODevice& device, bool (*stop)()) : device(&device), stop(stop) {
        const qint64 left = device.isSequential() ? kChunk : device.size() - device.pos();
        chunk.resize(std::clamp(left, kAfterSkip, kChunk));
        nextRead = chunk.size();
    }
    // The library set up to read from the device; the caller has set the jump back first.
    void begin();

    // The library's decompression and the managers it calls back; where a failure or a
    // stop jumps back to, and what the failure said.
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    std::jmp_buf back{};
    char message[JMSG_LENGTH_MAX] = {};

    // The file's bytes as they are handed to the library.
    QIODevice* device = nullptr;
    bool (*stop)() = nullptr;
    QByteArray chunk;
    qint64 nextRead = 0; // what the next fill reads, a chunk at most
    qint64 handed = 0;   // the bytes given to the library so far

    // The marker segments read with the header: the first EXIF segment, for the
    // orientation, and the colour profile's chunks.
    bool exifRead = false;   // its first EXIF segment was read
    int orientation = 0;     // what that segment tells
    QByteArray exifStart;    // the start of an APP1 segment, to tell an EXIF one
    QByteArray exif;         // the first EXIF segment's record
    ICCChunks profile;       // the colour profile's chunks
    QByteArray profileChunk; // the one being read
    JPEGHeader header;       // the header read

    // What the decoding asks, charged as it goes.
    qint64 work = 0; // what the scans begun ask, with the making of the pixels
    // What its ceiling of CPU was set for (DecodingCeiling): the header's charge, then the
    // work charged, where that is more.
    qint64 ceilingWork = 0;
    // A file coded by arithmetic: the scan being decoded, counted MCU by MCU, and the
    // library's own start of a scan and decoding of an MCU, which the counting wraps.
    JPEGArithmeticScan arithmetic;
    bool arithmeticBegun = false; // a scan coded by arithmetic has begun its decoding
    qint64 decisions = 0;         // those of the scans before
    void (*startScan)(j_decompress_ptr) = nullptr;
    boolean (*decodeMCU)(j_decompress_ptr, JBLOCKROW*) = nullptr;

    // The picture made.
    QImage image;
    bool multiScan = false; // decoded scan by scan into the library's coefficients
    // The data of a file coded by Huffman ended early: at the end of the file (where the
    // reader puts in an end marker) or, in a file of one scan, at a marker other than a
    // restart one. From the row of groups of blocks `dataEndedRow` on, the library decodes
    // nothing but zeros.
    bool dataEnded = false;
    JDIMENSION dataEndedRow = 0;
    // A CMYK file's inks in sRGB, and the row of inks they are made from.
    std::optional<CMYKInks> inks;
    std::vector<JSAMPLE> cmykRow;
};

Reading& readingOf(j_common_ptr info) {
    return *static_cast<Reading*>(static_cast<JPEGLibraryMemory*>(info->client_data));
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

// Stops once nobody waits for the picture any more; refuses the file once its decoding has
// taken far more than it was charged (DecodingCeiling).
void stopIfAsked(Reading& r) {
    if (r.stop && r.stop()) std::longjmp(r.back, Stopped);
    if (DecodingCeiling::Passed()) refuse(r, "its decoding takes far more than it was charged");
}

[[noreturn]] void failed(j_common_ptr info) {
    Reading& r = readingOf(info);
    if (r.Refused())
        refuse(r, "the library would hold more than %lld bytes", static_cast<long long>(r.Held()));
    (*info->err->format_message)(info, r.message);
    std::longjmp(r.back, Failed);
}

// The data of a file coded by Huffman has ended, in the row of groups of blocks the library
// is reading; the first end met counts. A decoder of arithmetic coding decodes on from zeros
// past the end of its data, as it must where an encoder left out the zeros that end it, and
// what it makes of them is the picture: its rows are decoded to the last, and counted.
void endedAt(Reading& r) {
    if (r.dataEnded || r.info.arith_code) return;
    r.dataEnded = true;
    r.dataEndedRow = r.info.input_iMCU_row;
}

// Whether the library has met a marker in the data that it will not go past in this scan:
// any but a restart marker (where the data goes on) or a code below the frames' (which it
// skips at the next restart).
bool metEndOfData(const jpeg_decompress_struct& info) {
    const int marker = info.unread_marker;
    return marker >= 0xC0 && !IsJPEGRestartMarker(marker);
}

// Warnings of corrupt or missing data leave the library to recover as it does, which is
// what viewers show: the first is logged, the others not. A scan coded by Huffman that
// runs out of data at a marker other than a restart one decodes nothing more; in a file
// of one scan the rows after it are filled rather than decoded. A decoder of arithmetic
// coding that meets a code it cannot decode gives up until the next restart.
void noticed(j_common_ptr info, int level) {
    if (level >= 0) return; // the library's trace
    Reading& r = readingOf(info);
    if (info->err->msg_code == JWRN_HIT_MARKER && !r.multiScan && metEndOfData(r.info)) endedAt(r);
#if VEMARIX_JPEG_ARITHMETIC_COUNTED
    if (info->err->msg_code == JWRN_ARITH_BAD_CODE) r.arithmetic.BadCode();
#endif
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
    r.nextRead = r.chunk.size();
    if (read <= 0) {
        // Cut short: the library ends the picture as at its end marker.
        endedAt(r);
        WARNMS(info, JWRN_JPEG_EOF);
        r.chunk[0] = char(0xFF);
        r.chunk[1] = char(JPEG_EOI);
        read = 2;
    }
    info->src->next_input_byte = reinterpret_cast<const JOCTET*>(r.chunk.constData());
    info->src->bytes_in_buffer = size_t(read);
    r.handed += read;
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
    // Beyond the end: read as cut.
    if (!r.device->isSequential() && r.device->seek(std::min(r.device->pos() + count, r.device->size()))) {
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
// orientation; of the others, only what tells them apart. Read into the reading's own
// buffers: a stop while the segment comes jumps out of here.
boolean app1Read(j_decompress_ptr info) {
    Reading& r = readingOf(reinterpret_cast<j_common_ptr>(info));
    uchar length[2];
    readInto(info, reinterpret_cast<char*>(length), 2);
    qint64 left = (length[0] << 8 | length[1]) - 2; // the length counts itself
    if (left <= 0) return TRUE;
    if (!r.exifRead && left >= kExifSegmentStart.size()) {
        r.exifStart.resize(kExifSegmentStart.size());
        readInto(info, r.exifStart.data(), r.exifStart.size());
        left -= r.exifStart.size();
        if (r.exifStart == kExifSegmentStart) {
            r.exif.resize(left);
            readInto(info, r.exif.data(), left);
            r.exifRead = true;
            r.orientation = ExifOrientation(r.exif);
            r.exif = QByteArray();
            return TRUE;
        }
    }
    skipped(info, long(left));
    return TRUE;
}

// An APP2 segment: one holding a chunk of the colour profile, before the first scan, is
// read while the profile stays within its bound; of the others, only what tells them apart.
boolean app2Read(j_decompress_ptr info) {
    Reading& r = readingOf(reinterpret_cast<j_common_ptr>(info));
    uchar length[2];
    readInto(info, reinterpret_cast<char*>(length), 2);
    qint64 left = (length[0] << 8 | length[1]) - 2; // the length counts itself
    constexpr qint64 kChunkHead = 14;               // the identifier, the chunk's number and count
    if (left >= kChunkHead && info->input_scan_number == 0) {
        char head[kChunkHead];
        readInto(info, head, kChunkHead);
        left -= kChunkHead;
        if (QByteArrayView(head, 12) == kICCSegmentStart && r.profile.Takes(left)) {
            // Read into the reading's own bytes: a stop between reads jumps past this frame.
            r.profileChunk.resize(left);
            readInto(info, r.profileChunk.data(), left);
            r.profile.Add(quint8(head[12]), quint8(head[13]), r.profileChunk);
            return TRUE;
        }
    }
    if (left > 0) skipped(info, long(left));
    return TRUE;
}

// Called for every row the library makes, and while it reads a file of one scan.
void progressed(j_common_ptr info) {
    WorkQueue::Stepped(WorkStep::JPEGRow);
    stopIfAsked(readingOf(info));
}

// What the scan whose header the library has just read asks.
qint64 scanWork(const jpeg_decompress_struct& info) {
    return JPEGScanWork(info, info.comps_in_scan, info.cur_comp_info, {info.Ss, info.Se, info.Ah},
                        info.restart_interval);
}

// Refuses the file once what its decoding has asked goes beyond what is allowed.
void charge(Reading& r, qint64 work);

// How far into what it was given the library has read.
qint64 position(const Reading& r) {
    return r.handed - qint64(r.info.src->bytes_in_buffer);
}

// The scan coded by arithmetic whose decoding has begun, if any, ends: its count is told.
void arithmeticScanEnded(const Reading& r) {
    if (const JPEGScanCountedObserver observer = scanCountedObserver; observer && r.arithmeticBegun)
        observer(r.arithmetic.Decisions());
}

#if VEMARIX_JPEG_ARITHMETIC_COUNTED
// An MCU of a scan coded by arithmetic, decoded by the library and counted.
boolean arithmeticMCUDecoded(j_decompress_ptr info, JBLOCKROW* MCU_data) {
    Reading& r = readingOf(reinterpret_cast<j_common_ptr>(info));
    if (!r.decodeMCU(info, r.arithmetic.Prepare(*info, MCU_data)))
        return FALSE; // never: the source never waits
    charge(r, r.arithmetic.Finish(*info, MCU_data, position(r)));
    return TRUE;
}

// The library has begun decoding a scan coded by arithmetic: its decoding is counted.
void arithmeticScanBegun(Reading& r) {
    arithmeticScanEnded(r);
    r.arithmeticBegun = true;
    r.decisions += r.arithmetic.Decisions();
    r.decodeMCU = r.info.entropy->decode_mcu;
    r.info.entropy->decode_mcu = arithmeticMCUDecoded;
    r.arithmetic.Begin(r.info, position(r));
}

void arithmeticScanStarted(j_decompress_ptr info) {
    Reading& r = readingOf(reinterpret_cast<j_common_ptr>(info));
    r.startScan(info); // chooses the scan's decoding routine
    arithmeticScanBegun(r);
}
#endif

// Once the library has begun its decoding (and with it the first scan's), each scan of a
// file coded by arithmetic is counted as it is decoded.
void countArithmetic(Reading& r) {
#if VEMARIX_JPEG_ARITHMETIC_COUNTED
    if (!r.info.arith_code) return;
    r.startScan = r.info.entropy->start_pass;
    r.info.entropy->start_pass = arithmeticScanStarted;
    arithmeticScanBegun(r);
#else
    (void)r;
#endif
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
    jpeg_set_marker_processor(&info, JPEG_APP0 + 2, app2Read);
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
    header.arithmetic = info.arith_code;
    header.orientation = r.orientation;
    header.profile = r.profile.Profile();
    return header;
}

// Whether the header the library has read is the one charged for (what its scans ask
// aside, counted as they come). Its own frame holds the header: nothing jumps from here.
bool isCharged(const Reading& r, const JPEGHeader& charged) {
    JPEGHeader read = headerOf(r);
    read.work = charged.work;
    read.scans = charged.scans;
    return read == charged;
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
    jpeg_decompress_struct& info = r->info;
    jpeg_read_header(&info, TRUE);
    JPEGHeader& header = r->header;
    header = headerOf(*r);
    header.work = scanWork(info);
    header.scans = 1;
    if (header.multiScan) header.work += JPEGPictureBlocks(info);
    // The scans after the first of a file of several; the data of a file coded by
    // arithmetic, which tells what its decoding will ask.
    if (header.multiScan || info.arith_code) {
        const JPEGScans walked =
            WalkJPEGScans(&info, kMaxJPEGWork - header.work, header.multiScan ? kMaxJPEGScans : 0);
        header.work += walked.work;
        header.scans += walked.count;
    }
    jpeg_destroy_decompress(&info);
    return std::move(header);
}

const bool kJPEGArithmeticCounted = VEMARIX_JPEG_ARITHMETIC_COUNTED;

void SetJPEGDecodedObserver(JPEGDecodedObserver observer) {
    decodedObserver = observer;
}

void SetJPEGScanCountedObserver(JPEGScanCountedObserver observer) {
    scanCountedObserver = observer;
}

namespace {

// Refuses the file once what its decoding has asked goes beyond what is allowed.
void charge(Reading& r, qint64 work) {
    r.work += work;
    // A file coded by arithmetic may ask more as it decodes than its header told.
    if (r.work > r.ceilingWork) {
        DecodingCeiling::Charged(r.work - r.ceilingWork);
        r.ceilingWork = r.work;
    }
    if (r.info.input_scan_number > kMaxJPEGScans) refuse(r, "more than %d scans", kMaxJPEGScans);
    if (r.work > kMaxJPEGWork)
        refuse(r, "its decoding asks more than %lld blocks of work", static_cast<long long>(kMaxJPEGWork));
}

// The scans of a file of several scans read into the library's coefficients, each charged
// once its header is read and before its data, up to the end marker or to the end of the
// file's data; then the pixels made from the coefficients as they are, without reading
// on. (Once the file has ended, the rest of a scan would only decode zeros.)
void readScans(Reading& r) {
    jpeg_decompress_struct& info = r.info;
    int read = JPEG_REACHED_SOS;
    while (read != JPEG_REACHED_EOI && !r.dataEnded) {
        stopIfAsked(r);
        read = jpeg_consume_input(&info);
        if (read == JPEG_REACHED_SOS) charge(r, scanWork(info));
    }
    // The last scan read whole; a scan read in part shows what came, which the library
    // would otherwise read on for as it makes the rows (all but a first scan's).
    int shown = info.input_scan_number;
    if (read != JPEG_REACHED_EOI && info.input_iMCU_row < info.total_iMCU_rows && shown > 1) --shown;
    jpeg_start_output(&info, shown);
}

} // namespace

QImage ReadJPEG(QIODevice& device, int divisor, const JPEGHeader& charged, bool (*stop)(),
                const JPEGRows& sink, const JPEGComponents* told) {
    const auto r = std::make_unique<Reading>(device, stop);
    if (const int jumped = setjmp(r->back)) {
        arithmeticScanEnded(*r);
        jpeg_destroy_decompress(&r->info);
        if (jumped == Failed) qWarning("JPEG: %s", r->message);
        return {};
    }
    r->begin();
    jpeg_decompress_struct& info = r->info;
    jpeg_read_header(&info, TRUE);
    if (!isCharged(*r, charged)) refuse(*r, "its header is not the one it was charged for");
    if (charged.scans > kMaxJPEGScans) refuse(*r, "more than %d scans", kMaxJPEGScans);
    if (info.arith_code && !kJPEGArithmeticCounted)
        refuse(*r, "coded by arithmetic, whose decoding this build of libjpeg cannot count");
    r->ceilingWork = charged.work;
    // Whatever it allocates beyond the charge fails, rather than grow.
    r->SetCap(JPEGLibraryBytes(charged, divisor));
    if (told) {
        const int components = told->colourSpace == JCS_GRAYSCALE ? 1 : told->colourSpace == JCS_CMYK ? 4 : 3;
        if (info.num_components != components) refuse(*r, "its components are not those its container tells");
        info.jpeg_color_space = J_COLOR_SPACE(told->colourSpace);
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Straight into the pictures' own 32-bit layout, opaque, so no copy follows.
    info.out_color_space =
        cmyk ? JCS_CMYK : (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB);
    info.scale_num = 1;
    info.scale_denom = unsigned(divisor);
    // A file of several scans is read scan by scan, so that it stops where its data does.
    r->multiScan = charged.multiScan;
    info.buffered_image = r->multiScan;
    charge(*r, scanWork(info) + (r->multiScan ? JPEGPictureBlocks(info) : 0));
    jpeg_start_decompress(&info);
    countArithmetic(*r);
    // Handed on row by row, the picture is one row.
    r->image = QImage(int(info.output_width), sink ? 1 : int(info.output_height),
                      QImage::Format_ARGB32_Premultiplied);
    if (r->image.isNull()) {
        arithmeticScanEnded(*r);
        jpeg_destroy_decompress(&info);
        return {};
    }
    if (r->multiScan) readScans(*r);
    if (cmyk) {
        // Through the file's CMYK profile, where it carries one; its samples are inverted
        // where its Adobe segment says so, as Adobe's applications write them.
        if (told)
            r->inks.emplace(told->inksProfile, false);
        else
            r->inks.emplace(charged.profile, info.saw_Adobe_marker);
        r->cmykRow.resize(size_t(info.output_width) * 4);
    }
    // The rows of a file of one scan whose data has ended are decoded to the row of groups
    // of blocks after the end, all of zeros; its last row, as the library makes missing
    // data, fills those below.
    const JDIMENSION groupRows = JDIMENSION(info.max_v_samp_factor * DCTSIZE / divisor);
    JDIMENSION rows = info.output_height;
    while (info.output_scanline < rows) {
        const int y = int(info.output_scanline), at = sink ? 0 : y;
        JSAMPROW row = cmyk ? r->cmykRow.data() : reinterpret_cast<JSAMPROW>(r->image.scanLine(at));
        if (jpeg_read_scanlines(&info, &row, 1) != 1) { // never, as the source never waits
            arithmeticScanEnded(*r);
            jpeg_destroy_decompress(&info);
            return {};
        }
        if (r->inks) r->inks->Render(row, reinterpret_cast<QRgb*>(r->image.scanLine(at)), r->image.width());
        if (sink) sink(y, reinterpret_cast<const QRgb*>(r->image.constScanLine(0)));
        if (r->dataEnded && !r->multiScan)
            rows = std::max(info.output_scanline, std::min(rows, (r->dataEndedRow + 2) * groupRows));
    }
    for (int y = int(rows); y < int(info.output_height); ++y)
        if (sink)
            sink(y, reinterpret_cast<const QRgb*>(r->image.constScanLine(0)));
        else
            std::memcpy(r->image.scanLine(y), r->image.constScanLine(int(rows) - 1),
                        size_t(r->image.bytesPerLine()));
    arithmeticScanEnded(*r);
    if (const JPEGDecodedObserver observer = decodedObserver)
        observer({&info, r->work, r->decisions + (info.arith_code ? r->arithmetic.Decisions() : 0)});
    // Not finished: what follows the picture's rows is not read.
    jpeg_destroy_decompress(&info);
    return std::move(r->image);
}

} // namespace fw
