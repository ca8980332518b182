// The picture routines: sizes by the fit rules, the frame, border lines and shadow at their
// pixels, and the rotation: its canvas, its corners and the size a turned picture keeps to.
#include "framework/imaging/Graphics.h"
#include "preparation/ModulePrepPhoto.h"
#include "preparation/ModulePrepPhoto_Image.h"

#include <gtest/gtest.h>

using namespace ModulePrepPhoto;

namespace {

fw::PicturePtr blackPicture(int w, int h) {
    auto p = fw::Picture::New(w, h);
    p->image().fill(Qt::black);
    return p;
}

QSize sizeOf(const fw::PicturePtr& p) {
    return p ? QSize(p->Width(), p->Height()) : QSize();
}

} // namespace

TEST(ImageRoutines, SizesFollowTheFirstFitRuleAndKeepTheFrameInsideTheLimit) {
    enum Rule { Larger, Height, Width, None };
    struct Case {
        int w0, h0, size;
        Rule rule;
        bool frame, shadow;
        int frameWidth;
        bool thumbnail;
        QSize expected;
    };
    const Case cases[] = {
        {3000, 2000, 800, Larger, true, true, 15, false, {800, 544}}, // photo 768 x 512 inside
        {3000, 2000, 800, Larger, false, false, 15, false, {800, 533}},
        {2000, 3000, 800, Larger, false, false, 15, false, {533, 800}},
        {3000, 2000, 800, Height, false, false, 15, false, {1200, 800}},
        {2000, 3000, 800, Width, false, false, 15, false, {800, 1200}},
        {640, 480, 800, Larger, true, true, 15, false, {672, 512}}, // never enlarged
        {640, 480, 800, None, true, false, 15, false, {670, 510}},  // no rule: framed all the same
        {12000, 60, 7, Larger, false, false, 0, false, {9999, 49}}, // below 8: no limit but 9999
        {100, 50, 8, Larger, false, false, 0, false, {8, 4}},
        {3000, 2000, 800, Larger, true, true, 15, true, {800, 533}}, // a thumbnail has no frame
        {640, 480, 800, Larger, true, true, 0, false, {642, 482}},   // frame width 0: shadow only
        {640, 480, 800, Larger, true, false, -5, false, {640, 480}}, // a negative width counts as 0
        {640, 480, 20, Larger, true, true, 15, false, {36, 36}},     // the frame uses the limit up
    };
    for (const Case& c : cases) {
        MReglagCadre(c.frame, false, c.shadow, c.frameWidth);
        auto result = MTraitImage(blackPicture(c.w0, c.h0), c.size, c.rule == Larger, c.rule == Height,
                                  c.rule == Width, c.thumbnail);
        EXPECT_EQ(sizeOf(result), c.expected)
            << c.w0 << "x" << c.h0 << " at " << c.size << " rule " << c.rule;
    }
    EXPECT_FALSE(MTraitImage(nullptr, 800, true, false, false, false));
    MReglagCadre(true, false, false, 2000000000);
    EXPECT_FALSE(MTraitImage(blackPicture(10, 10), 800, true, false, false, false)) << "too large to make";
}

TEST(ImageRoutines, FrameBorderLinesAndShadowSitAtTheirPixels) {
    PCouleurCadre = QColor(0x80, 0, 0);
    MReglagCadre(true, true, true, 15);
    auto source = blackPicture(640, 480);
    auto p = MTraitImage(source, 800, true, false, false, false);
    ASSERT_EQ(sizeOf(p), QSize(672, 512));
    const QColor frame(0x80, 0, 0), outer(0xBB, 0xBB, 0xBB), inner(0xEE, 0xEE, 0xEE),
        shadow1(0xD8, 0xD8, 0xD8), shadow2(0xE9, 0xE9, 0xE9), white(Qt::white), black(Qt::black);
    const struct {
        int x, y;
        QColor colour;
    } pixels[] = {
        {0, 0, outer},   {669, 509, outer},   {669, 100, outer},   {5, 5, frame},     {660, 500, frame},
        {14, 14, inner}, {655, 494, inner},   {14, 300, inner},    {15, 15, black},   {654, 494, black},
        {670, 0, white}, {670, 1, shadow1},   {670, 510, shadow1}, {1, 510, shadow1}, {0, 510, white},
        {671, 2, white}, {671, 3, shadow2},   {671, 511, shadow2}, {3, 511, shadow2}, {2, 511, white},
        {671, 0, white}, {300, 511, shadow2}, {300, 510, shadow1},
    };
    for (const auto& px : pixels)
        EXPECT_EQ(p->image().pixelColor(px.x, px.y), px.colour) << px.x << "," << px.y;
    EXPECT_EQ(source->image().pixelColor(0, 0), black) << "the source is not changed";
    PCouleurCadre = QColor(255, 255, 255);
}

