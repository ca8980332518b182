#pragma once
// Colour profiles made at run time by Little CMS itself (Adobe RGB (1998) and ProPhoto from
// their primaries and gammas, sRGB, a grey one, a CMYK one with inks of its own), photos
// carrying them as each format carries a profile, written here byte by byte, and the
// engine's own rendering of a colour through a profile: what a colour-managed viewer shows.
// Link PkgConfig::lcms2 and zlib (the framework's base links both).
#include "support/EncodedPicture.h"
#include "support/PngFiles.h"
#include "support/TiffFixtures.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QRgba64>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <lcms2.h>
#include <vector>
#include <zlib.h>

namespace colours {

// The profile's bytes, the profile closed. The engine writes the moment it was made into
// its header: it is set to one moment, so that a profile made twice is the same bytes.
inline QByteArray bytesOf(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    QByteArray bytes;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(size);
        cmsSaveProfileToMem(profile, bytes.data(), &size);
    }
    if (profile) cmsCloseProfile(profile);
    constexpr int kMadeAt = 24;                           // year, month, day, hours, minutes, seconds
    constexpr quint16 kMoment[6] = {2026, 1, 1, 0, 0, 0}; // each a 16-bit number
    if (bytes.size() >= kMadeAt + int(sizeof kMoment))
        for (int i = 0; i < 6; ++i)
            qToBigEndian<quint16>(kMoment[i], bytes.data() + kMadeAt + 2 * i);
    return bytes;
}

// An RGB profile of that white point, those primaries (x, y) and one curve, which it frees.
inline QByteArray rgbProfile(double whiteX, double whiteY, const double (&xy)[6], cmsToneCurve* curve) {
    const cmsCIExyY white = {whiteX, whiteY, 1.0};
    const cmsCIExyYTRIPLE primaries = {{xy[0], xy[1], 1.0}, {xy[2], xy[3], 1.0}, {xy[4], xy[5], 1.0}};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const QByteArray bytes = bytesOf(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return bytes;
}

// The same of one gamma.
inline QByteArray rgbProfile(double whiteX, double whiteY, const double (&xy)[6], double gamma) {
    return rgbProfile(whiteX, whiteY, xy, cmsBuildGamma(nullptr, gamma));
}

inline QByteArray adobeRGB() {
    static const double primaries[6] = {0.64, 0.33, 0.21, 0.71, 0.15, 0.06};
    return rgbProfile(0.3127, 0.3290, primaries, 563.0 / 256);
}

inline QByteArray proPhoto() {
    static const double primaries[6] = {0.7347, 0.2653, 0.1596, 0.8404, 0.0366, 0.0001};
    return rgbProfile(0.3457, 0.3585, primaries, 1.8);
}

inline QByteArray sRGB() {
    return bytesOf(cmsCreate_sRGBProfile());
}

// sRGB as another maker writes it: its curve as a table of 1024 levels, its primaries
// rounded otherwise. It renders a few colours a level away from lcms's own sRGB.
inline QByteArray sRGBOfAnotherMaker() {
    cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* exact = cmsBuildParametricToneCurve(nullptr, 4, parameters);
    cmsUInt16Number table[1024];
    for (int i = 0; i < 1024; ++i)
        table[i] = cmsEvalToneCurve16(exact, cmsUInt16Number(i * 65535 / 1023));
    cmsToneCurve* curve = cmsBuildTabulatedToneCurve16(nullptr, 1024, table);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.6401, 0.3300, 1.0}, {0.3000, 0.6001, 1.0}, {0.1500, 0.0600, 1.0}};
    const QByteArray bytes = bytesOf(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    cmsFreeToneCurve(exact);
    return bytes;
}

// Adobe RGB with a description of that many bytes: a profile larger than one JPEG segment.
inline QByteArray adobeRGBDescribedAtLength(int length) {
    const QByteArray adobe = adobeRGB();
    cmsHPROFILE profile = cmsOpenProfileFromMem(adobe.constData(), cmsUInt32Number(adobe.size()));
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", QByteArray(length, 'a').constData());
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    return bytesOf(profile);
}

