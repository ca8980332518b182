// The colour profile a photo file carries, read as each format holds it, and the pictures
// rendered from it by the colour engine: a profile damaged, cut, missing a chunk or too
// large is none, and the photo is read as sRGB; a JPEG's chunks are put together by their
// numbers; a CMYK JPEG's inks go through its profile; a picture written as JPEG carries its
// profile.
#include "framework/imaging/Picture.h"
#include "framework/imaging/PictureReduction.h"
#include "framework/imaging/colour/ColourProfile.h"
#include "framework/imaging/colour/ColourProfileCost.h"
#include "framework/imaging/colour/ColourRendering.h"
#include "framework/imaging/jpeg/JPEGReader.h"
#include "framework/imaging/png/PNGReader.h"
#include "support/CMYKPhotos.h"
#include "support/ColourProfiles.h"
#include "support/PictureFixtures.h"
#include "support/TempRoot.h"

#include <QBuffer>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

using namespace colours;

namespace {

QByteArray plainJpegOf(const QImage& image) {
    return encodedPicture(image, "JPEG");
}

fw::JPEGHeader headerOf(const QByteArray& jpeg) {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    return fw::ReadJPEGHeader(buffer);
}

QByteArray pngProfileOf(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    return fw::ReadPNGHeader(buffer).profile;
}

// The profile's tag data overwritten: its header and tag table sound, what they point to
// nothing the engine reads.
QByteArray unreadable(QByteArray profile) {
    const qsizetype data = 132 + 12 * qFromBigEndian<quint32>(profile.constData() + 128);
    profile.replace(data, profile.size() - data, QByteArray(profile.size() - data, '\xEE'));
    return profile;
}

// The number of chunks set to `count` in the `n`-th APP2 segment (from 0) of a JPEG.
QByteArray withCount(QByteArray jpeg, int n, int count) {
    qsizetype at = -1;
    for (int i = 0; i <= n; ++i)
        at = jpeg.indexOf(QByteArray("ICC_PROFILE\0", 12), at + 1);
    jpeg[at + 13] = char(count);
    return jpeg;
}

// A progressive JPEG carrying `profile`, with a segment of another chunk of it before its
// second scan: what comes once the picture has begun is no part of its profile.
QByteArray strayChunkBetweenScans(const QByteArray& profile) {
    const QByteArray file = jpegWithProfile(progressiveJpeg(patches(kPatches, 16)), profile);
    const qsizetype secondScan = file.indexOf("\xFF\xDA", file.indexOf("\xFF\xDA") + 2);
    const QByteArray stray = jpegWithProfile(plainJpegOf(patches(kPatches, 2)), profile);
    const qsizetype at = stray.indexOf("\xFF\xE2");
    const int length = quint8(stray[at + 2]) << 8 | quint8(stray[at + 3]);
    return file.left(secondScan) + stray.mid(at, 2 + length) + file.mid(secondScan);
}

} // namespace

