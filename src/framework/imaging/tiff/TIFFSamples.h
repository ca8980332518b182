#pragma once
// A TIFF's samples, as libtiff decodes them, turned into the rows its reading hands on
// (TIFFReader.h): grey, RGB, palette or CMYK of 8 or 16 bits, each pixel's samples together
// or in planes, grey of a bit a pixel, as GraphicsMagick shows them.
#include "framework/imaging/colour/CMYKInks.h"
#include "framework/imaging/tiff/TIFFDirectory.h"

#include <QRgb>
#include <optional>
#include <vector>

typedef struct tiff TIFF;

namespace fw {

// The colour samples of a photometric before its extra ones: grey and palette 1, RGB and
// YCbCr 3, CMYK 4.
int TIFFColourSamples(int photometric);
constexpr int kMostColourSamples = 4;

// One row of a strip or tile as libtiff decoded it: sample c of its first pixel at
// `planes[c]`, each pixel's `step` samples after the one before (the samples per pixel, or 1
// for samples in planes).
struct TIFFSampleRow {
    const uchar* planes[kMostColourSamples + 1] = {};
    int step = 1;
};

// Rows of samples turned into the rows handed on: of 16 bits a sample (QImage::Format_RGBX64's
// layout) for grey and RGB of 16 bits, of 32-bit opaque pixels otherwise: a palette's colours
// (an 8-bit colour map's levels spread over 16 bits, as GraphicsMagick reads it), a CMYK
// picture's inks rendered through its profile (each 16-bit sample rounded to 8 bits first),
// grey whose white is zero turned, an RGB picture's colours taken out of an associated alpha.
class TIFFRowConverter {
public:
    // For the pictures of `form`, whose colour map libtiff reads on `tif`.
    TIFFRowConverter(TIFF* tif, const TIFFForm& form);
    // Whether it can make rows: a palette picture has its colour map.
    bool Ready() const;
    int PixelBytes() const { return outDeep_ ? 8 : 4; }
    // `count` pixels of `row` into `out`, in the layout handed on.
    void Convert(const TIFFSampleRow& row, int count, uchar* out);

private:
    template <typename Sample> void convert(const TIFFSampleRow& row, int count, uchar* out);

    int photometric_;
    bool deep_, outDeep_;
    std::vector<uchar> levels_; // a row of a bit a pixel spread to 8-bit levels
    bool associated_ = false;
    int alphaSample_ = 0;
    std::vector<QRgb> colours_;
    std::optional<CMYKInks> inks_;
    std::vector<uchar> cmyk_;
};

} // namespace fw