// A grey profile of that gamma, D65 white.
inline QByteArray grey(double gamma) {
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    const QByteArray bytes = bytesOf(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    return bytes;
}

// sRGB as the engine writes it, changed by `edit` (its colourant or curve tags rewritten):
// a profile the engine reads whatever it then says.
template <typename Edit> inline QByteArray editedSRGB(Edit edit) {
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    edit(profile);
    return bytesOf(profile);
}

// Profiles the engine reads that say nothing sound: every colourant black, green the same
// as red, a red curve of gamma 0 (every level of red its brightest).
inline QByteArray zeroColourants() {
    return editedSRGB([](cmsHPROFILE p) {
        const cmsCIEXYZ black = {0, 0, 0};
        for (cmsTagSignature tag : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag})
            cmsWriteTag(p, tag, &black);
    });
}

inline QByteArray greenAsRed() {
    return editedSRGB([](cmsHPROFILE p) {
        const cmsCIEXYZ red = *static_cast<const cmsCIEXYZ*>(cmsReadTag(p, cmsSigRedColorantTag));
        cmsWriteTag(p, cmsSigGreenColorantTag, &red);
    });
}

inline QByteArray redOfGammaZero() {
    return editedSRGB([](cmsHPROFILE p) {
        cmsToneCurve* flat = cmsBuildGamma(nullptr, 0.0);
        cmsWriteTag(p, cmsSigRedTRCTag, flat);
        cmsFreeToneCurve(flat);
    });
}

// An RGB profile of sRGB's primaries whose levels are linear (as scRGB's are): its first
// levels are sRGB's 13, 22, 28, ...
inline QByteArray linearRGB() {
    static const double primaries[6] = {0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
    return rgbProfile(0.3127, 0.3290, primaries, 1.0);
}

// An ICC v4 RGB profile whose device-to-PCS tags D2B0 and D2B1 (the one the engine reads for
// a relative colorimetric rendering) share one list of multi-process elements: `count`
// entries of its position table, each pointing at the same CLUT element of 2 x 2 x 2 points.
// 10,000 of them take 80 KB and hold the engine for seconds to minutes as it builds them.
inline QByteArray chainedElements(quint32 count) {
    QByteArray p(128, '\0');
    const auto be32 = [&p](quint32 v) {
        char b[4];
        qToBigEndian(v, b);
        p.append(b, 4);
    };
    const auto be16 = [&p](quint16 v) { p.append(char(v >> 8)).append(char(v & 0xFF)); };
    qToBigEndian<quint32>(0x04300000, p.data() + 8); // version 4.3
    p.replace(12, 12, "mntrRGB XYZ ");
    p.replace(36, 4, "acsp");
    const quint32 d50[3] = {0xF6D6, 0x10000, 0xD32D}; // the PCS's white, s15.16
    for (int i = 0; i < 3; ++i)
        qToBigEndian(d50[i], p.data() + 68 + 4 * i);
    be32(2);
    const qsizetype table = p.size();
    p.append(24, '\0');
    const qsizetype tag = p.size();
    p.append("mpet", 4), be32(0), be16(3), be16(3), be32(count);
    const qsizetype positions = p.size();
    p.append(qsizetype(count) * 8, '\0');
    const qsizetype element = p.size();
    p.append("clut", 4), be32(0), be16(3), be16(3);
    p.append(QByteArray("\x02\x02\x02", 3) + QByteArray(13, '\0')); // its grid points
    for (int corner = 0; corner < 8; ++corner)
        for (int c = 0; c < 3; ++c) {
            const float value = (corner >> (2 - c)) & 1;
            quint32 bits;
            std::memcpy(&bits, &value, 4);
            be32(bits);
        }
    for (quint32 i = 0; i < count; ++i) {
        qToBigEndian(quint32(element - tag), p.data() + positions + 8 * i);
        qToBigEndian(quint32(p.size() - element), p.data() + positions + 8 * i + 4);
    }
    for (int i = 0; i < 2; ++i) {
        p.replace(table + 12 * i, 4, i == 0 ? "D2B0" : "D2B1");
        qToBigEndian(quint32(tag), p.data() + table + 12 * i + 4);
        qToBigEndian(quint32(p.size() - tag), p.data() + table + 12 * i + 8);
    }
    qToBigEndian(quint32(p.size()), p.data());
    return p;
}

// A profile of `space`, of `inputs` colours, whose A2B0 tag is a table to Lab of `points`
// grid points along each: at each point the Lab of the RGB colour `rgbOf` makes of its levels
// (0 to 1) in the colours of `source`, encoded by `encode`. Of ICC `version`: below 4 a lut16,
// from 4 an lutAtoB, its table between curves where `curves` (each level as it is).
inline QByteArray labTable(double version, cmsProfileClassSignature deviceClass, cmsColorSpaceSignature space,
                           int inputs, int points, cmsHPROFILE source,
                           std::function<void(const double* levels, double* rgb)> rgbOf,
                           void (*encode)(cmsUInt16Number*, const cmsCIELab*), bool curves = false) {
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, version);
    cmsSetDeviceClass(profile, deviceClass);
    cmsSetColorSpace(profile, space);
    cmsSetPCS(profile, cmsSigLabData);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    struct Cargo {
        cmsHTRANSFORM toLab;
        int inputs;
        std::function<void(const double*, double*)> rgbOf;
        void (*encode)(cmsUInt16Number*, const cmsCIELab*);
    } cargo{cmsCreateTransform(source, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0),
            inputs, std::move(rgbOf), encode};
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, cmsUInt32Number(inputs), 3);
    cmsStage* grid =
        cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(points), cmsUInt32Number(inputs), 3, nullptr);
    cmsStageSampleCLut16bit(
        grid,
        [](const cmsUInt16Number in[], cmsUInt16Number out[], void* data) -> cmsInt32Number {
            const Cargo& c = *static_cast<const Cargo*>(data);
            double levels[4], rgb[3];
            for (int i = 0; i < c.inputs; ++i)
                levels[i] = in[i] / 65535.0;
            c.rgbOf(levels, rgb);
            cmsCIELab value;
            cmsDoTransform(c.toLab, rgb, &value, 1);
            c.encode(out, &value);
            return 1;
        },
        &cargo, 0);
    cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, grid);
    if (curves) {
        cmsPipelineInsertStage(pipeline, cmsAT_BEGIN,
                               cmsStageAllocToneCurves(nullptr, cmsUInt32Number(inputs), nullptr));
        cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    }
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(pipeline);
    cmsDeleteTransform(cargo.toLab);
    cmsCloseProfile(lab);
    return bytesOf(profile);
}