TEST(ColourProfile, AJpegsProfileIsReadWholeFromItsSegmentsByTheirNumbersOrNotAtAll) {
    const QByteArray jpeg = plainJpegOf(patches(kPatches, 16));
    const QByteArray adobe = adobeRGB();
    QByteArray cut = adobe;
    cut.chop(40);
    QByteArray unsigned_ = adobe;
    unsigned_.replace(36, 4, "abcd");
    // Descriptions of that many characters, two bytes each.
    const QByteArray large = adobeRGBDescribedAtLength(1500000),
                     tooLarge = adobeRGBDescribedAtLength(2200000);
    ASSERT_GT(tooLarge.size(), fw::kMaxProfileBytes);
    const struct {
        const char* what;
        QByteArray file;
        QByteArray profile;
    } cases[] = {
        {"one segment", jpegWithProfile(jpeg, adobe), adobe},
        {"three segments", jpegWithProfile(jpeg, adobe, 3), adobe},
        {"two segments in the other order", jpegWithProfile(jpeg, adobe, 2, {2, 1}), adobe},
        {"three segments, the last first", jpegWithProfile(jpeg, adobe, 3, {3, 1, 2}), adobe},
        {"the second of three missing", jpegWithProfile(jpeg, adobe, 3, {1, 3}), {}},
        {"the first twice", jpegWithProfile(jpeg, adobe, 2, {1, 1, 2}), {}},
        {"the first twice in place of the second", jpegWithProfile(jpeg, adobe, 2, {1, 1}), {}},
        {"a number beyond the count", jpegWithProfile(jpeg, adobe, 2, {1, 3}), {}},
        {"the last missing", jpegWithProfile(jpeg, adobe, 3, {1, 2}), {}},
        {"counts that differ", withCount(jpegWithProfile(jpeg, adobe, 2), 1, 3), {}},
        {"a profile cut short", jpegWithProfile(jpeg, cut), {}},
        {"no profile's signature", jpegWithProfile(jpeg, unsigned_), {}},
        {"a profile of 3 MB in 50 segments", jpegWithProfile(jpeg, large, 50), large},
        {"a profile of more than 4 MB in 70 segments", jpegWithProfile(jpeg, tooLarge, 70), {}},
        {"none", jpeg, {}},
        {"a chunk between the scans of a progressive JPEG", strayChunkBetweenScans(adobe), adobe},
    };
    for (const auto& c : cases) {
        const fw::JPEGHeader header = headerOf(c.file);
        EXPECT_EQ(header.size, QSize(48, 32)) << c.what << ": the rest of the header as it was";
        EXPECT_EQ(header.profile, c.profile) << c.what;
    }
}

