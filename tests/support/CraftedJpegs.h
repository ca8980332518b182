#pragma once
// JPEG files made byte by byte whose frame header claims a picture of any size in a few
// bytes: progressive or sequential, grey, 4:2:0, 4:4:4 or CMYK, with as many scans as
// asked, none of them holding data (the decoder reads each as a uniform grey), and cut
// after the first scan where asked.
#include <QByteArray>
#include <QtGlobal>

enum class JpegSampling { Grey, YCbCr420, YCbCr444, CMYK };

struct CraftedJpeg {
    int width = 0, height = 0;
    JpegSampling sampling = JpegSampling::YCbCr420;
    bool progressive = true;
    // Sequential files only: each component in a scan of its own rather than all in one.
    bool scanPerComponent = false;
    int scans = 1;    // each the first one again (progressive) or all components again
    bool cut = false; // ends after the first scan, without its end marker
};

inline int craftedComponents(JpegSampling sampling) {
    return sampling == JpegSampling::Grey ? 1 : sampling == JpegSampling::CMYK ? 4 : 3;
}

inline QByteArray craftedJpeg(const CraftedJpeg& c) {
    QByteArray b;
    const auto marker = [&b](int code) { b.append(char(0xFF)).append(char(code)); };
    const auto be16 = [&b](int v) { b.append(char(v >> 8)).append(char(v & 0xFF)); };
    const int components = craftedComponents(c.sampling);
    marker(0xD8);
    marker(0xDB); // one quantisation table of ones
    be16(67);
    b.append(char(0)).append(QByteArray(64, char(1)));
    marker(c.progressive ? 0xC2 : 0xC0);
    be16(8 + 3 * components);
    b.append(char(8));
    be16(c.height);
    be16(c.width);
    b.append(char(components));
    for (int i = 0; i < components; ++i) {
        const bool luma = i == 0 && c.sampling == JpegSampling::YCbCr420;
        b.append(char(i + 1)).append(char(luma ? 0x22 : 0x11)).append(char(0));
    }
    // A DC and an AC table of one code each: a difference of 0, the end of the block.
    for (int table : {0x00, 0x10}) {
        marker(0xC4);
        be16(2 + 17 + 1);
        b.append(char(table)).append(char(1)).append(QByteArray(15, '\0')).append(char(0));
    }
    const auto scan = [&](int first, int count) {
        marker(0xDA);
        be16(6 + 2 * count);
        b.append(char(count));
        for (int i = first; i < first + count; ++i)
            b.append(char(i + 1)).append(char(0));
        b.append(char(0)).append(char(c.progressive ? 0 : 63)).append(char(0));
    };
    const bool apart = !c.progressive && c.scanPerComponent;
    for (int s = 0; s < c.scans; ++s) {
        if (apart)
            scan(s % components, 1);
        else
            scan(0, components);
        if (c.cut) return b;
    }
    marker(0xD9);
    return b;
}