// A printer's CMYK profile whose cyan ink is a deep teal and whose black is a warm brown:
// far from the naive reading of the inks. Of ICC version 2 its table is written as a lut16,
// of version 4 as an lutAtoB; of `points` grid points along each ink (9: 39 KB; 25: a
// printer's table of 2.3 MB).
inline QByteArray cmyk(double version = 2.1, int points = 9) {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    const QByteArray bytes = labTable(
        version, cmsSigOutputClass, cmsSigCmykData, 4, points, srgb,
        [](const double* inks, double* rgb) {
            const double c = inks[0], m = inks[1], y = inks[2], k = inks[3];
            rgb[0] = (1 - c) * (1 - 0.3 * m) * (1 - k * 0.85);
            rgb[1] = (1 - 0.6 * c) * (1 - m) * (1 - k * 0.9) * (1 - 0.1 * y);
            rgb[2] = (1 - 0.4 * c) * (1 - 0.2 * m) * (1 - y) * (1 - k);
        },
        cmsFloat2LabEncodedV2);
    cmsCloseProfile(srgb);
    return bytes;
}

// An ICC v4 RGB profile of linear levels on sRGB's primaries (linearRGB's colours) told by
// a table alone: its A2B0 an lutAtoB of `points` grid points along each colour, to Lab.
inline QByteArray linearTable(int points = 17) {
    const QByteArray linearBytes = linearRGB();
    cmsHPROFILE linear = cmsOpenProfileFromMem(linearBytes.constData(), cmsUInt32Number(linearBytes.size()));
    const QByteArray bytes = labTable(
        4.3, cmsSigDisplayClass, cmsSigRgbData, 3, points, linear,
        [](const double* levels, double* rgb) { std::copy(levels, levels + 3, rgb); }, cmsFloat2LabEncoded,
        true);
    cmsCloseProfile(linear);
    return bytes;
}