TEST(ColourProfile, APNGsProfileIsItsICCPChunkInflatedWhenItsChecksumHolds) {
    const QByteArray png = encodedPicture(patches(kPatches, 16), "PNG");
    const QByteArray adobe = adobeRGB();
    QByteArray badSum = pngChunk("iCCP", iccpData(adobe));
    badSum[badSum.size() - 1] = char(badSum[badSum.size() - 1] ^ 1);
    const QByteArray iend = png.right(12);
    const struct {
        const char* what;
        QByteArray file;
        QByteArray profile;
    } cases[] = {
        {"after the header", pngWithProfile(png, adobe), adobe},
        {"its checksum wrong", pngWithChunk(png, badSum), {}},
        {"not deflated", pngWithChunk(png, pngChunk("iCCP", QByteArray("name\0\0", 6) + adobe)), {}},
        {"a name of 80 characters",
         pngWithChunk(png,
                      pngChunk("iCCP", QByteArray(80, 'n') + QByteArray(2, '\0') + qCompress(adobe).mid(4))),
         {}},
        {"after the pixels", png.chopped(12) + pngChunk("iCCP", iccpData(adobe)) + iend, {}},
        {"inflating to 5 MB",
         pngWithChunk(png, pngChunk("iCCP", iccpData(adobe + QByteArray(5 << 20, 0)))),
         {}},
        {"none", png, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pngProfileOf(c.file), c.profile) << c.what;
}

TEST(ColourProfile, APhotoOpensWithTheProfileItsFileCarries) {
    TempRoot root;
    const QImage picture = patches(kPatches, 16);
    const QByteArray adobe = adobeRGB();
    const struct {
        const char* name;
        QByteArray file;
        QByteArray profile;
    } cases[] = {
        {"tagged.jpg", jpegWithProfile(plainJpegOf(picture), adobe, 2), adobe},
        {"tagged.png", pngWithProfile(encodedPicture(picture, "PNG"), adobe), adobe},
        {"cut.jpg", jpegWithProfile(plainJpegOf(picture), adobe, 2, {1}), {}},
        {"plain.jpg", plainJpegOf(picture), {}},
    };
    for (const auto& c : cases) {
        const fw::FolderItem file(root.write(c.name, c.file).toStdString());
        for (const QSize& size : {QSize(), QSize(12, 8)}) {
            const fw::PicturePtr opened =
                size.isEmpty() ? fw::Picture::Open(file) : fw::Picture::Open(file, size);
            ASSERT_TRUE(opened) << c.name;
            EXPECT_EQ(opened->ColourProfile(), c.profile) << c.name;
            // Written as JPEG, it carries its profile; Qt's writer adds none of its own.
            EXPECT_EQ(profileOfJpeg(opened->JPEGBytes()), c.profile) << c.name;
        }
    }
}

TEST(ColourProfile, APictureWrittenAsJpegCarriesItsProfileInAsManySegmentsAsItTakes) {
    const QByteArray large = adobeRGBDescribedAtLength(70000); // 140 KB
    fw::Picture picture(patches(kPatches, 16));
    picture.SetColourProfile(large);
    const QByteArray jpeg = picture.JPEGBytes();
    EXPECT_EQ(jpeg.count(QByteArray("ICC_PROFILE\0", 12)), (large.size() + 65518) / 65519);
    EXPECT_EQ(headerOf(jpeg).profile, large);
    EXPECT_EQ(QImage::fromData(jpeg).size(), QSize(48, 32));
}

namespace {

// Adobe RGB's primaries with curves of gamma 2.2 written as tables of that many entries.
QByteArray tabulatedCurves(int entries) {
    std::vector<cmsUInt16Number> table(size_t(entries), 0);
    for (int i = 0; i < entries; ++i)
        table[size_t(i)] = cmsUInt16Number(65535 * std::pow(i / (entries - 1.0), 2.2) + 0.5);
    static const double primaries[6] = {0.64, 0.33, 0.21, 0.71, 0.15, 0.06};
    return rgbProfile(0.3127, 0.3290, primaries,
                      cmsBuildTabulatedToneCurve16(nullptr, cmsUInt32Number(entries), table.data()));
}

// The profile with its tag `from` named `to` in its tag table.
QByteArray renamedTag(QByteArray profile, const QByteArray& from, const QByteArray& to) {
    const int tags = int(qFromBigEndian<quint32>(profile.constData() + 128));
    for (int i = 0; i < tags; ++i)
        if (profile.mid(132 + 12 * i, 4) == from) profile.replace(132 + 12 * i, 4, to);
    return profile;
}

} // namespace

// What the colour engine would take long to build is refused before it sees it: the photo
// is read as sRGB, as with a damaged profile.
TEST(ColourProfile, AProfileDearerToRenderThanAnyPhotosIsNone) {
    const QByteArray adobe = adobeRGB();
    const struct {
        const char* what;
        QByteArray profile;
        bool kept;
    } cases[] = {
        {"10,000 multi-process elements in 80 KB", chainedElements(10000), false},
        {"3 of them", chainedElements(3), false},
        {"a floating-point table among matrix and curves", renamedTag(adobe, "cprt", "B2D0"), false},
        {"curves of 4096 entries, as screens' profiles write", tabulatedCurves(4096), true},
        {"curves of 30,000 entries", tabulatedCurves(30000), false},
        {"Adobe RGB", adobe, true},
        // A CLUT is held whole in its tag before the engine allocates it.
        {"a lut16 claiming a table of 497 MB in 240 bytes", claimingCLUT("mft2"), false},
        {"a lut8 claiming as much", claimingCLUT("mft1"), false},
        {"an lutAtoB claiming as much", claimingCLUT("mAB "), false},
        {"a printer's table as a lut16", cmyk(2.1), true},
        {"a printer's table as an lutAtoB", cmyk(4.3), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fw::SoundProfile(c.profile), c.kept ? c.profile : QByteArray());
        const QByteArray file = jpegWithProfile(plainJpegOf(patches(kPatches, 16)), c.profile, 2);
        EXPECT_EQ(headerOf(file).profile, c.kept ? c.profile : QByteArray());
    }
}

// An lutAtoB's CLUT has entries of 1 or 2 bytes, which the engine reads, and its curves
// are bounded as a curv tag is.
TEST(ColourProfile, AnLutAtoBsTableAndCurvesAreBoundedAsTheEngineReadsThem) {
    const struct {
        const char* what;
        QByteArray profile;
        bool affordable;
    } cases[] = {
        {"255 points along 3 inputs for 15 outputs at a precision of 0", lutAtoB(255, 15, 0, 0), false},
        {"a table of 1-byte entries", lutAtoB(9, 3, 1, 0), true},
        {"a table of 2-byte entries", lutAtoB(9, 3, 2, 0), true},
        {"a table of 3-byte entries", lutAtoB(2, 3, 3, 0), false},
        {"curves of 16,384 entries", lutAtoB(2, 3, 2, 16384), true},
        {"curves of 16,385 entries", lutAtoB(2, 3, 2, 16385), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fw::AffordableProfile(c.profile), c.affordable);
    }
}

// An RGB profile of matrix and curves that carries an A2B0 table as well is rendered from
// 16-bit samples through the table, as the engine renders it: here a table that agrees with
// the matrix and curves everywhere the tables built from them are checked, but around one
// point inside the cube, where it renders another colour.
TEST(ColourRendering, AProfilesTableRendersItRatherThanItsMatrixAndCurves) {
    // The curves of gamma 2.2, then a grid of 33 points along each channel of linear light
    // into XYZ by the profile's colourants, node (19, 25, 30) pushed towards green.
    const auto made = [](bool tabled) {
        const cmsCIExyY white = {0.3127, 0.3290, 1};
        const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
        cmsToneCurve* curves[3] = {gamma, gamma, gamma};
        cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
        if (tabled) {
            const cmsCIEXYZ* colourants[3] = {
                static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigRedColorantTag)),
                static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigGreenColorantTag)),
                static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigBlueColorantTag))};
            cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 3);
            cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, curves));
            cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 33, 3, 3, nullptr);
            cmsStageSampleCLut16bit(
                grid,
                [](const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) -> cmsInt32Number {
                    const auto* xyz = static_cast<const cmsCIEXYZ* const*>(cargo);
                    const auto at = [](int node) {
                        return cmsUInt16Number(std::lround(node * 65535.0 / 32));
                    };
                    double l[3] = {in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0};
                    if (in[0] == at(19) && in[1] == at(25) && in[2] == at(30))
                        l[0] = 0.05, l[1] = 0.9, l[2] = 0.05;
                    const cmsCIEXYZ value = {xyz[0]->X * l[0] + xyz[1]->X * l[1] + xyz[2]->X * l[2],
                                             xyz[0]->Y * l[0] + xyz[1]->Y * l[1] + xyz[2]->Y * l[2],
                                             xyz[0]->Z * l[0] + xyz[1]->Z * l[1] + xyz[2]->Z * l[2]};
                    cmsFloat2XYZEncoded(out, &value);
                    return 1;
                },
                colourants, 0);
            cmsPipelineInsertStage(pipeline, cmsAT_END, grid);
            cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
            cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
            cmsPipelineFree(pipeline);
        }
        cmsFreeToneCurve(gamma);
        return bytesOf(profile);
    };
    const QByteArray tabled = made(true), plain = made(false);
    ASSERT_EQ(fw::SoundProfile(tabled), tabled);
    // The colour at that node, before the curves.
    QImage node(1, 1, QImage::Format_RGBX64);
    auto* samples = reinterpret_cast<quint16*>(node.scanLine(0));
    const int nodes[3] = {19, 25, 30};
    for (int c = 0; c < 3; ++c)
        samples[c] = quint16(std::lround(65535 * std::pow(nodes[c] / 32.0, 1 / 2.2)));
    samples[3] = 65535;
    const auto rendering = fw::SixteenBitRendering::Of(tabled);
    ASSERT_TRUE(rendering);
    QRgb shown = 0;
    rendering->Render(samples, &shown, 1);
    const QRgb engine = renderedInSRGB16(node, tabled).pixel(0, 0);
    EXPECT_LE(channelDistance(qRgb(qRed(shown), qGreen(shown), qBlue(shown)), engine), 1)
        << std::hex << shown << " " << engine;
    EXPECT_GT(channelDistance(engine, renderedInSRGB16(node, plain).pixel(0, 0)), 20)
        << "the table renders another colour there than the matrix and curves";
}

