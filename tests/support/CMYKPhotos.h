#pragma once
// Photos of flat patches of printer's inks, as a prepress program writes them: a CMYK TIFF of
// 8 or 16 bits a sample and a CMYK JPEG, with or without a profile (and the JPEG with or
// without Adobe's segment, which says its samples are inverted); and what the image library's
// command line shows of a file, and the colours a viewer shows of the inks, to compare with.
// Patches lie as colours::patches lays them out: in rows of three, each `side` pixels square.
// Link libjpeg and PkgConfig::lcms2.
#include "support/ColourProfiles.h"
#include "support/JpegWriter.h"
#include "support/TiffFixtures.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

using Inks = std::array<uchar, 4>; // cyan, magenta, yellow, black: 255 the most ink

// Inks that tell the readings apart: full cyan, a red, a dark brown, a light one, paper and
// black with some colour.
inline const QList<Inks> kInkPatches = {{255, 0, 0, 0},   {0, 200, 200, 0}, {30, 40, 50, 200},
                                        {20, 60, 90, 10}, {0, 0, 0, 0},     {60, 40, 40, 180}};

// The ink of each sample of a picture of such patches, 0 to 255.
inline uchar inkAt(const QList<Inks>& inks, int side, int x, int y, int c) {
    const int i = y / side * 3 + x / side;
    return i < inks.size() ? inks[i][c] : 0;
}

// A little-endian CMYK TIFF of those patches, one uncompressed strip, `bits` (8 or 16) a
// sample, carrying `profile` in its tag 34675 when one is given.
inline QByteArray cmykTiff(const QList<Inks>& inks, int side, int bits, const QByteArray& profile = {}) {
    const int width = 3 * side, height = int(inks.size() + 2) / 3 * side;
    QByteArray pixels;
    pixels.reserve(width * height * 4 * bits / 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                const uchar ink = inkAt(inks, side, x, y, c);
                if (bits == 16) {
                    char b[2];
                    qToLittleEndian<quint16>(quint16(ink * 257), b);
                    pixels.append(b, 2);
                } else {
                    pixels.append(char(ink));
                }
            }
    const size_t entries = profile.isEmpty() ? 9 : 10;
    const quint32 bitsAt = tiffDataAt(entries), profileAt = bitsAt + 8,
                  pixelsAt = profileAt + quint32(profile.size());
    std::vector<TiffEntry> directory = {
        {256, kTiffLong, 1, quint32(width)},
        {257, kTiffLong, 1, quint32(height)},
        {258, kTiffShort, 4, bitsAt},
        {259, kTiffShort, 1, 1},
        {262, kTiffShort, 1, 5}, // separated: inks
        {273, kTiffLong, 1, pixelsAt},
        {277, kTiffShort, 1, 4},
        {278, kTiffLong, 1, quint32(height)},
        {279, kTiffLong, 1, quint32(pixels.size())},
    };
    if (!profile.isEmpty()) directory.push_back({34675, kTiffUndefined, quint32(profile.size()), profileAt});
    QByteArray data;
    for (int c = 0; c < 4; ++c)
        data.append(char(bits)).append('\0');
    return tiffOfDirectory(directory, data + profile + pixels);
}

// A CMYK JPEG of those patches: its samples inverted with Adobe's segment, as Adobe's
// applications write them, or the inks as they are without it; with the profile, when
// given, in its APP2 segments.
inline QByteArray cmykJpeg(const QList<Inks>& inks, int side, const QByteArray& profile, bool adobe = true) {
    JpegWriter writer;
    jpeg_compress_struct& info = writer.info;
    info.image_width = JDIMENSION(3 * side);
    info.image_height = JDIMENSION(int(inks.size() + 2) / 3 * side);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    info.write_Adobe_marker = adobe;
    jpeg_set_quality(&info, 98, TRUE);
    jpeg_start_compress(&info, TRUE);
    if (!profile.isEmpty())
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(profile.constData()),
                               unsigned(profile.size()));
    std::vector<JSAMPLE> row(info.image_width * 4);
    while (info.next_scanline < info.image_height) {
        for (JDIMENSION x = 0; x < info.image_width; ++x)
            for (int c = 0; c < 4; ++c) {
                const uchar ink = inkAt(inks, side, int(x), int(info.next_scanline), c);
                row[x * 4 + c] = JSAMPLE(adobe ? 255 - ink : ink);
            }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    return writer.Finish();
}

// The picture the image library's command line converts a file of that format into RGB.
inline QImage imageLibraryRGB(const QByteArray& file, const char* format) {
    QProcess gm;
    gm.start("gm", {"convert", QString(format) + ":-", "-colorspace", "RGB", "png:-"});
    gm.write(file);
    gm.closeWriteChannel();
    gm.waitForFinished(30000);
    return QImage::fromData(gm.readAllStandardOutput(), "PNG");
}

// The colours of kInkPatches as viewers show them: through `profile`, as the colour engine
// renders them, or without one as the image library converts them.
inline QList<QRgb> shownInks(const QByteArray& profile) {
    QList<QRgb> colours;
    const QImage library =
        profile.isEmpty() ? imageLibraryRGB(cmykTiff(kInkPatches, 10, 8), "TIFF") : QImage();
    for (int i = 0; i < kInkPatches.size(); ++i)
        colours << (profile.isEmpty() ? library.pixel(colours::patchMiddle(i, library.size(), library.size()))
                                      : colours::inksInSRGB(kInkPatches[i], profile));
    return colours;
}

// How far a picture of kInkPatches, shown at any size, is from those colours: the largest
// difference of a channel at a patch's middle, and the mean one over the middle halves of
// the patches, away from the edges a reduction or a JPEG blurs.
struct PatchDistance {
    int centre = 0;
    double mean = 0;
};
inline PatchDistance patchDistance(const QImage& shown, const QList<QRgb>& wanted) {
    const QSize photo(300, int(wanted.size() + 2) / 3 * 100); // patches of 100, as any side
    PatchDistance distance;
    qint64 sum = 0, samples = 0;
    const int quarter = shown.width() / 12;
    for (int i = 0; i < wanted.size(); ++i) {
        const QPoint middle = colours::patchMiddle(i, photo, shown.size());
        distance.centre = std::max(distance.centre, colours::channelDistance(shown.pixel(middle), wanted[i]));
        for (int y = middle.y() - quarter; y < middle.y() + quarter; ++y)
            for (int x = middle.x() - quarter; x < middle.x() + quarter; ++x) {
                const QRgb p = shown.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(wanted[i])) + std::abs(qGreen(p) - qGreen(wanted[i])) +
                       std::abs(qBlue(p) - qBlue(wanted[i]));
                samples += 3;
            }
    }
    distance.mean = samples ? double(sum) / samples : 0;
    return distance;
}