// A profile of 240 bytes whose A2B0 tag, of that type (a lut8 "mft1", a lut16 "mft2" or an
// lutAtoB "mAB "), claims a CLUT of 3 inputs, 15 outputs and 255 grid points along each,
// 497 MB as the engine holds it, and holds no table at all.
inline QByteArray claimingCLUT(const QByteArray& type) {
    QByteArray p = adobeRGB().left(128);
    qToBigEndian<quint32>(240, p.data());
    p.replace(16, 4, "RGB ").replace(20, 4, "XYZ ");
    char be[4];
    qToBigEndian<quint32>(1, be);
    p.append(be, 4);
    p.append("A2B0", 4);
    qToBigEndian<quint32>(144, be), p.append(be, 4);
    qToBigEndian<quint32>(96, be), p.append(be, 4);
    QByteArray tag(96, '\0');
    tag.replace(0, 4, type);
    tag[8] = 3, tag[9] = 15;
    if (type == "mAB ") {
        qToBigEndian<quint32>(32, tag.data() + 24); // the CLUT's offset
        for (int i = 0; i < 3; ++i)
            tag[32 + i] = char(255);
        tag[48] = 2; // entries of 16 bits
    } else {
        tag[10] = char(255);
        if (type == "mft2") tag[48] = 0, tag[49] = 2, tag[50] = 0, tag[51] = 2; // tables of 2 entries
    }
    return p + tag;
}

// An RGB profile of its header and one A2B0 tag, an lutAtoB of 3 inputs and `outputs`
// outputs: its B curves empty curv tags, its CLUT of `points` grid points along each input
// and entries of `precision` bytes (as many as the table takes, none at a precision beyond 2),
// its A curves curv tags of `curveEntries` entries. At 255 points, 15 outputs and a
// precision of 0: 412 bytes claiming a table of 255^3 x 15 entries.
inline QByteArray lutAtoB(int points, int outputs, int precision, quint32 curveEntries) {
    const auto be32 = [](QByteArray& b, quint32 v) {
        char bytes[4];
        qToBigEndian(v, bytes);
        b.append(bytes, 4);
    };
    const auto curves = [&be32](int count, quint32 entries) {
        QByteArray c;
        for (int i = 0; i < count; ++i) {
            c.append("curv").append(4, '\0');
            be32(c, entries);
            for (quint32 e = 0; e < entries; ++e)
                c.append(char(e * 65535 / std::max(entries - 1, 1u) >> 8))
                    .append(char(e * 65535 / std::max(entries - 1, 1u)));
            c.append((4 - c.size() % 4) % 4, '\0');
        }
        return c;
    };
    const QByteArray bCurves = curves(outputs, 0);
    QByteArray clut(20, '\0');
    for (int i = 0; i < 3; ++i)
        clut[i] = char(points);
    clut[16] = char(precision);
    if (precision == 1 || precision == 2)
        clut.append(QByteArray(points * points * points * outputs * precision, char(0x40)));
    clut.append((4 - clut.size() % 4) % 4, '\0');
    QByteArray tag("mAB ");
    tag.append(4, '\0').append(char(3)).append(char(outputs)).append(2, '\0');
    be32(tag, 32);
    be32(tag, 0);
    be32(tag, 0);
    be32(tag, quint32(32 + bCurves.size()));
    be32(tag, quint32(32 + bCurves.size() + clut.size()));
    tag += bCurves + clut + curves(3, curveEntries);
    QByteArray p = adobeRGB().left(128);
    p.replace(16, 4, "RGB ").replace(20, 4, "XYZ ");
    be32(p, 1);
    p.append("A2B0", 4);
    be32(p, 144);
    be32(p, quint32(tag.size()));
    p += tag;
    qToBigEndian<quint32>(quint32(p.size()), p.data());
    return p;
}

// The bytes of a profile file that a Debian package installs (see scripts/install-deps),
// empty when it is not there.
inline QByteArray installedProfile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the engine renders of an 8-bit colour in `profile` into sRGB, relative colorimetric
// with black-point compensation, each sample evaluated in full precision.
inline QRgb renderedInSRGB(QRgb colour, const QByteArray& profile) {
    cmsHPROFILE from = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(from, TYPE_RGB_8, to, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                         cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOOPTIMIZE);
    const uchar in[3] = {uchar(qRed(colour)), uchar(qGreen(colour)), uchar(qBlue(colour))};
    uchar out[3] = {};
    if (t) cmsDoTransform(t, in, out, 1);
    if (t) cmsDeleteTransform(t);
    cmsCloseProfile(to);
    if (from) cmsCloseProfile(from);
    return qRgb(out[0], out[1], out[2]);
}