TEST(ImageRoutines, QuarterTurnsExchangeTheSidesAndMoveWholePixels) {
    auto source = fw::Picture::New(800, 544);
    source->graphics().ForeColor = Qt::red;
    source->graphics().FillRect(0, 0, 10, 10); // marks the top-left corner
    struct Case {
        int degrees;
        QSize canvas;
        QPoint marked; // where the top-left corner's mark lands, turning clockwise
    };
    const Case cases[] = {
        {0, {800, 544}, {0, 0}},     {90, {544, 800}, {543, 0}},  {180, {800, 544}, {799, 543}},
        {270, {544, 800}, {0, 799}}, {-90, {544, 800}, {0, 799}}, {360, {800, 544}, {0, 0}},
        {450, {544, 800}, {543, 0}},
    };
    for (const Case& c : cases) {
        auto turned = mRotate(source, c.degrees);
        ASSERT_EQ(sizeOf(turned), c.canvas) << c.degrees;
        EXPECT_EQ(turned->image().pixelColor(c.marked), QColor(Qt::red)) << c.degrees;
    }
    EXPECT_FALSE(mRotate(nullptr, 90));
}

// Any other angle keeps the whole photo, upright sides kept, on its bounding box rounded up
// to whole pixels: the corners are the frame's colour, or white without a frame; an angle
// is its turn from 0 to 359 degrees.
TEST(ImageRoutines, ASlantedTurnKeepsTheWholePictureOnItsBoundingBox) {
    const QColor frame(40, 90, 160);
    PCouleurCadre = frame;
    auto source = blackPicture(800, 544);
    source->graphics().ForeColor = Qt::red;
    source->graphics().FillRect(20, 20, 12, 12); // near the top-left corner
    const auto redPixels = [](const QImage& image) {
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 60;
        return red;
    };
    struct Case {
        int degrees;
        QSize canvas;
        bool framed;   // a frame 15 wide is drawn
        QColor corner; // what fills the uncovered corners
    };
    const Case cases[] = {
        {10, {883, 675}, false, Qt::white},  {-10, {883, 675}, false, Qt::white},
        {370, {883, 675}, false, Qt::white}, {45, {951, 951}, false, Qt::white},
        {10, {883, 675}, true, frame},       {135, {951, 951}, true, frame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << (c.framed ? " framed" : ""));
        MReglagCadre(c.framed, false, false, 15);
        auto turned = mRotate(source, c.degrees);
        ASSERT_EQ(sizeOf(turned), c.canvas);
        ASSERT_EQ(MTailleTournee(QSize(800, 544), c.degrees), c.canvas);
        const QImage image = turned->image();
        for (const QPoint corner : {QPoint(0, 0), QPoint(c.canvas.width() - 1, c.canvas.height() - 1)})
            EXPECT_EQ(image.pixelColor(corner), c.corner);
        EXPECT_EQ(image.pixelColor(c.canvas.width() / 2, c.canvas.height() / 2), QColor(Qt::black));
        EXPECT_NEAR(redPixels(image), 144, 30) << "the mark near the corner is still there, whole";
    }
    // An angle and its turn from 0 to 359 give the same pixels.
    MReglagCadre(false, false, false, 15);
    EXPECT_EQ(mRotate(source, -10)->image(), mRotate(source, 350)->image());
    EXPECT_EQ(mRotate(source, 370)->image(), mRotate(source, 10)->image());
    EXPECT_NE(mRotate(source, 10)->image(), mRotate(source, 350)->image());
    MReglagCadre(true, false, false, 0);
    EXPECT_EQ(mRotate(source, 10)->image().pixelColor(0, 0), QColor(Qt::white)) << "a frame 0 wide is none";
    PCouleurCadre = QColor(255, 255, 255);
}

