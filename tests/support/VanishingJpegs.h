#pragma once
// Grey progressive JPEGs coded by arithmetic whose AC first scans shift their values by
// Al = 1 and decode every coefficient of every block at 32768 or -32768: libjpeg stores a
// first scan's value as (v << Al) in 16 bits, which takes it to 0. Each block then takes
// its decoder 63 x 33 decisions and shows flat grey, from a few hundred bytes however large
// the frame. libjpeg's own encoder writes the data of a picture of 256 x 64 whose every
// AC coefficient is -32768 (at Al = 0, where it codes that value); its frame then tells
// the size asked and its AC scan Al = 1, which its coding does not depend on: the decoder,
// trained by that data, decodes on at those values from the zeros that follow it.
#include "support/CoefficientJpegs.h"

#include <QByteArray>
#include <QtGlobal>

// A DC first scan, then `acScans` copies of the AC first scan of every coefficient with
// Al = 1, each followed by `padding` zero bytes of data (the zeros an arithmetic coder
// leaves out at the end of its data, which its decoder reads as the same).
inline QByteArray vanishingJpeg(int width, int height, int acScans, int padding = 0) {
    const std::vector<jpeg_scan_info> script = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
    const QByteArray written = framedAt(coefficientJpeg(
                                            256, 64, false,
                                            [](int, int, JCOEF* coefficients) {
                                                for (int n = 1; n < DCTSIZE2; ++n)
                                                    coefficients[n] = -32768;
                                            },
                                            script),
                                        width, height);
    // The AC scan: from its header, the second, to the end marker.
    const qsizetype firstScan = written.indexOf("\xFF\xDA");
    const qsizetype acScan = written.indexOf("\xFF\xDA", firstScan + 2);
    const qsizetype end = written.lastIndexOf("\xFF\xD9");
    if (firstScan < 0 || acScan < 0 || end < acScan) return {};
    QByteArray scan = written.mid(acScan, end - acScan);
    scan[9] = char(0x01); // Ah = 0, Al = 1
    scan += QByteArray(padding, '\0');
    QByteArray jpeg = written.left(acScan);
    for (int i = 0; i < acScans; ++i)
        jpeg += scan;
    return jpeg + QByteArray("\xFF\xD9", 2);
}
