/*
 * Sums 16-bit differences back into samples once libtiff has decompressed them, in two steps
 * joined only by the handle's own predictor field. TIFFTakeOverPredictor sets that field to none
 * before decoding; TIFFUndoPredictor acts only where the field is none although the form says
 * horizontal, so a row libtiff has already summed is not summed twice. The work is done in place,
 * row by row.
 */
#include "framework/imaging/tiff/TIFFPredictor.h"

#include <algorithm>
#include <tiffio.h>

namespace fw {

void TIFFTakeOverPredictor(TIFF* tif, const TIFFForm& form) {
    const int c = form.compression;
    const bool predicted = c == COMPRESSION_LZW || c == COMPRESSION_ADOBE_DEFLATE ||
                           c == COMPRESSION_DEFLATE || c == COMPRESSION_LZMA || c == COMPRESSION_ZSTD;
    if (predicted && form.predictor == PREDICTOR_HORIZONTAL && form.bitsPerSample == 16)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_NONE);
}

namespace {

// A row's samples summed along it, `Stride` apart (up to 4), each kind's sum in a register of
// its own.
template <int Stride> void accumulate(quint16* p, qint64 count) {
    // Sums wrap at 65536, which is how a falling sample comes back: 10 and a difference of 65534
    // give 8. With a stride of 3, the row 10 20 30 1 2 3 becomes 10 20 30 11 22 33.
    quint16 a = p[0], b = Stride > 1 ? p[1] : 0, c = Stride > 2 ? p[2] : 0, d = Stride > 3 ? p[3] : 0;
    for (qint64 i = Stride; i + Stride <= count; i += Stride) {
        p[i] = a = quint16(a + p[i]);
        if constexpr (Stride > 1) p[i + 1] = b = quint16(b + p[i + 1]);
        if constexpr (Stride > 2) p[i + 2] = c = quint16(c + p[i + 2]);
        if constexpr (Stride > 3) p[i + 3] = d = quint16(d + p[i + 3]);
    }
}

} // namespace

void TIFFUndoPredictor(TIFF* tif, const TIFFForm& form, bool tile, uchar* data, qint64 bytes) {
    uint16_t left = PREDICTOR_NONE;
    // Left to us only where libtiff was told before it decoded (its own directory says so).
    if (form.predictor != PREDICTOR_HORIZONTAL || form.bitsPerSample != 16 ||
        TIFFGetField(tif, TIFFTAG_PREDICTOR, &left) != 1 || left != PREDICTOR_NONE)
        return;
    const qint64 rowBytes =
        qint64(std::min<uint64_t>(tile ? TIFFTileRowSize64(tif) : TIFFScanlineSize64(tif), uint64_t(bytes)));
    // Where planes lie apart, a row holds one kind of sample, so each adds to its direct
    // neighbour.
    const int stride = form.planarConfig == PLANARCONFIG_CONTIG ? form.samplesPerPixel : 1;
    // A row of no bytes would leave `at` standing still in the loop below.
    if (rowBytes < 2) return;
    const qint64 count = rowBytes / 2;
    for (qint64 at = 0; at + rowBytes <= bytes; at += rowBytes) {
        auto* p = reinterpret_cast<quint16*>(data + at);
        switch (stride) {
        case 1:
            accumulate<1>(p, count);
            break;
        case 3:
            accumulate<3>(p, count);
            break;
        case 4:
            accumulate<4>(p, count);
            break;
        default:
            // Has to run left to right, since the sample it adds must already be summed.
            for (qint64 i = stride; i < count; ++i)
                p[i] = quint16(p[i] + p[i - stride]);
        }
    }
}

} // namespace fw
