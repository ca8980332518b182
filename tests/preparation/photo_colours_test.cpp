// The colours a photo goes out in, whatever profile its file carries: the web photo and the
// thumbnail are the colour engine's sRGB rendering of the photo through its profile (a CMYK
// photo's inks, as the image library shows them without one); a photo without a profile,
// with sRGB's own or with one that is damaged comes out byte for byte as a photo without a
// profile does, one whose profile's chunks are out of their order as one with them in
// order; the marked copy keeps the photo's colours.
#include "PrepDoubles.h"
#include "metadata/JpegFixtures.h"
#include "preparation/ModulePrepPhoto.h"
#include "preparation/ModulePrepPhoto_Traite.h"
#include "preparation/ModulePrepPhoto_Web.h"
#include "preparation/PreparationSettings.h"
#include "support/CMYKPhotos.h"
#include "support/ColourProfiles.h"
#include "support/EncodedTiffs.h"
#include "support/JpegSegments.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>

using namespace ModulePrepPhoto;
using namespace colours;

namespace {

// Its red, green and blue as a colour-managed viewer shows them: through `profile`, or as
// they are without one. A grey profile's pixel is its green.
QRgb shown(QRgb pixel, const QByteArray& profile) {
    if (profile.isEmpty()) return pixel;
    if (profile.mid(16, 4) != "GRAY") return renderedInSRGB(pixel, profile);
    cmsHPROFILE from = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(from, TYPE_GRAY_8, to, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                         cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOOPTIMIZE);
    const uchar in = uchar(qGreen(pixel));
    uchar out[3] = {};
    cmsDoTransform(t, &in, out, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(to);
    cmsCloseProfile(from);
    return qRgb(out[0], out[1], out[2]);
}

class PhotoColours : public ::testing::Test {
protected:
    TempRoot root;
    std::shared_ptr<FakeOptions> options = std::make_shared<FakeOptions>();
    std::shared_ptr<FakeWatermark> watermark = std::make_shared<FakeWatermark>();
    QString folder = root.path() + "/prepared";

    void SetUp() override {
        // The main window's options as it opens: resize the larger side to 450, quality 95.
        options->values = {{"CheckSansModif", true}, {"RadioLargHaut", true}};
        options->texts = {{"ChTail", "450"}, {"ChTailCadre", "20"}, {"ChRot", "0"}};
        options->sliders = {{"SLQualite", 95}};
    }
    // The photo file's bytes prepared as "Vue" into `folder`; false when not whole.
    bool prepare(const QString& name, const QByteArray& bytes) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        PreparationSettings settings = PreparationSettings::Of(*options, [this] { return watermark; });
        settings.workFolder = folder;
        settings.thumbnailPrefix = "TN-";
        return ModulePrepPhoto::PreparePhoto(root.write("photos/" + name, bytes), "Vue", settings).ready;
    }
    QByteArray made(const QString& file) const { return root.read("prepared/" + file); }
};

} // namespace

