#include "framework/imaging/jpeg/JPEGWork.h"

#include "framework/imaging/jpeg/JPEGArithmeticWork.h"

#include <algorithm>
#include <cstring>

namespace fw {

namespace {

// A restart: the library drops what it has of the interval's bits, reads the marker (or
// looks for it, and warns) and starts its decoder again.
constexpr qint64 kRestartWork = 4;

// The coefficients of a refinement's band a block of work goes over, twice what they cost:
// grey files of 8000 x 8000 refined 41 times over 1..63 and over 1..1 take some 0.4 to 0.6
// ns more a coefficient, arithmetic and Huffman alike, where a block of work takes 80 to 100.
constexpr qint64 kRefinedCoefficientsPerWork = 64;

// The codes of the markers the walk tells apart.
enum Marker { Frame = 0xC0, Start = 0xD8, End = 0xD9, Scan = 0xDA, Interval = 0xDD };

qint64 roundedUpDivision(qint64 a, qint64 b) {
    return (a + b - 1) / b;
}

// Real photos' coded data asks some ten to twelve decisions a byte, grainy or smooth, in one
// scan or progressive (bench_jpeg_charge); their headers count a little less, so as to ask
// no more than their decoding takes.
constexpr qint64 kDecisionsPerByte = 8;

// The library's source read a byte at a time; -1 once it fails. Counts what it reads.
struct SourceBytes {
    j_decompress_ptr info;
    qint64 read = 0;
    int next() {
        jpeg_source_mgr& source = *info->src;
        if (source.bytes_in_buffer == 0 && !(*source.fill_input_buffer)(info)) return -1;
        --source.bytes_in_buffer;
        ++read;
        return *source.next_input_byte++;
    }
    // Past the next byte 0xFF; false once the source fails.
    bool pastNextFF() {
        jpeg_source_mgr& source = *info->src;
        for (;;) {
            if (source.bytes_in_buffer == 0 && !(*source.fill_input_buffer)(info)) return false;
            const auto* found =
                static_cast<const JOCTET*>(std::memchr(source.next_input_byte, 0xFF, source.bytes_in_buffer));
            const size_t taken = found ? size_t(found - source.next_input_byte) + 1 : source.bytes_in_buffer;
            source.next_input_byte += taken;
            source.bytes_in_buffer -= taken;
            read += qint64(taken);
            if (found) return true;
        }
    }
    int next16() {
        const int high = next(), low = next();
        return high < 0 || low < 0 ? -1 : high << 8 | low;
    }
};

} // namespace

qint64 JPEGScanWork(const jpeg_decompress_struct& info, int count, jpeg_component_info* const* components,
                    const JPEGScanBand& band, unsigned restartInterval) {
    if (count <= 0) return 0; // an empty scan, which the library passes over
    qint64 groups = 0, blocks = 0;
    if (count == 1) {
        // Alone in its scan, a component is gone over block by block, without the groups'
        // padding.
        groups = blocks = qint64(components[0]->width_in_blocks) * components[0]->height_in_blocks;
    } else {
        groups = roundedUpDivision(info.image_width, qint64(info.max_h_samp_factor) * DCTSIZE) *
                 roundedUpDivision(info.image_height, qint64(info.max_v_samp_factor) * DCTSIZE);
        qint64 perGroup = 0;
        for (int c = 0; c < count; ++c)
            perGroup += components[c]->h_samp_factor * components[c]->v_samp_factor;
        blocks = groups * perGroup;
    }
    const qint64 restarts = restartInterval > 0 ? (groups - 1) / restartInterval : 0;
    const bool refinesAC = info.progressive_mode && band.Ss > 0 && band.Ah > 0;
    // A band the library refuses (Se beyond the block, or before Ss) is charged none.
    const int coefficients = std::max(0, std::min(band.Se, DCTSIZE2 - 1) - band.Ss + 1);
    const qint64 refined = refinesAC ? blocks * coefficients / kRefinedCoefficientsPerWork : 0;
    return blocks + refined + restarts * kRestartWork;
}

qint64 JPEGArithmeticDataWork(qint64 blocks, qint64 dataBytes) {
    return (blocks + dataBytes * (kDecisionsPerByte + kArithmeticByteDecisions)) /
           kArithmeticDecisionsPerWork;
}

qint64 JPEGPictureBlocks(const jpeg_decompress_struct& info) {
    qint64 blocks = 0;
    for (int c = 0; c < info.num_components; ++c)
        blocks += qint64(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
    return blocks;
}

JPEGScans WalkJPEGScans(j_decompress_ptr info, qint64 bound, int maxScans) {
    SourceBytes in{info};
    JPEGScans scans;
    unsigned restartInterval = info->restart_interval;
    // The scan whose data is being gone through: its blocks, where its data began.
    qint64 blocks = JPEGScanWork(*info, info->comps_in_scan, info->cur_comp_info, {}, 0);
    qint64 dataFrom = 0;
    bool inData = true;
    // The scan's data ends at the first marker that is no part of it (read, 2 bytes).
    const auto dataEnded = [&] {
        if (!inData) return;
        inData = false;
        if (info->arith_code)
            scans.work += JPEGArithmeticDataWork(blocks, std::max<qint64>(0, in.read - 2 - dataFrom));
    };
    for (;;) {
        // Past the data to the next marker: a byte 0xFF, fill bytes 0xFF, then its code.
        // A code 0 is a data byte 0xFF; a restart marker is part of the data, and so is a
        // code below the frames' (the library skips it at the next restart, or refuses
        // the file at the end of the scan).
        int code = -1;
        if (in.pastNextFF()) {
            do
                code = in.next();
            while (code == 0xFF);
        }
        if (code >= 0 && (code < Frame || IsJPEGRestartMarker(code))) continue;
        dataEnded();
        if (code < 0 || scans.work > bound) return scans;
        if (code == End || code == Start) return scans; // the end, or a file the library refuses
        if (code == Scan && scans.count == maxScans) return scans;
        const int length = in.next16();
        if (length < 2) return scans; // refused by the library
        if (code == Scan) {
            const int count = in.next();
            if (count < 0 || count > MAX_COMPS_IN_SCAN || length != 6 + 2 * count) return scans;
            jpeg_component_info* components[MAX_COMPS_IN_SCAN] = {};
            for (int i = 0; i < count; ++i) {
                const int id = in.next();
                in.next(); // its tables
                for (int c = 0; c < info->num_components && !components[i]; ++c)
                    if (info->comp_info[c].component_id == id) components[i] = &info->comp_info[c];
                if (!components[i]) return scans; // a component the frame lacks: refused
            }
            JPEGScanBand band;
            band.Ss = in.next(), band.Se = in.next();
            const int approximation = in.next();
            if (approximation < 0) return scans;
            band.Ah = approximation >> 4;
            ++scans.count;
            scans.work += JPEGScanWork(*info, count, components, band, restartInterval);
            if (scans.work > bound) return scans;
            blocks = JPEGScanWork(*info, count, components, {}, 0);
            dataFrom = in.read;
            inData = true;
        } else if (code == Interval && length == 4) {
            const int interval = in.next16();
            if (interval < 0) return scans;
            restartInterval = unsigned(interval);
        } else {
            (*info->src->skip_input_data)(info, length - 2);
        }
    }
}

} // namespace fw
