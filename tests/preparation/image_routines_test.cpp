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

enum Rule { Larger, Height, Width, None };

// A photo of w0 x h0 asked for at `size` on the rule's side, with a frame 15 wide and its
// shadow or with neither, turned by `degrees`.
struct TurnedFit {
    int w0, h0, size;
    Rule rule;
    bool frame;
    int degrees;

    // The size the photo takes in its web picture; from a photo of `photo` size.
    QSize Photo() const { return PhotoFrom(QSize(w0, h0)); }
    QSize PhotoFrom(const QSize& photo) const {
        MReglagCadre(frame, false, frame, 15);
        return MTaillePhotoTournee(photo.width(), photo.height(), size, rule == Larger, rule == Height,
                                   rule == Width, degrees);
    }
    // The side the rule measures of the web picture a photo of that size turns into.
    int Measured(const QSize& photo) const {
        const QSize turned = MTailleTournee(MTailleCadree(photo, false), degrees);
        return rule == Larger   ? std::max(turned.width(), turned.height())
               : rule == Height ? turned.height()
                                : turned.width();
    }
};

std::ostream& operator<<(std::ostream& out, const TurnedFit& f) {
    return out << f.w0 << "x" << f.h0 << " at " << f.size << " rule " << f.rule << (f.frame ? " framed" : "")
               << " turned " << f.degrees;
}

} // namespace

TEST(ImageRoutines, SizesFollowTheFirstFitRuleAndKeepTheFrameInsideTheLimit) {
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

// The size rule names a side of the turned picture. After a quarter turn the photo's
// width is the picture's height and its height the picture's width; the other side of the
// picture is rounded, where the unturned photo's is cut (666.67 is 666 there).
TEST(ImageRoutines, AQuarterTurnPutsTheSideTheRuleNamesAtTheLimit) {
    const struct {
        TurnedFit fit;
        QSize photo;
    } cases[] = {
        {{4000, 3000, 500, Height, false, 90}, {500, 375}},
        {{4000, 3000, 500, Height, false, -90}, {500, 375}},
        {{3000, 4000, 500, Height, false, 270}, {500, 667}},
        {{4000, 3000, 500, Width, false, 90}, {667, 500}},
        {{3000, 4000, 500, Width, false, 450}, {375, 500}},
        {{4000, 3000, 500, Larger, false, 90}, {500, 375}},
        {{1000, 3000, 500, Larger, false, 270}, {167, 500}},
        {{4000, 3000, 500, Height, false, 180}, {667, 500}},
        {{4000, 3000, 500, Height, false, 0}, {666, 500}},
        {{4000, 3000, 500, Height, false, 360}, {666, 500}},
        // The frame (15) and the shadow (2) turn with the photo: 800 - 32 for the photo.
        {{1600, 1200, 800, Width, true, 90}, {1024, 768}},
        {{1600, 1200, 800, Larger, true, 270}, {768, 576}},
        {{400, 300, 500, Height, false, 90}, {400, 300}}, // never enlarged
        {{4000, 3000, 500, None, false, 90}, {4000, 3000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fit);
        const QSize photo = c.fit.Photo();
        EXPECT_EQ(photo, c.photo);
        EXPECT_EQ(c.fit.PhotoFrom(photo), photo) << "a photo of that size keeps it";
    }
    MReglagCadre(false, false, false, 15);
}

// A slanted turn makes a larger picture: the photo is reduced so that the turned picture,
// frame and shadow included, comes to the limit exactly on the rule's side; a photo whose
// turned picture keeps to the limit, and any photo without a rule, keeps its size.
TEST(ImageRoutines, ASlantedTurnKeepsTheWebPictureWithinTheSizeLimit) {
    const struct {
        TurnedFit fit;
        bool reduced;
    } cases[] = {
        {{1600, 1200, 800, Larger, false, 10}, true},
        {{1600, 1200, 800, Larger, true, -10}, true},
        {{2560, 1600, 800, Larger, false, 10}, true},
        {{1920, 1280, 800, Larger, false, 10}, true},
        {{1200, 1600, 800, Larger, true, 45}, true},
        {{1600, 1200, 800, Height, false, 10}, true},
        {{1600, 1200, 800, Width, true, 20}, true},
        {{12000, 8000, 5, Larger, false, 30}, true},
        {{1600, 1200, 800, None, true, 10}, false},
        {{500, 300, 800, Larger, false, 10}, false}, // within the limit once turned
        {{400, 100, 380, Larger, false, 45}, false}, // its larger side shrinks at 45 degrees
        // Turned whole, wider than the limit, though the photo the unturned rule gives is
        // narrower once turned (730 wide): the turned picture's width is what the rule names.
        {{1600, 1200, 800, Width, true, 80}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fit);
        const QSize photo = c.fit.Photo();
        EXPECT_EQ(c.fit.PhotoFrom(photo), photo) << "a photo of that size keeps it";
        if (!c.reduced) {
            EXPECT_EQ(photo, QSize(c.fit.w0, c.fit.h0));
            continue;
        }
        EXPECT_EQ(c.fit.Measured(photo), c.fit.size < 8 ? kCoteMaxi : c.fit.size);
        EXPECT_NEAR(double(photo.width()) / photo.height(), double(c.fit.w0) / c.fit.h0, 0.01);
    }
    // Whatever the angle, the proportions, the rule and the frame: a photo reduced for its
    // turn comes to the limit exactly, and a photo of that size keeps it.
    for (const QSize full :
         {QSize(2560, 1600), QSize(1920, 1280), QSize(1200, 1600), QSize(3000, 3000), QSize(1600, 300)})
        for (const Rule rule : {Larger, Height, Width})
            for (const bool frame : {false, true})
                for (int degrees = 1; degrees < 360; degrees += 4) {
                    if (degrees % 90 == 0) continue;
                    const TurnedFit fit{full.width(), full.height(), 800, rule, frame, degrees};
                    SCOPED_TRACE(testing::Message() << fit);
                    const QSize photo = fit.Photo();
                    if (photo == full)
                        ASSERT_LE(fit.Measured(photo), 800);
                    else
                        ASSERT_EQ(fit.Measured(photo), 800);
                    ASSERT_EQ(fit.PhotoFrom(photo), photo);
                }
}