// A slanted turn makes a larger picture: the photo is reduced so that the turned picture,
// frame and shadow included, comes to the limit exactly on the rule's side; quarter turns,
// and no rule, leave its size as it was.
TEST(ImageRoutines, ASlantedTurnKeepsTheWebPictureWithinTheSizeLimit) {
    enum Rule { Larger, Height, Width, None };
    struct Case {
        int w0, h0, size;
        Rule rule;
        bool frame;
        int degrees;
        bool reduced; // further than without the turn
    };
    const Case cases[] = {
        {1600, 1200, 800, Larger, false, 10, true}, {1600, 1200, 800, Larger, true, -10, true},
        {2560, 1600, 800, Larger, false, 10, true}, {1920, 1280, 800, Larger, false, 10, true},
        {1200, 1600, 800, Larger, true, 45, true},  {1600, 1200, 800, Height, false, 10, true},
        {1600, 1200, 800, Width, true, 20, true},   {12000, 8000, 5, Larger, false, 30, true},
        {1600, 1200, 800, Larger, true, 90, false}, {1600, 1200, 800, None, true, 10, false},
        {500, 300, 800, Larger, false, 10, false}, // within the limit once turned
        {1600, 1200, 800, Width, true, 80, false}, // narrower turned than the limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w0 << "x" << c.h0 << " at " << c.size << " rule " << c.rule
                                        << " turned " << c.degrees);
        MReglagCadre(c.frame, false, c.frame, 15);
        const bool larger = c.rule == Larger, height = c.rule == Height, width = c.rule == Width;
        const QSize plain = MTaillePhoto(c.w0, c.h0, c.size, larger, height, width, false);
        const QSize photo = MTaillePhotoTournee(c.w0, c.h0, c.size, larger, height, width, c.degrees);
        EXPECT_EQ(
            MTaillePhotoTournee(photo.width(), photo.height(), c.size, larger, height, width, c.degrees),
            photo)
            << "a photo of that size keeps it";
        const QSize turned = MTailleTournee(MTailleCadree(photo, false), c.degrees);
        const int limit = c.size < 8 ? kCoteMaxi : c.size;
        const int measured = larger   ? std::max(turned.width(), turned.height())
                             : height ? turned.height()
                                      : turned.width();
        if (!c.reduced) {
            EXPECT_EQ(photo, plain);
            continue;
        }
        EXPECT_EQ(measured, limit);
        EXPECT_NEAR(double(photo.width()) / photo.height(), double(c.w0) / c.h0, 0.01);
    }
    // Whatever the angle, the proportions, the rule and the frame: a photo reduced for its
    // turn comes to the limit exactly, one that keeps its size keeps to it, and a photo of
    // that size keeps it.
    for (const QSize full : {QSize(2560, 1600), QSize(1920, 1280), QSize(1200, 1600), QSize(3000, 3000)})
        for (const Rule rule : {Larger, Height, Width})
            for (const bool frame : {false, true})
                for (int degrees = 1; degrees < 360; degrees += 4) {
                    if (degrees % 90 == 0) continue;
                    SCOPED_TRACE(testing::Message()
                                 << full.width() << "x" << full.height() << " rule " << rule
                                 << (frame ? " framed" : "") << " turned " << degrees);
                    MReglagCadre(frame, false, frame, 15);
                    const bool larger = rule == Larger, height = rule == Height, width = rule == Width;
                    const QSize photo =
                        MTaillePhotoTournee(full.width(), full.height(), 800, larger, height, width, degrees);
                    const QSize turned = MTailleTournee(MTailleCadree(photo, false), degrees);
                    const int measured = larger   ? std::max(turned.width(), turned.height())
                                         : height ? turned.height()
                                                  : turned.width();
                    const QSize plain =
                        MTaillePhoto(full.width(), full.height(), 800, larger, height, width, false);
                    if (photo == plain)
                        ASSERT_LE(measured, 800);
                    else
                        ASSERT_EQ(measured, 800);
                    ASSERT_EQ(MTaillePhotoTournee(photo.width(), photo.height(), 800, larger, height, width,
                                                  degrees),
                              photo);
                }
}
