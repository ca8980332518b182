#pragma once
// TIFFs written by libtiff in any sample kind (8 or 16 bits, floating point of 16 to 64
// bits, extra samples), compression and predictor, their pixels a gradient across or what a
// test draws: each strip alike, so that one is encoded and the file holds copies of it, and a photo of tens
// of megapixels is made in a moment.
#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <functional>
#include <tiffio.h>
#include <vector>

struct SampleTiff {
    QSize size;
    int bits = 8;
    int samples = 3;      // per pixel, the extra ones included
    int extraSamples = 0; // after the colours, of no stated meaning
    int sampleFormat = SAMPLEFORMAT_UINT;
    int compression = COMPRESSION_ADOBE_DEFLATE;
    int predictor = PREDICTOR_NONE;
    int lercInside = LERC_ADD_COMPRESSION_NONE; // what LERC's blob is packed in
    int rowsPerStrip = 16;
    int photometric = PHOTOMETRIC_RGB;
    QByteArray profile; // its ICC profile, none where empty
    bool bigTiff = false; // BigTIFF: its offsets and counts of 8 bytes
    // The level of a sample (0 to 1) in the first strip, which every strip repeats: a
    // gradient across where none is given.
    std::function<double(int x, int y, int sample)> level;
};

namespace sample_tiffs {

// A half float's bits of `v` in 0 to 1.
inline quint16 halfOf(float v) {
    if (v <= 0) return 0;
    int exponent;
    const float mantissa = std::frexp(v, &exponent); // v = mantissa * 2^exponent, mantissa in [0.5, 1)
    const int biased = exponent - 1 + 15;
    if (biased <= 0) return 0;
    return quint16(biased << 10 | (int(mantissa * 2048) & 0x3FF));
}

// One sample of `kind` at `at` (0 to 1), as the file stores it.
inline void putSample(const SampleTiff& kind, double at, uchar* to) {
    if (kind.sampleFormat == SAMPLEFORMAT_IEEEFP) {
        if (kind.bits == 16) {
            const quint16 h = halfOf(float(at));
            std::memcpy(to, &h, 2);
        } else if (kind.bits == 24) {
            // 1 sign, 7 of exponent biased by 63, 16 of mantissa: a float's top bits, rebiased.
            quint32 f;
            const float v = float(at);
            std::memcpy(&f, &v, 4);
            const int exponent = at > 0 ? int((f >> 23) & 0xFF) - 127 + 63 : 0;
            const quint32 bits = at > 0 ? quint32(exponent) << 16 | ((f >> 7) & 0xFFFF) : 0;
            to[0] = uchar(bits), to[1] = uchar(bits >> 8), to[2] = uchar(bits >> 16);
        } else if (kind.bits == 32) {
            const float v = float(at);
            std::memcpy(to, &v, 4);
        } else {
            std::memcpy(to, &at, 8);
        }
    } else if (kind.bits == 16) {
        const quint16 v = quint16(at * 65535);
        std::memcpy(to, &v, 2);
    } else {
        *to = uchar(at * 255);
    }
}

inline bool setFields(TIFF* tif, const SampleTiff& kind, int height) {
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kind.size.width())) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height)) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(kind.bits)) &&
              TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(kind.samples)) &&
              TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, uint16_t(kind.sampleFormat)) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(kind.photometric)) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG)) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(kind.compression)) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(kind.rowsPerStrip));
    if (ok && kind.compression == COMPRESSION_LERC)
        ok = TIFFSetField(tif, TIFFTAG_LERC_ADD_COMPRESSION, kind.lercInside);
    if (ok && kind.predictor != PREDICTOR_NONE)
        ok = TIFFSetField(tif, TIFFTAG_PREDICTOR, uint16_t(kind.predictor));
    if (ok && kind.extraSamples > 0) {
        const std::vector<uint16_t> meanings(size_t(kind.extraSamples), EXTRASAMPLE_UNSPECIFIED);
        ok = TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(kind.extraSamples), meanings.data());
    }
    if (ok && !kind.profile.isEmpty())
        ok = TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(kind.profile.size()), kind.profile.constData());
    return ok;
}

} // namespace sample_tiffs

// The first strip of `kind` as libtiff encodes it; empty when libtiff could not write it.
inline QByteArray encodedStrip(const SampleTiff& kind) {
    using namespace sample_tiffs;
    QTemporaryDir temp;
    const QByteArray one = (temp.path() + "/strip.tif").toLocal8Bit();
    const int bytes = (kind.bits + 7) / 8;
    std::vector<uchar> pixels(size_t(kind.size.width()) * kind.samples * bytes * kind.rowsPerStrip);
    for (int y = 0; y < kind.rowsPerStrip; ++y)
        for (int x = 0; x < kind.size.width(); ++x)
            for (int s = 0; s < kind.samples; ++s)
                putSample(kind,
                          kind.level ? kind.level(x, y, s)
                                     : double(x) / kind.size.width() * (s + 1) / kind.samples,
                          pixels.data() + ((size_t(y) * kind.size.width() + x) * kind.samples + s) * bytes);
    TIFF* tif = TIFFOpen(one.constData(), "w");
    if (!tif) return {};
    bool ok = setFields(tif, kind, kind.rowsPerStrip) &&
              TIFFWriteEncodedStrip(tif, 0, pixels.data(), tmsize_t(pixels.size())) >= 0;
    TIFFClose(tif);
    tif = ok ? TIFFOpen(one.constData(), "rc") : nullptr; // its strip whole, not cut into rows
    if (!tif) return {};
    QByteArray raw(qsizetype(TIFFRawStripSize(tif, 0)), '\0');
    ok = TIFFReadRawStrip(tif, 0, raw.data(), tmsize_t(raw.size())) == tmsize_t(raw.size());
    TIFFClose(tif);
    return ok ? raw : QByteArray();
}

// The TIFF of `kind`; empty when libtiff could not write it.
inline QByteArray sampleTiff(const SampleTiff& kind) {
    using namespace sample_tiffs;
    QTemporaryDir temp;
    const QByteArray whole = (temp.path() + "/whole.tif").toLocal8Bit();
    const QByteArray raw = encodedStrip(kind);
    bool ok = !raw.isEmpty();
    // The whole picture of copies of that strip.
    TIFF* tif = ok ? TIFFOpen(whole.constData(), kind.bigTiff ? "w8" : "w") : nullptr;
    if (!tif) return {};
    ok = setFields(tif, kind, kind.size.height());
    const int strips = (kind.size.height() + kind.rowsPerStrip - 1) / kind.rowsPerStrip;
    for (int s = 0; ok && s < strips; ++s)
        ok = TIFFWriteRawStrip(tif, uint32_t(s), const_cast<char*>(raw.constData()), tmsize_t(raw.size())) >= 0;
    TIFFClose(tif);
    QFile file(QString::fromLocal8Bit(whole));
    return ok && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// RGB of half floats with five extra samples, their floating-point predictor: the dearest
// kind of samples the image library reads, for each pixel.
inline SampleTiff halfFloatsWithExtras(QSize size) {
    SampleTiff kind;
    kind.size = size;
    kind.bits = 16;
    kind.samples = 8;
    kind.extraSamples = 5;
    kind.sampleFormat = SAMPLEFORMAT_IEEEFP;
    kind.predictor = PREDICTOR_FLOATINGPOINT;
    return kind;
}
