#pragma once
// The horizontal predictor of a TIFF's 16-bit samples, undone by the reading itself as each
// strip or tile is decoded (TIFFReader.h), each kind of sample's running sum kept in a register.
#include "framework/imaging/tiff/TIFFDirectory.h"

#include <QtGlobal>

typedef struct tiff TIFF;

namespace fw {

// The horizontal predictor of 16-bit samples undone here, not by libtiff, whose loop walks each
// sample through memory (a third of a second for a photo of 100 megapixels): told to `tif`
// before it decodes anything, for the compressions libtiff undoes it for. Each strip or tile
// decoded on `tif` then has it undone by TIFFUndoPredictor, which tells whether it was.
void TIFFTakeOverPredictor(TIFF* tif, const TIFFForm& form);
// Undoes the predictor libtiff left (see TIFFTakeOverPredictor) in the `bytes` decoded of a
// strip or tile (a tile when `tile`) of the picture of `form` on `tif`, whole rows each.
void TIFFUndoPredictor(TIFF* tif, const TIFFForm& form, bool tile, uchar* data, qint64 bytes);

} // namespace fw