// The picture rendered in sRGB by the engine pixel by pixel in full precision: what a
// colour-managed viewer shows of it at its size. A grey profile's pixel is its green.
inline QImage renderedWhole(const QImage& picture, const QByteArray& profile) {
    const bool grey = profile.mid(16, 4) == "GRAY";
    QImage in(picture.size(), grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            uchar* at = in.scanLine(y) + (grey ? x : 3 * x);
            if (grey)
                at[0] = uchar(qGreen(pixel));
            else
                at[0] = uchar(qRed(pixel)), at[1] = uchar(qGreen(pixel)), at[2] = uchar(qBlue(pixel));
        }
    QImage out(in.size(), QImage::Format_RGB888);
    cmsHPROFILE from = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(from, grey ? TYPE_GRAY_8 : TYPE_RGB_8, to, TYPE_RGB_8,
                                         INTENT_RELATIVE_COLORIMETRIC,
                                         cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOOPTIMIZE);
    for (int y = 0; y < in.height(); ++y)
        cmsDoTransform(t, in.constScanLine(y), out.scanLine(y), cmsUInt32Number(in.width()));
    cmsDeleteTransform(t);
    cmsCloseProfile(to);
    cmsCloseProfile(from);
    return out;
}

// The same for the inks of a CMYK pixel, each its amount (255: the most ink).
inline QRgb inksInSRGB(const std::array<uchar, 4>& inks, const QByteArray& profile) {
    cmsHPROFILE from = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(from, TYPE_CMYK_8, to, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                         cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOOPTIMIZE);
    uchar out[3] = {};
    if (t) cmsDoTransform(t, inks.data(), out, 1);
    if (t) cmsDeleteTransform(t);
    cmsCloseProfile(to);
    if (from) cmsCloseProfile(from);
    return qRgb(out[0], out[1], out[2]);
}

// A JPEG file's bytes with the profile in `count` APP2 "ICC_PROFILE" segments numbered in
// their order (as `numbers` says, when given: the chunks' numbers in the order they are
// written), put after the JFIF segment.
inline QByteArray jpegWithProfile(const QByteArray& jpeg, const QByteArray& profile, int count = 1,
                                  QList<int> numbers = {}) {
    if (numbers.isEmpty())
        for (int n = 1; n <= count; ++n)
            numbers << n;
    const qsizetype piece = (profile.size() + count - 1) / count;
    QByteArray segments;
    for (int n : numbers) {
        const QByteArray chunk = profile.mid((n - 1) * piece, piece);
        const int length = 2 + 14 + int(chunk.size());
        segments += QByteArray("\xFF\xE2", 2) + char(length >> 8) + char(length & 0xFF) +
                    QByteArray("ICC_PROFILE\0", 12) + char(n) + char(count) + chunk;
    }
    const qsizetype at = 2 + 2 + (quint8(jpeg[4]) << 8 | quint8(jpeg[5])); // after the JFIF segment
    return jpeg.left(at) + segments + jpeg.mid(at);
}

// The profile of a JPEG's APP2 segments, their chunks joined in the order they come.
inline QByteArray profileOfJpeg(const QByteArray& jpeg) {
    QByteArray profile;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xFF && quint8(jpeg[at + 1]) != 0xDA) {
        const int length = quint8(jpeg[at + 2]) << 8 | quint8(jpeg[at + 3]);
        if (quint8(jpeg[at + 1]) == 0xE2 && jpeg.mid(at + 4, 12) == QByteArray("ICC_PROFILE\0", 12))
            profile += jpeg.mid(at + 18, length - 16);
        at += 2 + length;
    }
    return profile;
}

