#pragma once
// The unit every reader's charge of work is told in, for the ceiling put on its decoding
// (DecodingCeiling.h): blocks of JPEG work (JPEGWork.h), as measured on a real photo.
#include <QtGlobal>

namespace fw {

// The blocks the rates below are told in are a photo's: what adding a real photo of 100
// megapixels takes of a core for each block of its scans (some 190 ns here), its decoding,
// the making of its pixels and its thumbnail included; the ceiling put on a decoding
// (DecodingCeiling.h) counts blocks of its own, those of a small photo decoded at 1/8, of
// which 2.2 go in one of a photo's unloaded, 3 beside a loaded machine
// (bench_own_decoder_work). What the ceiling is given is the charge times this.
constexpr qint64 kCeilingBlocksPerPhotoBlock = 3;

// The largest photos cameras and editors write: what the most work a decoding of each format
// is charged for its ceiling is reckoned from (PictureLoader::MostWork), whatever its file
// holds, so that no file of any format holds a core longer than the ceiling lets the dearest
// real photo of that format within the bounds.
constexpr qint64 kLargestPhotoPixels = 150'000'000;

} // namespace fw