TEST(ColourRendering, PixelsInAnRGBProfileAreRenderedInSRGBAsTheEngineRendersThem) {
    for (const QByteArray& profile : {adobeRGB(), proPhoto()}) {
        QImage image = patches(kPatches, 4).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        image.setPixel(0, 0, qPremultiply(qRgba(200, 40, 40, 128))); // half transparent
        const QImage rendered = fw::RenderedInSRGB(image, profile);
        ASSERT_EQ(rendered.size(), image.size());
        ASSERT_EQ(rendered.format(), image.format());
        for (int i = 0; i < kPatches.size(); ++i) {
            const QPoint at = patchMiddle(i, image.size(), image.size());
            EXPECT_LE(channelDistance(rendered.pixel(at), renderedInSRGB(kPatches[i], profile)), 1) << i;
        }
        const QRgb half = qUnpremultiply(rendered.pixel(0, 0));
        EXPECT_EQ(qAlpha(half), 128);
        EXPECT_LE(channelDistance(half, renderedInSRGB(qRgb(200, 40, 40), profile)), 3);
        // And back: the colours sRGB holds come back within a level or two.
        const QImage back = fw::RenderedInSRGB(fw::RenderedIn(patches(kPatches, 4), profile), profile);
        for (int i = 0; i < kPatches.size(); ++i) {
            const QPoint at = patchMiddle(i, image.size(), image.size());
            EXPECT_LE(channelDistance(back.pixel(at), kPatches[i]), 2) << i;
        }
    }
}

