#pragma once
// Grey JPEGs written by libjpeg from coefficients given block by block, quantised by ones and
// coded by arithmetic: an encoder's real data for any coefficients, however dear they are to
// decode (values up to the largest an arithmetic coder takes, every coefficient of a block).
#include "support/DamagedJpegs.h"
#include "support/JpegWriter.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <cstdio> // jpeglib.h needs FILE
#include <functional>
#include <iterator>
#include <vector>

#include <jpeglib.h>

// `fill` sets the coefficients (in natural order, the first the block's own value) of the
// block at (`x`, `y`) in blocks, all zero before. Progressive in libjpeg's scans where asked,
// or in the scans of `script` where given (kept until the file is written).
inline QByteArray coefficientJpeg(int width, int height, bool progressive,
                                  const std::function<void(int x, int y, JCOEF* coefficients)>& fill,
                                  const std::vector<jpeg_scan_info>& script = {}) {
    JpegWriter writer;
    jpeg_compress_struct& info = writer.info;
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    info.arith_code = TRUE;
    if (progressive) jpeg_simple_progression(&info);
    if (!script.empty()) {
        info.scan_info = script.data();
        info.num_scans = int(script.size());
    }
    unsigned ones[DCTSIZE2];
    std::fill(std::begin(ones), std::end(ones), 1u);
    jpeg_add_quant_table(&info, 0, ones, 100, TRUE);
    const JDIMENSION across = JDIMENSION(width + 7) / 8, down = JDIMENSION(height + 7) / 8;
    info.comp_info[0].width_in_blocks = across;
    info.comp_info[0].height_in_blocks = down;
    jvirt_barray_ptr blocks[1] = {(*info.mem->request_virt_barray)(reinterpret_cast<j_common_ptr>(&info),
                                                                   JPOOL_IMAGE, TRUE, across, down, 1)};
    jpeg_write_coefficients(&info, blocks);
    for (JDIMENSION y = 0; y < down; ++y) {
        JBLOCKARRAY row =
            (*info.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&info), blocks[0], y, 1, TRUE);
        for (JDIMENSION x = 0; x < across; ++x)
            fill(int(x), int(y), row[0][x]);
    }
    return writer.Finish();
}

// Every block one coefficient, the last of all (in zigzag order as in natural order), at +1
// or -1 as `seed` draws them: under a bit a block, the dearest data there is for its length,
// each block's decoding going over every coefficient.
inline QByteArray lastCoefficientJpeg(int width, int height, quint32 seed = 1) {
    return coefficientJpeg(width, height, false, [seed](int x, int y, JCOEF* coefficients) mutable {
        seed = seed * 1103515245u + 12345u + quint32(x ^ y);
        coefficients[DCTSIZE2 - 1] = (seed >> 16) & 1 ? 1 : -1;
    });
}

// A picture of 256 x 64 whose every coefficient but the first is 4095 or -4095, as `seed`
// draws them: an arithmetic decoder trained by it decodes on every coefficient, at its
// dearest, from the zeros after its data.
inline QByteArray dearestCoefficientsJpeg(bool progressive, quint32 seed = 1) {
    return coefficientJpeg(256, 64, progressive, [seed](int x, int y, JCOEF* coefficients) mutable {
        for (int n = 1; n < DCTSIZE2; ++n) {
            seed = seed * 1103515245u + 12345u;
            coefficients[n] = (seed >> 16) & 1 ? 4095 : -4095;
        }
    });
}

// The file with its frame telling another size: its data, coded for the size it was, then
// ends early.
inline QByteArray framedAt(QByteArray jpeg, int width, int height) {
    const qsizetype frame = jpegFrame(jpeg);
    jpeg[frame + 5] = char(height >> 8), jpeg[frame + 6] = char(height);
    jpeg[frame + 7] = char(width >> 8), jpeg[frame + 8] = char(width);
    return jpeg;
}

// A progressive grey file coded by arithmetic whose first scans' values all vanish in the
// shift by Al that stores them: its data, coded for 8 x 8 blocks (64 x 64 for DC differences, whose
// statistics take longer to settle), trains the decoder to magnitudes of 32768 (each DC
// difference, or each of the 63 AC coefficients of each block), and its frame tells `width` x `height`, whose
// every block after is decoded from the zeros past the data alike. Its scans are `scans` copies of the DC
// scan (`dc`) or of the AC scan, each telling Al = 1: libjpeg stores 32768 << 1 as 0, so the picture is flat
// while each block takes the decoder some 32 decisions (DC) or 2,079 (AC).
inline QByteArray vanishingShiftJpeg(int width, int height, bool dc, int scans) {
    const std::vector<jpeg_scan_info> script = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
    const int trainedSide = dc ? 512 : 64;
    const QByteArray trained = coefficientJpeg(
        trainedSide, trainedSide, true,
        [dc](int x, int y, JCOEF* coefficients) {
            // As the encoder takes them, -32768 is coded as a magnitude of 32768.
            if (dc)
                coefficients[0] = (x + y) % 2 ? JCOEF(-32768) : JCOEF(0);
            else
                std::fill(coefficients + 1, coefficients + DCTSIZE2, JCOEF(-32768));
        },
        script);
    // The file's two scans, each from its header to the next marker that is no part of it.
    const qsizetype first = trained.indexOf("\xFF\xDA"), second = trained.indexOf("\xFF\xDA", first + 2),
                    end = trained.lastIndexOf("\xFF\xD9");
    const auto shifted = [](QByteArray scan) {
        scan[9] = char(0x01); // after the one component: Ss, Se, then Ah = 0, Al = 1
        return scan;
    };
    const QByteArray dcScan = trained.mid(first, second - first), acScan = trained.mid(second, end - second);
    QByteArray file = framedAt(trained.left(first), width, height);
    if (!dc) file += dcScan;
    for (int s = 0; s < scans; ++s)
        file += shifted(dc ? dcScan : acScan);
    return file + "\xFF\xD9";
}

// A progressive grey file coded by arithmetic of `width` x `height` whose blocks are all
// empty: its DC scan, its AC scan 1..63 begun at half its precision (Al = 1), then the
// refinement of 1..63 (Ah = 1, Al = 0) `refinements` times over, as libjpeg's encoder codes
// the first, the others copies of it (the library warns of them, and decodes them). Each
// refinement's decoder looks at every coefficient of each block for the last one not zero
// before deciding anything. 8000 x 8000 refined 41 times: 638 bytes.
inline QByteArray refinedOverJpeg(int width, int height, int refinements) {
    const std::vector<jpeg_scan_info> script = {
        {1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 1}, {1, {0}, 1, 63, 1, 0}};
    const QByteArray coded = coefficientJpeg(
        width, height, true, [](int, int, JCOEF*) {}, script);
    qsizetype refinement = coded.indexOf("\xFF\xDA");
    for (int s = 0; s < 2; ++s)
        refinement = coded.indexOf("\xFF\xDA", refinement + 2);
    const qsizetype end = coded.lastIndexOf("\xFF\xD9");
    QByteArray file = coded.left(end);
    for (int r = 1; r < refinements; ++r)
        file += coded.mid(refinement, end - refinement);
    return file + "\xFF\xD9";
}
