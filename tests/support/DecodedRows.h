#pragma once
// How far libjpeg decoded the last JPEG the reader opened, told by the reader's observer once
// its last row is read: the rows of groups of blocks it read, of all; the work it was
// charged, and the decisions of arithmetic decoding counted.
#include "framework/imaging/jpeg/JPEGReader.h"

#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

struct DecodedRows {
    int rows = -1, of = 0;
    qint64 work = 0, decisions = 0;
};
inline DecodedRows lastDecodedRows;

inline void noteDecodedRows(const fw::JPEGDecoded& decoded) {
    const auto* info = static_cast<const jpeg_decompress_struct*>(decoded.decompression);
    lastDecodedRows = {int(info->input_iMCU_row), int(info->total_iMCU_rows), decoded.work,
                       decoded.decisions};
}
