// The picture routines: sizes by the fit rules, the frame, border lines and shadow at their
// pixels, and the rotation canvas.
#include "framework/base/Graphics.h"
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

TEST(ImageRoutines, RotationTurnsAboutTheCentreOnTheRightCanvas) {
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
    auto slanted = mRotate(source, 45);
    ASSERT_EQ(sizeOf(slanted), QSize(544, 800));
    EXPECT_EQ(slanted->image().pixelColor(0, 0), QColor(Qt::white)) << "uncovered corners are white";
    EXPECT_EQ(slanted->image().pixelColor(272, 400), QColor(Qt::white)) << "the centre of the white photo";
    EXPECT_FALSE(mRotate(nullptr, 90));
}