// An RGB TIFF of 16 bits a sample (little-endian, uncompressed) of the picture `image`
// (QImage::Format_RGBX64), with the profile, when given, in its tag 34675.
inline QByteArray rgb16Tiff(const QImage& image, const QByteArray& profile = {}) {
    QByteArray pixels;
    pixels.reserve(image.width() * image.height() * 6);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgba64*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            for (const quint16 v : {line[x].red(), line[x].green(), line[x].blue()}) {
                char b[2];
                qToLittleEndian<quint16>(v, b);
                pixels.append(b, 2);
            }
    }
    const size_t entries = profile.isEmpty() ? 9 : 10;
    const quint32 bitsAt = tiffDataAt(entries), profileAt = bitsAt + 6,
                  pixelsAt = profileAt + quint32(profile.size());
    std::vector<TiffEntry> directory = {
        {256, kTiffLong, 1, quint32(image.width())},
        {257, kTiffLong, 1, quint32(image.height())},
        {258, kTiffShort, 3, bitsAt},
        {259, kTiffShort, 1, 1},
        {262, kTiffShort, 1, 2}, // RGB
        {273, kTiffLong, 1, pixelsAt},
        {277, kTiffShort, 1, 3},
        {278, kTiffLong, 1, quint32(image.height())},
        {279, kTiffLong, 1, quint32(pixels.size())},
    };
    if (!profile.isEmpty()) directory.push_back({34675, kTiffUndefined, quint32(profile.size()), profileAt});
    return tiffOfDirectory(directory, QByteArray("\x10\0\x10\0\x10\0", 6) + profile + pixels);
}

// What the engine renders of a picture of 16 bits a sample (QImage::Format_RGBX64) in
// `profile` into sRGB, each pixel from its 16 bits, rounded to 8 bits at the end: what a
// colour-managed viewer shows of a 16-bit photo.
inline QImage renderedInSRGB16(const QImage& picture, const QByteArray& profile) {
    cmsHPROFILE from = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(from, TYPE_RGBA_16, to, TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC,
                                         cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOOPTIMIZE);
    QImage out(picture.size(), QImage::Format_RGB32);
    std::vector<quint16> row(size_t(picture.width()) * 3);
    for (int y = 0; t && y < picture.height(); ++y) {
        cmsDoTransform(t, picture.constScanLine(y), row.data(), cmsUInt32Number(picture.width()));
        for (int x = 0; x < picture.width(); ++x)
            out.setPixel(
                x, y,
                qRgb((row[3 * x] + 128) / 257, (row[3 * x + 1] + 128) / 257, (row[3 * x + 2] + 128) / 257));
    }
    if (t) cmsDeleteTransform(t);
    cmsCloseProfile(to);
    if (from) cmsCloseProfile(from);
    return out;
}

// The data of an iCCP chunk: a name, the method and the profile deflated.
inline QByteArray iccpData(const QByteArray& profile) {
    return QByteArray("Adobe RGB (1998)\0\0", 18) + qCompress(profile).mid(4); // zlib's stream
}

// A PNG file's bytes with a chunk (an iCCP one, say) put after its header chunk.
inline QByteArray pngWithChunk(const QByteArray& png, const QByteArray& chunk) {
    const qsizetype at = 8 + 25; // the signature and IHDR
    return png.left(at) + chunk + png.mid(at);
}

inline QByteArray pngWithProfile(const QByteArray& png, const QByteArray& profile) {
    return pngWithChunk(png, pngChunk("iCCP", iccpData(profile)));
}

// A picture of flat patches of these colours, side by side in rows of three, each
// `side` pixels square.
inline QImage patches(const QList<QRgb>& colours, int side) {
    const int rows = int(colours.size() + 2) / 3;
    QImage image(3 * side, rows * side, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int i = 0; i < colours.size(); ++i)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                image.setPixel(i % 3 * side + x, i / 3 * side + y, colours[i]);
    return image;
}

// The middle of patch `i` of such a picture shown at `shown` size.
inline QPoint patchMiddle(int i, const QSize& picture, const QSize& shown) {
    const int side = picture.width() / 3;
    return QPoint((i % 3 * side + side / 2) * shown.width() / picture.width(),
                  (i / 3 * side + side / 2) * shown.height() / picture.height());
}

// Patches where the profiles of wide gamuts differ most from sRGB.
inline const QList<QRgb> kPatches = {qRgb(200, 40, 40),  qRgb(40, 160, 60),   qRgb(40, 60, 200),
                                     qRgb(230, 200, 40), qRgb(128, 128, 128), qRgb(225, 170, 140)};

// The largest difference of a red, green or blue value between two colours.
inline int channelDistance(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace colours
