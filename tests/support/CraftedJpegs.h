#pragma once
// JPEG files made byte by byte whose frame header claims a picture of any size in a few
// bytes: progressive or sequential, Huffman or arithmetic coded, grey, 4:2:0, 4:4:4, luma
// at 4 x 4 or CMYK, with as many scans as asked, with restart markers expected or not, cut
// after the first scan where asked. Their scans hold no data (the decoder meets the next
// marker at once) unless they are coded: then each codes a flat grey, one or two bits a
// block, and decodes without a warning.
#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <vector>

// YCbCr4x4: the luma sampled 4 x 4, each colour 1 x 1, so that a scan of a colour goes over
// an eighteenth of the picture's blocks.
enum class JpegSampling { Grey, YCbCr420, YCbCr444, YCbCr4x4, CMYK };

struct CraftedJpeg {
    int width = 0, height = 0;
    JpegSampling sampling = JpegSampling::YCbCr420;
    bool progressive = true;
    // Sequential files only: each component in a scan of its own rather than all in one.
    bool scanPerComponent = false;
    // Progressive: the first coefficient of every component, then each other coefficient
    // of one component after the other (the components of fewest blocks first), begun at
    // half its precision and refined; past what that makes, the first scan again.
    // Sequential: all components again, or each in turn.
    int scans = 1;
    bool cut = false; // ends after the first scan, without its end marker
    bool coded = false;
    bool arithmetic = false;
    int restartInterval = 0; // in groups of blocks; a scan without data then lacks every marker
};

inline int craftedComponents(JpegSampling sampling) {
    return sampling == JpegSampling::Grey ? 1 : sampling == JpegSampling::CMYK ? 4 : 3;
}

inline QByteArray craftedJpeg(const CraftedJpeg& c) {
    QByteArray b;
    const auto marker = [&b](int code) { b.append(char(0xFF)).append(char(code)); };
    const auto be16 = [&b](int v) { b.append(char(v >> 8)).append(char(v & 0xFF)); };
    const int components = craftedComponents(c.sampling);
    const auto factor = [&c](int component) {
        if (component > 0) return 1;
        return c.sampling == JpegSampling::YCbCr420 ? 2 : c.sampling == JpegSampling::YCbCr4x4 ? 4 : 1;
    };
    const int maxFactor = factor(0);
    const auto ceilDiv = [](qint64 a, qint64 b) { return (a + b - 1) / b; };
    // The blocks a scan of these components goes over, in groups where several.
    const auto blocksOf = [&](const std::vector<int>& scanned) {
        if (scanned.size() == 1) {
            const int f = factor(scanned[0]);
            return ceilDiv(qint64(c.width) * f, 8 * maxFactor) * ceilDiv(qint64(c.height) * f, 8 * maxFactor);
        }
        qint64 perGroup = 0;
        for (int component : scanned)
            perGroup += factor(component) * factor(component);
        return ceilDiv(c.width, 8 * maxFactor) * ceilDiv(c.height, 8 * maxFactor) * perGroup;
    };

    marker(0xD8);
    marker(0xDB); // one quantisation table of ones
    be16(67);
    b.append(char(0)).append(QByteArray(64, char(1)));
    marker(c.arithmetic ? (c.progressive ? 0xCA : 0xC9) : (c.progressive ? 0xC2 : 0xC0));
    be16(8 + 3 * components);
    b.append(char(8));
    be16(c.height);
    be16(c.width);
    b.append(char(components));
    for (int i = 0; i < components; ++i)
        b.append(char(i + 1)).append(char(factor(i) * 0x11)).append(char(0));
    if (!c.arithmetic) {
        // A DC and an AC table of one code each, a bit 0: a difference of 0, the end of
        // the block.
        for (int table : {0x00, 0x10}) {
            marker(0xC4);
            be16(2 + 17 + 1);
            b.append(char(table)).append(char(1)).append(QByteArray(15, '\0')).append(char(0));
        }
    }
    if (c.restartInterval > 0) {
        marker(0xDD);
        be16(4);
        be16(c.restartInterval);
    }

    struct Scan {
        std::vector<int> components;
        int start, end, high, low;
    };
    std::vector<Scan> plan;
    std::vector<int> all(size_t(components), 0);
    for (int i = 0; i < components; ++i)
        all[size_t(i)] = i;
    if (c.progressive) {
        // Every component's first coefficient together where a group of them fits in a
        // scan (ten blocks), else apart.
        qint64 group = 0;
        for (int i : all)
            group += factor(i) * factor(i);
        if (group <= 10)
            plan.push_back({all, 0, 0, 0, 0});
        else
            for (int i : all)
                plan.push_back({{i}, 0, 0, 0, 0});
        std::vector<int> order = all;
        std::stable_sort(order.begin(), order.end(), [&](int a, int z) { return factor(a) < factor(z); });
        for (int i : order)
            for (int k = 1; k <= 63; ++k) {
                plan.push_back({{i}, k, k, 0, 1});
                plan.push_back({{i}, k, k, 1, 0});
            }
    }
    const auto scanOf = [&](int s) -> Scan {
        if (c.progressive) return s < int(plan.size()) ? plan[size_t(s)] : Scan{all, 0, 0, 0, 0};
        if (c.scanPerComponent) return {{s % components}, 0, 63, 0, 0};
        return {all, 0, 63, 0, 0};
    };
    for (int s = 0; s < c.scans; ++s) {
        const Scan scan = scanOf(s);
        marker(0xDA);
        be16(6 + 2 * int(scan.components.size()));
        b.append(char(scan.components.size()));
        for (int i : scan.components)
            b.append(char(i + 1)).append(char(0));
        b.append(char(scan.start)).append(char(scan.end)).append(char(scan.high << 4 | scan.low));
        if (c.coded) {
            // Each block a bit 0 (a sequential block two: its difference, its end), the
            // last byte filled with ones.
            const qint64 bits = blocksOf(scan.components) * (c.progressive ? 1 : 2);
            b.append(QByteArray(int(bits / 8), '\0'));
            if (bits % 8) b.append(char(0xFF >> (bits % 8)));
        }
        if (c.cut) return b;
    }
    marker(0xD9);
    return b;
}