TEST_F(PhotoColours, TheWebPhotoAndThumbnailOfATaggedPhotoAreTheEnginesSRGBRenderingOfIt) {
    // 900 x 600: decoded at half its size for a web photo of 450 x 300.
    const QImage picture = patches(kPatches, 300);
    const QByteArray jpeg = encodedPicture(picture, "JPEG");
    const QString iccFile = root.write("adobe.icc", adobeRGB());
    const QString tiff = root.write("photos/adobe.tif", encodedPicture(picture, "TIFF"));
    ASSERT_TRUE(fixtures::exiftoolWrite(tiff, {"-ICC_Profile<=" + iccFile}));
    const struct {
        const char* name;
        QByteArray file, profile;
    } cases[] = {
        {"adobe.jpg", jpegWithProfile(jpeg, adobeRGB()), adobeRGB()},
        {"prophoto.jpg", jpegWithProfile(jpeg, proPhoto(), 3), proPhoto()},
        {"adobe.png", pngWithProfile(encodedPicture(picture, "PNG"), adobeRGB()), adobeRGB()},
        {"adobe.tif", root.read("photos/adobe.tif"), adobeRGB()},
        {"plain.jpg", jpeg, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(prepare(c.name, c.file));
        const QImage source = QImage::fromData(c.file); // its numbers, as they are stored
        const QImage web = QImage::fromData(made("Vue.jpg")),
                     thumbnail = QImage::fromData(made("TN-Vue.jpg"));
        ASSERT_EQ(web.size(), QSize(450, 300));
        ASSERT_EQ(thumbnail.size(), QSize(128, 85));
        for (int i = 0; i < kPatches.size(); ++i) {
            const QRgb wanted = shown(source.pixel(patchMiddle(i, source.size(), source.size())), c.profile);
            EXPECT_LE(channelDistance(web.pixel(patchMiddle(i, source.size(), web.size())), wanted), 10) << i;
            EXPECT_LE(
                channelDistance(thumbnail.pixel(patchMiddle(i, source.size(), thumbnail.size())), wanted), 10)
                << i;
        }
        EXPECT_TRUE(profileOfJpeg(made("Vue.jpg")).isEmpty()) << "sRGB: no profile";
        EXPECT_TRUE(profileOfJpeg(made("TN-Vue.jpg")).isEmpty());
        EXPECT_TRUE(made("ORG_Vue" + QString(c.name).mid(QString(c.name).indexOf('.'))) == c.file)
            << "the copy is the photo's bytes";
    }
    // The red a viewer shows of the Adobe RGB photo is far from its numbers.
    EXPECT_GT(channelDistance(renderedInSRGB(kPatches[0], adobeRGB()), kPatches[0]), 25);
}

TEST_F(PhotoColours, APhotoComesOutByteForByteAsTheFileItsProfileAmountsTo) {
    // Every level of red and green, with blues between: colours a rendering would change.
    QImage picture(512, 256, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x / 2, y, (x * 7 + y * 3) % 256));
    const QByteArray jpeg = encodedPicture(picture, "JPEG"), png = encodedPicture(picture, "PNG");
    const QByteArray greyJpeg = encodedPicture(picture.convertToFormat(QImage::Format_Grayscale8), "JPEG");
    QByteArray cut = adobeRGB();
    cut.chop(40);
    QByteArray unreadable = adobeRGB();
    const qsizetype data = 132 + 12 * qFromBigEndian<quint32>(unreadable.constData() + 128);
    unreadable.replace(data, unreadable.size() - data, QByteArray(unreadable.size() - data, '\xEE'));
    QByteArray badSum = pngChunk("iCCP", iccpData(adobeRGB()));
    badSum[badSum.size() - 1] = char(badSum[badSum.size() - 1] ^ 1);
    const struct {
        const char* what;
        QByteArray plain, tagged; // the file it amounts to, the file
    } cases[] = {
        {"sRGB's profile", jpeg, jpegWithProfile(jpeg, sRGB())},
        {"sRGB's profile in a PNG", png, pngWithProfile(png, sRGB())},
        {"sRGB's profile as another maker writes it", jpeg, jpegWithProfile(jpeg, sRGBOfAnotherMaker())},
        {"a profile cut short", jpeg, jpegWithProfile(jpeg, cut)},
        {"its segments in the other order", jpegWithProfile(jpeg, adobeRGB(), 3),
         jpegWithProfile(jpeg, adobeRGB(), 3, {2, 3, 1})},
        {"a segment missing", jpeg, jpegWithProfile(jpeg, adobeRGB(), 3, {1, 3})},
        {"a profile the engine does not read", jpeg, jpegWithProfile(jpeg, unreadable)},
        {"a printer's CMYK profile", jpeg, jpegWithProfile(jpeg, cmyk())},
        {"a grey profile on colours", jpeg, jpegWithProfile(jpeg, grey(1.0))},
        {"an iCCP chunk whose checksum fails", png, pngWithChunk(png, badSum)},
        // Profiles the engine reads that say nothing sound.
        {"colourants all zero", jpeg, jpegWithProfile(jpeg, zeroColourants())},
        {"green the same as red", jpeg, jpegWithProfile(jpeg, greenAsRed())},
        {"a red curve of gamma 0", jpeg, jpegWithProfile(jpeg, redOfGammaZero())},
        {"a grey curve of gamma 0 on a grey photo", greyJpeg, jpegWithProfile(greyJpeg, grey(0.0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const char* name = c.plain == png ? "photo.png" : "photo.jpg";
        ASSERT_TRUE(prepare(name, c.plain));
        const QByteArray web = made("Vue.jpg"), thumbnail = made("TN-Vue.jpg");
        ASSERT_TRUE(prepare(name, c.tagged));
        EXPECT_TRUE(made("Vue.jpg") == web);
        EXPECT_TRUE(made("TN-Vue.jpg") == thumbnail);
    }
}

// A CMYK photo shows its inks as colours: a TIFF of 8 or 16 bits through its CMYK profile, as
// the colour engine renders the inks, and without one as the image library converts them; a
// JPEG without Adobe's segment nor a profile holds the inks as they are, as such a TIFF does.
TEST_F(PhotoColours, ACMYKPhotosInksShowAsTheirColours) {
    const QByteArray profile = cmyk();
    constexpr int kSide = 100; // a photo of 300 x 200, its web photo as large
    const struct {
        const char* name;
        QByteArray file, profile; // the profile it is shown through
    } cases[] = {
        {"tagged8.tif", cmykTiff(kInkPatches, kSide, 8, profile), profile},
        {"tagged16.tif", cmykTiff(kInkPatches, kSide, 16, profile), profile},
        {"untagged8.tif", cmykTiff(kInkPatches, kSide, 8), {}},
        {"untagged16.tif", cmykTiff(kInkPatches, kSide, 16), {}},
        {"plain-inks.jpg", cmykJpeg(kInkPatches, kSide, {}, false), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QRgb> wanted = shownInks(c.profile);
        ASSERT_TRUE(prepare(c.name, c.file));
        for (const QString file : {"Vue.jpg", "TN-Vue.jpg"}) {
            const QImage shown = QImage::fromData(made(file));
            ASSERT_EQ(shown.width(), file == "Vue.jpg" ? 3 * kSide : 128);
            const PatchDistance distance = patchDistance(shown, wanted);
            EXPECT_LE(distance.centre, 10) << file.toStdString();
            EXPECT_LE(distance.mean, 3.0) << file.toStdString();
        }
    }
    // The profile's inks are far from the library's plain conversion of them.
    EXPECT_GT(channelDistance(shownInks(profile)[0], shownInks({})[0]), 30);
}

// "Copyright" with "Actif sur HD", the photo turned a quarter: the copy carries the photo's
// own profile, so that rendered through it it shows the photo, its mark in the colours it
// was chosen in; no Photoshop thumbnail of the photo as it was, and IFD0's size is that of
// its pixels as the EXIF one is. A profile the copy cannot carry is rendered in sRGB.
TEST_F(PhotoColours, TheMarkedCopyShowsThePhotosColoursThroughWhatItCarries) {
    options->values.insert({{"CheckWatermark", true}, {"CheckWatermarkOnHD", true}, {"CheckRotation", true}});
    options->texts["ChRot"] = "90";
    // A green whose channels are all far from 0, where 8-bit ProPhoto is coarse.
    const QColor green(50, 180, 70);
    watermark->mark = fw::Picture::New(40, 10);
    watermark->mark->image().fill(green);
    watermark->at = QPoint(5, 5);
    const QImage picture = patches(kPatches, 100); // 300 x 200, turned: 200 x 300
    // A black and white photo: one grey sample a pixel.
    const QImage greys = patches({qRgb(40, 40, 40), qRgb(128, 128, 128), qRgb(220, 220, 220)}, 100)
                             .convertToFormat(QImage::Format_Grayscale8);
    const QString thumbnail = root.write("thumb.jpg", encodedPicture(patches(kPatches, 4), "JPEG"));
    const struct {
        const char* what;
        QImage picture;
        QByteArray profile, viewed, carried; // the photo's, what a viewer makes of it, the copy's
    } cases[] = {
        {"Adobe RGB", picture, adobeRGB(), adobeRGB(), adobeRGB()},
        {"ProPhoto", picture, proPhoto(), proPhoto(), proPhoto()},
        {"a grey profile, rendered in sRGB", greys, grey(1.0), grey(1.0), {}},
        {"a damaged profile, taken as sRGB", picture, adobeRGB().left(300), {}, {}},
        {"colourants all zero, taken as sRGB", picture, zeroColourants(), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString photo =
            root.write("photos/p.jpg", jpegWithProfile(encodedPicture(c.picture, "JPEG"), c.profile));
        ASSERT_TRUE(fixtures::exiftoolWrite(
            photo, {"-PhotoshopThumbnail<=" + thumbnail, "-IPTC:Keywords=plage", "-IFD0:ImageWidth=300",
                    "-IFD0:ImageHeight=200", "-ExifImageWidth=300", "-ExifImageHeight=200"}));
        const QByteArray bytes = root.read("photos/p.jpg");
        ASSERT_TRUE(prepare("p.jpg", bytes));
        const QByteArray copy = made("ORG_Vue.jpg");
        EXPECT_EQ(profileOfJpeg(copy), c.carried);
        const QImage source = QImage::fromData(bytes), marked = QImage::fromData(copy);
        ASSERT_EQ(marked.size(), source.size().transposed());
        // Patch i at (x, y) of the photo is at (height - 1 - y, x) once turned clockwise.
        for (int i = 0; i < (c.picture == greys ? 3 : 6); ++i) {
            const QPoint at = patchMiddle(i, source.size(), source.size());
            const QPoint turned(source.height() - 1 - at.y(), at.x());
            EXPECT_LE(
                channelDistance(shown(marked.pixel(turned), c.carried), shown(source.pixel(at), c.viewed)),
                10)
                << i;
        }
        // The mark, 40 x 10 at 5, 5 of the turned photo, shows as chosen.
        EXPECT_LE(channelDistance(shown(marked.pixel(5 + 20, 5 + 5), c.carried), green.rgb()), 10);

        const QString copyPath = root.write("copy.jpg", copy);
        const QJsonObject tags = fixtures::exiftoolRawValues(copyPath);
        EXPECT_FALSE(tags.contains("Photoshop:PhotoshopThumbnail"));
        EXPECT_TRUE(fixtures::exiftoolRawValues(photo).contains("Photoshop:PhotoshopThumbnail"));
        EXPECT_EQ(tags["IPTC:Keywords"].toString(), "plage");
        for (const char* width : {"IFD0:ImageWidth", "ExifIFD:ExifImageWidth"})
            EXPECT_EQ(tags[width].toInt(), marked.width()) << width;
        for (const char* height : {"IFD0:ImageHeight", "ExifIFD:ExifImageHeight"})
            EXPECT_EQ(tags[height].toInt(), marked.height()) << height;
    }
    // Turned by 10 degrees with a frame: the corners the photo leaves show the frame's colour.
    const QColor frame(200, 120, 60);
    PCouleurCadre = frame;
    options->values["CheckCadre"] = true;
    options->texts["ChRot"] = "10";
    ASSERT_TRUE(prepare("p.jpg", jpegWithProfile(encodedPicture(picture, "JPEG"), proPhoto())));
    const QByteArray copy = made("ORG_Vue.jpg");
    EXPECT_LE(channelDistance(shown(QImage::fromData(copy).pixel(1, 1), profileOfJpeg(copy)), frame.rgb()),
              10);
    PCouleurCadre = Qt::white;
}

namespace {

// Every level from 0 to 255 across `width` pixels: grey in the upper half, red rising with
// blue at half of it in the lower half.
QImage ramp(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = x * 255 / (width - 1);
            image.setPixel(x, y, y < height / 2 ? qRgb(v, v, v) : qRgb(v, 0, v / 2));
        }
    return image;
}

// A JPEG of the picture stored turned a quarter anticlockwise, with the orientation tag
// (6) that turns it back upright.
QByteArray turnedJpeg(const QImage& picture) {
    const QByteArray stored = encodedPicture(picture.transformed(QTransform().rotate(-90)), "JPEG");
    return stored.left(2) + exifSegment(6) + stored.mid(2);
}

} // namespace

// Photos in a grey or RGB profile whose levels are linear (a gamma 1.0 grey, scRGB), whose
// first levels are sRGB's 13, 22, 28: their web photo, reduced or not, is the engine's full
// rendering of the photo as decoded, reduced, within 2 levels everywhere but at its edges
// (where a reduction in 16 bits of the profile's levels, the photo's light, and one of
// sRGB's levels part: a blurred edge of red against grey by up to 18 levels).
TEST_F(PhotoColours, TheShadowsOfALinearPhotoComeOutAsTheEngineRendersThemBeforeTheReduction) {
    const QImage wide = ramp(900, 60), grey = ramp(256, 16).convertToFormat(QImage::Format_Grayscale8);
    const QImage wideGrey = wide.convertToFormat(QImage::Format_Grayscale8);
    const struct {
        const char* name;
        QByteArray file, profile;
        bool reduced; // to 450 on its larger side, or at its size
        int within;
    } cases[] = {
        {"grey.png", pngWithProfile(encodedPicture(grey, "PNG"), colours::grey(1.0)), colours::grey(1.0),
         false, 1},
        {"grey.jpg", jpegWithProfile(encodedPicture(wideGrey, "JPEG"), colours::grey(1.0)),
         colours::grey(1.0), true, 2},
        {"linear.png", pngWithProfile(encodedPicture(wide, "PNG"), linearRGB()), linearRGB(), true, 2},
        {"linear.jpg", jpegWithProfile(encodedPicture(wide, "JPEG"), linearRGB()), linearRGB(), true, 2},
        // Stored on its side, as a camera held upright stores it: reduced on its side.
        {"linear-turned.jpg", jpegWithProfile(turnedJpeg(wide), linearRGB()), linearRGB(), true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options->values["CheckSansModif"] = c.reduced;
        const fw::FolderItem file(root.write("photos/" + QString(c.name), c.file).toStdString());
        const fw::PicturePtr decoded = fw::Picture::Open(file); // at its size, as decoded
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->ColourProfile(), c.profile);
        const fw::PicturePtr web = MImageWeb(file, *options, nullptr);
        ASSERT_TRUE(web);
        const QImage wanted =
            renderedWhole(decoded->image(), c.profile)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                .scaled(web->Width(), web->Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ASSERT_EQ(web->Width(), c.reduced ? 450 : decoded->Width());
        int worst = 0;
        for (int y = 2; y < web->Height() - 2; ++y)
            for (int x = 2; x < web->Width() - 2; ++x)
                if (std::abs(2 * y + 1 - web->Height()) > 4) // nor at the edge between the halves
                    worst = std::max(worst, channelDistance(web->image().pixel(x, y), wanted.pixel(x, y)));
        EXPECT_LE(worst, c.within);
    }
}

namespace {

// How far a picture lies from the one wanted, over all its pixels: the mean of each pixel's
// largest channel difference, and the difference 95 pixels in 100 keep within.
struct Departure {
    double mean = 0;
    int p95 = 0;
};

Departure departureOf(const QImage& shown, const QImage& wanted) {
    std::vector<int> d;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            d.push_back(channelDistance(shown.pixel(x, y), wanted.pixel(x, y)));
    if (d.empty()) return {};
    std::sort(d.begin(), d.end());
    double sum = 0;
    for (const int v : d)
        sum += v;
    return {sum / double(d.size()), d[d.size() * 95 / 100]};
}

} // namespace

// A PNG of one byte a pixel, grey or of a palette, which Qt hands over as such, through a
// profile whose shadows are steep (a gamma 1.0 grey, a linear ProPhoto), and its untagged
// twin: reduced, enlarged or at its size, its web photo is the engine's rendering of its
// pixels, brought to that size.
TEST_F(PhotoColours, AGreyOrPalettePNGsWebPhotoIsTheEnginesRenderingOfItsPixels) {
    const QByteArray gray = installedProfile("/usr/share/color/icc/Gray.icc"),
                     proPhotoLinear = installedProfile("/usr/share/color/argyll/ref/ProPhotoLin.icm");
    ASSERT_FALSE(gray.isEmpty()) << "icc-profiles-free installs it";
    ASSERT_FALSE(proPhotoLinear.isEmpty()) << "argyll-ref installs it";
    QImage greys(300, 200, QImage::Format_Grayscale8), palette(300, 200, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table << qRgb(i, 255 - i, i / 2);
    palette.setColorTable(table);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            greys.scanLine(y)[x] = palette.scanLine(y)[x] = uchar(x * 255 / 299);
    const QByteArray greyPng = encodedPicture(greys, "PNG"), palettePng = encodedPicture(palette, "PNG");
    ASSERT_EQ(QImage::fromData(greyPng).format(), QImage::Format_Grayscale8);
    ASSERT_EQ(QImage::fromData(palettePng).format(), QImage::Format_Indexed8);
    const struct {
        const char* name;
        QByteArray file, profile;
    } cases[] = {
        {"grey.png", pngWithProfile(greyPng, gray), gray},
        {"grey-untagged.png", greyPng, {}},
        {"palette.png", pngWithProfile(palettePng, proPhotoLinear), proPhotoLinear},
        {"palette-untagged.png", palettePng, {}},
    };
    for (const auto& c : cases) {
        const fw::FolderItem file(root.write("photos/" + QString(c.name), c.file).toStdString());
        const QImage pixels = QImage::fromData(c.file);
        const QImage rendered = (c.profile.isEmpty() ? pixels : renderedWhole(pixels, c.profile))
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const auto expectRendered = [&](const fw::PicturePtr& picture, const QSize& size) {
            ASSERT_TRUE(picture);
            ASSERT_EQ(picture->image().size(), size);
            const Departure d = departureOf(
                picture->image(), rendered.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            EXPECT_LE(d.mean, 2.0);
            EXPECT_LE(d.p95, 6);
        };
        for (const QSize& size : {QSize(200, 133), QSize(300, 200)}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.width()));
            options->values["CheckSansModif"] = size.width() != 300;
            options->texts["ChTail"] = QString::number(size.width());
            expectRendered(MImageWeb(file, *options, nullptr), size);
        }
        // No web photo is larger than its photo; a picture opened larger is enlarged.
        SCOPED_TRACE(std::string(c.name) + " enlarged");
        expectRendered(fw::Picture::OpenInSRGB(file, QSize(450, 300), fw::Picture::ProbeFile(file)),
                       QSize(450, 300));
    }
}

namespace {

const QString kRawTherapee = "/usr/share/rawtherapee/iccprofiles/input/";

} // namespace

// Cameras' own profiles of matrix and curves, whose white lies beyond the PCS's and whose
// primaries mix far more than a screen's, render soundly: their web photo, at the photo's
// own size, is what the engine renders of it at the middles of its patches (saturated ones
// among them) and of the steps of a ramp. (Five of them were once set aside, judged on their numbers before
// the rendering clips them.)
TEST_F(PhotoColours, ACamerasOwnProfileRendersAsTheEngineRendersIt) {
    options->values["CheckSansModif"] = false; // at its own size
    QList<QRgb> colours = kPatches;
    for (const int v : {0, 8, 24, 48, 96, 160, 224, 255})
        colours << qRgb(v, v, v); // a ramp
    // Saturated colours, which Little CMS's optimised 8-bit transform of some of these
    // profiles renders far off (green as cyan).
    colours << qRgb(255, 0, 0) << qRgb(0, 255, 0) << qRgb(0, 0, 255) << qRgb(0, 255, 255) << qRgb(255, 0, 255)
            << qRgb(255, 255, 0);
    const QImage picture = patches(colours, 24);
    const QByteArray jpeg = encodedPicture(picture, "JPEG");
    for (const char* name :
         {"sd14-bl15-crop-matrix-gamma-wp10.icm", "sd1_merrill_sunny8161-crop-wp10.icm",
          "sd1_merrill_sunny8161-crop-wp11.icm", "sd1_merrill_tungsten8130-CROP-WP10.icm",
          "sd1_merrill_tungsten8130-CROP-WP11.icm",
          // Their siblings, which were rendered already.
          "sd14-bl15-crop-matrix-gamma-wp11.icm", "sd14-bl15-crop-matrix-gamma-wp12.icm",
          "sd1_merrill_cloudy8140-CROP-WP10.icm", "sd1_merrill_cloudy8140-CROP-WP11.icm"}) {
        SCOPED_TRACE(name);
        const QByteArray profile = installedProfile(kRawTherapee + name);
        ASSERT_FALSE(profile.isEmpty()) << "rawtherapee-data installs it";
        const fw::FolderItem file(
            root.write("photos/camera.jpg", jpegWithProfile(jpeg, profile)).toStdString());
        const fw::PicturePtr web = MImageWeb(file, *options, nullptr);
        ASSERT_TRUE(web);
        ASSERT_EQ(web->Width(), picture.width());
        const QImage decoded = QImage::fromData(jpeg); // its numbers, as they are stored
        int worst = 0, sum = 0;
        for (int i = 0; i < colours.size(); ++i) {
            const QPoint at = patchMiddle(i, picture.size(), picture.size());
            const int d = channelDistance(web->image().pixel(at), renderedInSRGB(decoded.pixel(at), profile));
            worst = std::max(worst, d), sum += d;
        }
        EXPECT_LE(worst, 6);
        EXPECT_LE(double(sum) / colours.size(), 2.0);
    }
}

namespace {

// A picture of 16 bits a sample whose levels change slowly across it: deep shadows of red
// and green rising from 0 to 1/16 of the way to white, a blue falling to them, in every row.
QImage deepShadows(int width, int height) {
    QImage image(width, height, QImage::Format_RGBX64);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const quint16 v = quint16(x * 4096 / (width - 1));
            reinterpret_cast<QRgba64*>(image.scanLine(y))[x] =
                QRgba64::fromRgba64(v, quint16(v / 2 + y * 8), quint16(4096 - v), 65535);
        }
    return image;
}

} // namespace

// A photo of 16 bits a sample is rendered from its 16 bits: a linear profile's deepest
// shadows come out in sRGB's every level, not its steps of 13, 22, 28; without a profile,
// each sample is rounded to 8 bits. The web photo, reduced, is what the engine renders of
// the photo's 16 bits at each place, away from its edges.
TEST_F(PhotoColours, APhotoOf16BitsIsRenderedFromThem) {
    const QImage picture = deepShadows(600, 60);
    const QByteArray proPhotoLinear = installedProfile("/usr/share/color/argyll/ref/ProPhotoLin.icm"),
                     scRGB = installedProfile("/usr/share/color/icc/ghostscript/scrgb.icc");
    ASSERT_FALSE(proPhotoLinear.isEmpty()) << "argyll-ref installs it";
    ASSERT_FALSE(scRGB.isEmpty()) << "libgs-common installs it";
    const struct {
        const char* name;
        QByteArray file, profile;
    } cases[] = {
        {"prophoto-linear.tif", rgb16Tiff(picture, proPhotoLinear), proPhotoLinear},
        {"scrgb.tif", rgb16Tiff(picture, scRGB), scRGB},
        {"untagged.tif", rgb16Tiff(picture), {}},
        {"linear.png", pngWithProfile(encodedPicture(picture, "PNG"), linearRGB()), linearRGB()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fw::FolderItem file(root.write("photos/" + QString(c.name), c.file).toStdString());
        const fw::PicturePtr web = MImageWeb(file, *options, nullptr);
        ASSERT_TRUE(web);
        ASSERT_EQ(web->image().size(), QSize(450, 45));
        // Each sample rounded, where there is no profile.
        const QImage shown = c.profile.isEmpty() ? picture.convertToFormat(QImage::Format_RGB32)
                                                 : renderedInSRGB16(picture, c.profile);
        int worst = 0;
        for (int y = 2; y < web->Height() - 2; ++y)
            for (int x = 2; x < web->Width() - 2; ++x) {
                const QRgb wanted = shown.pixel((2 * x + 1) * 600 / 900, y * 60 / 45);
                worst = std::max(worst, channelDistance(web->image().pixel(x, y), wanted));
            }
        EXPECT_LE(worst, 3);
        // Whole, each sample is rounded, not cut down (which puts one in 20 a level low).
        if (c.profile.isEmpty())
            EXPECT_EQ(fw::Picture::Open(file)->image().convertToFormat(QImage::Format_RGB32), shown);
    }
}

// A smooth photo in each encoding raw converters and editors write TIFFs in, of 8 and 16 bits
// (uncompressed, LZW and Deflate with the predictor, Deflate in tiles, CMYK LZW), prepared at
// its own size at the best quality: its web photo is GraphicsMagick's picture of the TIFF, but
// for what JPEG's coding changes.
TEST_F(PhotoColours, TheWebPhotoOfATiffOfEachEncodingIsTheImageLibrarysPictureOfIt) {
    QImage picture(240, 180, QImage::Format_RGBX64);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const double u = double(x) / picture.width(), v = double(y) / picture.height();
            const auto level = [](double f) { return quint16(std::clamp(f, 0.0, 1.0) * 65535 + 0.5); };
            picture.setPixelColor(x, y, QColor::fromRgba64(level(0.5 + 0.4 * std::sin(6 * u + 2 * v)),
                                                           level(0.2 + 0.7 * v * u), level(0.8 - 0.6 * u * (1 - v))));
        }
    options->texts["ChTail"] = "240";
    options->sliders["SLQualite"] = 100;
    const struct {
        const char* name;
        int photometric, compression, predictor;
        QSize tile;
    } encodings[] = {
        {"uncompressed", PHOTOMETRIC_RGB, COMPRESSION_NONE, PREDICTOR_NONE, {}},
        {"LZW with the predictor", PHOTOMETRIC_RGB, COMPRESSION_LZW, PREDICTOR_HORIZONTAL, {}},
        {"Deflate in tiles", PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, PREDICTOR_HORIZONTAL, {256, 256}},
        {"Deflate with the predictor", PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, PREDICTOR_HORIZONTAL, {}},
        {"CMYK LZW", PHOTOMETRIC_SEPARATED, COMPRESSION_LZW, PREDICTOR_NONE, {}},
    };
    for (const auto& e : encodings)
        for (const int bits : {8, 16}) {
            SCOPED_TRACE(std::string(e.name) + ", " + std::to_string(bits) + " bits");
            TiffEncoding encoding{e.name};
            encoding.bits = bits, encoding.photometric = e.photometric, encoding.compression = e.compression;
            encoding.predictor = e.predictor, encoding.tile = e.tile;
            const QByteArray tiff = encodedTiff(picture, encoding);
            ASSERT_TRUE(prepare("smooth.tif", tiff));
            const QImage web = QImage::fromData(made("Vue.jpg"));
            const QImage shown = imageLibraryRGB(tiff, "TIFF");
            ASSERT_EQ(web.size(), picture.size());
            ASSERT_EQ(shown.size(), picture.size());
            std::vector<int> differences;
            for (int y = 0; y < web.height(); ++y)
                for (int x = 0; x < web.width(); ++x) {
                    const QRgb a = web.pixel(x, y), b = shown.pixel(x, y);
                    for (const int d :
                         {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))})
                        differences.push_back(d);
                }
            std::sort(differences.begin(), differences.end());
            const double mean = std::accumulate(differences.begin(), differences.end(), 0.0) / differences.size();
            EXPECT_LE(mean, 1.0);
            EXPECT_LE(differences[differences.size() * 95 / 100], 3);
        }
}