TEST(ColourRendering, NothingIsRenderedForSRGBsOwnProfileNorForOneThatDoesNotDescribeThePixels) {
    const QImage colours = patches(kPatches, 2);
    const QImage greys = patches({qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(250, 250, 250)}, 2);
    const struct {
        const char* what;
        QByteArray profile;
        QImage image;
    } cases[] = {
        {"sRGB", sRGB(), colours},
        {"none", {}, colours},
        {"a grey profile on colours", grey(1.0), colours},
        {"a CMYK profile", cmyk(), colours},
        {"a profile the engine does not read", unreadable(adobeRGB()), colours},
        {"bytes that are no profile", QByteArray(600, 'x'), colours},
        {"a colour space no list names", QByteArray(adobeRGB()).replace(16, 4, "\xFF\xFF\xFF\xFF"), colours},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(fw::RenderedInSRGB(c.image, c.profile).isNull()) << c.what;
    // A picture may keep an RGB profile the engine reads, and no other.
    for (const auto& c : cases)
        EXPECT_EQ(fw::KeepsRGBProfile(c.profile), c.profile == sRGB()) << c.what;
    EXPECT_TRUE(fw::KeepsRGBProfile(adobeRGB()));
    // A grey profile renders a grey picture: linear greys are lighter in sRGB.
    const QImage rendered = fw::RenderedInSRGB(greys, grey(1.0));
    ASSERT_FALSE(rendered.isNull());
    const QRgb middle = rendered.pixel(patchMiddle(1, greys.size(), greys.size()));
    EXPECT_EQ(qRed(middle), qGreen(middle));
    EXPECT_EQ(qGreen(middle), qBlue(middle));
    EXPECT_NEAR(qRed(middle), 188, 2);
}

// A CMYK JPEG's inks go through its profile where it carries one, and without one show as
// they lie on paper, as the image library converts them; its samples are read inverted
// where its Adobe segment says so, as Adobe's applications write them, as they are
// without it.
TEST(ColourRendering, ACMYKJpegsInksGoThroughItsProfileOrShowAsTheyLieOnPaper) {
    TempRoot root;
    const QByteArray profile = cmyk();
    ASSERT_TRUE(fw::CMYKRendering::Of(profile, true));
    // A printer's table of 2.3 MB is made within what making its rendering is charged.
    const QByteArray printer = cmyk(2.1, 25);
    ASSERT_GT(printer.size(), 2'000'000);
    ASSERT_EQ(fw::SoundProfile(printer), printer);
    EXPECT_TRUE(fw::CMYKRendering::Of(printer, false));
    const struct {
        const char* name;
        QByteArray profile;
        bool adobe;
    } cases[] = {
        {"tagged.jpg", profile, true},
        {"plain.jpg", {}, true},
        {"tagged-without-adobe.jpg", profile, false},
        {"plain-without-adobe.jpg", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fw::FolderItem file(
            root.write(c.name, cmykJpeg(kInkPatches, 16, c.profile, c.adobe)).toStdString());
        ASSERT_EQ(fw::Picture::ProbeFile(file).jpeg.profile, c.profile);
        const fw::PicturePtr opened = fw::Picture::Open(file);
        ASSERT_TRUE(opened);
        EXPECT_TRUE(opened->ColourProfile().isEmpty()) << "its pixels are sRGB";
        EXPECT_LE(patchDistance(opened->image(), shownInks(c.profile)).centre, 3);
    }
}

namespace {

// Rec. 2020's primaries and its curve: a gamma of 1/0.45 with a linear toe of slope 4.5.
QByteArray rec2020() {
    static const double primaries[6] = {0.708, 0.292, 0.170, 0.797, 0.131, 0.046};
    const cmsFloat64Number curve[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
    return rgbProfile(0.3127, 0.3290, primaries, cmsBuildParametricToneCurve(nullptr, 4, curve));
}

} // namespace

// A picture is reduced in 16 bits before it is rendered only where a reduction in its own
// 8-bit levels would put its greys more than 2 levels off: a step of more than 4 of sRGB's
// between two of its levels.
TEST(ColourRendering, APictureIsReducedIn16BitsBeforeItIsRenderedWhereItsShadowsAreSteep) {
    const struct {
        const char* what;
        QByteArray profile;
        bool steep;
    } cases[] = {
        {"linear RGB: its level 1 is sRGB's 13", linearRGB(), true},
        {"a grey of gamma 1.0", grey(1.0), true},
        {"a camera's matrix of gamma 1.0 beyond the PCS's white",
         installedProfile("/usr/share/rawtherapee/iccprofiles/input/sd14-bl15-crop-matrix-gamma-wp10.icm"),
         true},
        {"Rec. 2020: its greys step by 2.5 at most, its red by 4.8", rec2020(), false},
        {"Adobe RGB", adobeRGB(), false},
        {"ProPhoto", proPhoto(), false},
        {"sRGB", sRGB(), false},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.profile.isEmpty()) << c.what << ": rawtherapee-data installs it";
        EXPECT_EQ(fw::RenderedBeforeReducing(c.profile), c.steep) << c.what;
    }
}

// Where Little CMS's optimised transform of 8-bit pixels departs from its exact rendering (a
// camera's matrix beyond the PCS's white turns green cyan, a camera's tables come out up to
// 30 levels off), a picture is rendered as the exact one renders it.
TEST(ColourRendering, APictureIsRenderedAsTheEnginesExactRenderingRendersIt) {
    QImage cube(64, 64, QImage::Format_RGB32); // 16 levels of red, green and blue
    for (int i = 0; i < 4096; ++i)
        cube.setPixel(i % 64, i / 64, qRgb(i / 256 * 17, i / 16 % 16 * 17, i % 16 * 17));
    const QString input = "/usr/share/rawtherapee/iccprofiles/input/";
    const struct {
        const char* what;
        QByteArray profile;
    } cases[] = {
        {"a camera's matrix", installedProfile(input + "sd1_merrill_tungsten8130-CROP-WP10.icm")},
        {"a camera's tables", installedProfile(input + "Canon EOS 40D.icc")},
        {"Adobe RGB", adobeRGB()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.profile.isEmpty()) << "rawtherapee-data installs it";
        const QImage rendered =
            fw::RenderedInSRGB(cube.convertToFormat(QImage::Format_ARGB32_Premultiplied), c.profile);
        ASSERT_FALSE(rendered.isNull());
        const QImage wanted = renderedWhole(cube, c.profile);
        int worst = 0;
        for (int y = 0; y < cube.height(); ++y)
            for (int x = 0; x < cube.width(); ++x)
                worst = std::max(worst, channelDistance(rendered.pixel(x, y), wanted.pixel(x, y)));
        EXPECT_LE(worst, 2);
    }
}

// A reduction keeps what 8 bits would round off: a reduced pixel is the average of the area
// it covers, in 16 bits a sample.
TEST(PictureReduction, AReducedPixelIsTheAverageOfItsAreaIn16Bits) {
    const auto reduce = [](const QImage& image, const QSize& size) {
        std::vector<std::array<quint16, 4>> out;
        fw::ReduceIn16Bits(image, size, [&](int y, const quint16* row) {
            EXPECT_EQ(y, int(out.size()) / size.width());
            for (int x = 0; x < size.width(); ++x)
                out.push_back({row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
        });
        return out;
    };
    // Levels 0 and 1 of red in turn, and a grey of 200: their average, 0.5, is 128.5 of 16 bits.
    QImage alternate(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            alternate.setPixel(x, y, qRgb((x + y) % 2, 200, 255));
    const auto half = reduce(alternate, QSize(1, 1));
    ASSERT_EQ(half.size(), 1u);
    EXPECT_EQ(half[0], (std::array<quint16, 4>{129, 200 * 257, 65535, 65535}));
    // Three columns into two: each reduced pixel covers one whole and half of the middle one.
    QImage three(3, 1, QImage::Format_RGB32);
    for (int x = 0; x < 3; ++x)
        three.setPixel(x, 0, qRgb(90 * x, 0, 0));
    const auto two = reduce(three, QSize(2, 1));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0][0], 30 * 257);
    EXPECT_EQ(two[1][0], 150 * 257);
    // Samples of 16 bits are averaged as they are, the rows down alike.
    QImage deep(2, 3, QImage::Format_RGBX64);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            reinterpret_cast<QRgba64*>(deep.scanLine(y))[x] =
                QRgba64::fromRgba64(quint16(1000 * y + x), 7, 65535, 65535);
    const auto column = reduce(deep, QSize(1, 2));
    ASSERT_EQ(column.size(), 2u);
    EXPECT_EQ(column[0][0], 334); // (0.5 + 1000.5 / 2) / 1.5
    EXPECT_EQ(column[1][0], 1667);
    EXPECT_EQ(column[1][1], 7);
}

// A picture of any format Qt hands over (grey, palette, 24 bits, another byte order, 16-bit
// grey, floating point) is reduced as its colours are: as its copy of 32 bits a pixel, or of
// 16 bits a sample where its samples hold more than 8 bits.
TEST(PictureReduction, APictureOfAnyFormatIsReducedAsItsColoursAre) {
    const auto reduce = [](const QImage& image) {
        std::vector<quint16> out;
        EXPECT_TRUE(fw::ReduceIn16Bits(
            image, QSize(5, 4), [&](int, const quint16* row) { out.insert(out.end(), row, row + 4 * 5); }));
        return out;
    };
    QImage picture = patches(kPatches, 6); // 18 x 12
    picture.setPixel(0, 0, qRgb(1, 2, 3));
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const QImage wide = picture.convertToFormat(QImage::Format_RGBX64);
    const struct {
        const char* what;
        QImage image;
        bool deep;
    } cases[] = {
        {"grey", grey, false},
        {"a palette", picture.convertToFormat(QImage::Format_Indexed8), false},
        {"two colours", picture.convertToFormat(QImage::Format_Mono), false},
        {"24 bits", picture.convertToFormat(QImage::Format_RGB888), false},
        {"red last", picture.convertToFormat(QImage::Format_RGBA8888), false},
        {"16-bit grey", grey.convertToFormat(QImage::Format_Grayscale16), true},
        {"16-bit floating point", wide.convertToFormat(QImage::Format_RGBX16FPx4), true},
        {"10 bits", wide.convertToFormat(QImage::Format_RGB30), true},
    };
    for (const auto& c : cases) {
        const auto reduced = reduce(c.image);
        ASSERT_EQ(reduced.size(), size_t(4 * 5 * 4)) << c.what;
        EXPECT_EQ(reduced,
                  reduce(c.image.convertToFormat(c.deep ? QImage::Format_RGBX64 : QImage::Format_RGB32)))
            << c.what;
    }
}
