// The framework's pixel rules for drawing.
#include "framework/imaging/Graphics.h"
#include "framework/imaging/Picture.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {
// Counts the pixels of a colour.
int count(const QImage& img, const QColor& c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}
} // namespace

TEST(Graphics, NewPicturesAreOpaqueWhite) {
    Picture p(7, 5);
    EXPECT_EQ(count(p.image(), QColor(Qt::white)), 35);
}

TEST(Graphics, RectanglesCoverExactlyTheirSize) {
    struct Case {
        int w, h, filled, framed;
    };
    // A frame is one pixel thick and lies inside the size: 5 x 3 leaves 3 x 1 bare, so 15 - 3 =
    // 12, and 10 x 10 leaves 8 x 8, so 100 - 64 = 36. At 1 x 1 and 2 x 2 there is no inside, and
    // both counts agree.
    for (Case c : {Case{1, 1, 1, 1}, Case{2, 2, 4, 4}, Case{5, 3, 15, 12}, Case{10, 10, 100, 36}}) {
        Picture fill(20, 20), frame(20, 20);
        fill.graphics().ForeColor = Qt::black;
        fill.graphics().FillRect(3, 4, c.w, c.h);
        EXPECT_EQ(count(fill.image(), Qt::black), c.filled) << c.w << "x" << c.h;
        frame.graphics().ForeColor = Qt::black;
        frame.graphics().DrawRect(3, 4, c.w, c.h);
        EXPECT_EQ(count(frame.image(), Qt::black), c.framed) << c.w << "x" << c.h;
        // The far corner belongs to the frame and the pixel diagonally past it does not: for 5 x 3
        // these are (7, 6) and (8, 7). A plain QPainter::drawRect of the same size would reach one
        // pixel further each way.
        EXPECT_EQ(frame.image().pixelColor(3 + c.w - 1, 4 + c.h - 1), QColor(Qt::black));
        EXPECT_EQ(frame.image().pixelColor(3 + c.w, 4 + c.h), QColor(Qt::white));
    }
}

TEST(Graphics, LinesIncludeBothEndsWithoutAntialiasing) {
    Picture p(20, 20);
    p.graphics().ForeColor = Qt::black;
    p.graphics().DrawLine(2, 3, 9, 3);
    p.graphics().DrawLine(5, 5, 5, 5);
    // Columns 2 to 9 give 8 pixels, and the line whose ends are the same point gives 1 more.
    EXPECT_EQ(count(p.image(), Qt::black), 9);
    EXPECT_EQ(p.image().pixelColor(9, 3), QColor(Qt::black));
    Picture d(20, 20);
    d.graphics().ForeColor = Qt::black;
    d.graphics().DrawLine(0, 0, 10, 10);
    EXPECT_EQ(count(d.image(), Qt::black), 11);
    EXPECT_EQ(count(d.image(), Qt::white) + 11, 400) << "no antialiased grey pixels";
}

TEST(Graphics, TextStandsOnItsBaselineAndSizesArePixels) {
    Picture p(100, 40);
    Graphics& g = p.graphics();
    g.TextSize = 20;
    EXPECT_GE(g.TextHeight(), 20);
    EXPECT_LE(g.TextHeight(), 30);
    g.ForeColor = Qt::black;
    g.DrawString("Hg", 5, 25);
    // Both start outside the rows 0 to 39, so if no dark pixel is found the two checks after the
    // loop fail instead of passing on nothing.
    int lowest = -1, highest = 100;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if (qGray(p.image().pixel(x, y)) < 128) {
                lowest = std::max(lowest, y);
                highest = std::min(highest, y);
            }
    EXPECT_LT(highest, 25) << "capitals stand above the baseline";
    EXPECT_GT(lowest, 25) << "the descender of g goes below it";
    EXPECT_GT(g.StringWidth("Hg"), g.StringWidth("H"));
}

TEST(Graphics, PicturesAreDrawnWithTheirAlpha) {
    Picture base(4, 1);
    Picture over(4, 1);
    // Qt::transparent is black with an alpha of 0, so drawing that ignored alpha would blacken
    // pixel 0 of the white base.
    over.image().fill(Qt::transparent);
    over.image().setPixelColor(1, 0, Qt::red);
    base.graphics().DrawPicture(over, 0, 0);
    EXPECT_EQ(base.image().pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(base.image().pixelColor(1, 0), QColor(Qt::red));
}

TEST(Graphics, APicturesMaskHidesWhereWhiteAndShowsWhereBlack) {
    Picture over(3, 1);
    over.image().fill(Qt::red);
    EXPECT_FALSE(over.HasMask());
    Graphics& m = over.Mask().graphics();
    EXPECT_EQ(over.Mask().image().pixelColor(2, 0), QColor(Qt::black)) << "a new mask shows everything";
    m.ForeColor = Qt::white;
    m.FillRect(0, 0, 1, 1);
    // Pixel 1 keeps the new mask's black, so the three pixels try hidden, shown and half shown.
    // Red at about half strength over white keeps red at 255 and brings green to about 255 * 128 /
    // 255 = 128.
    m.ForeColor = QColor(128, 128, 128);
    m.FillRect(2, 0, 1, 1);
    Picture base(3, 1);
    base.graphics().DrawPicture(over, 0, 0);
    EXPECT_EQ(base.image().pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(base.image().pixelColor(1, 0), QColor(Qt::red));
    const QColor half = base.image().pixelColor(2, 0);
    EXPECT_EQ(half.red(), 255);
    EXPECT_NEAR(half.green(), 128, 2);
    EXPECT_EQ(over.image().pixelColor(0, 0), QColor(Qt::red)) << "the picture itself is unchanged";
}

TEST(Graphics, AnAreaMovesTheOriginAndClips) {
    Picture p(20, 20);
    Graphics cell(p.image(), QRect(10, 10, 5, 5));
    cell.ForeColor = Qt::black;
    // The origin is now (10, 10) of the picture, and the 100 x 100 asked for is cut to the area's
    // 5 x 5 = 25 pixels.
    cell.FillRect(0, 0, 100, 100);
    EXPECT_EQ(count(p.image(), Qt::black), 25);
    EXPECT_EQ(p.image().pixelColor(10, 10), QColor(Qt::black));
}

TEST(Graphics, AReductionAveragesThePixelsItJoins) {
    Picture checker(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.image().setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    Picture small(8, 8);
    // Each small pixel joins an 8 x 8 block, 32 black and 32 white, whose mean is 127.5. Picking
    // single pixels would give 0 or 255 instead.
    small.graphics().DrawPicture(checker, 0, 0, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_NEAR(qGray(small.image().pixel(x, y)), 128, 8) << x << "," << y;
}

TEST(Graphics, APictureTurnsClockwiseAboutItsCentre) {
    // Left half red, right half blue, 4 by 2; turned, it lands centred on the canvas.
    Picture source(4, 2);
    source.graphics().ForeColor = Qt::red;
    source.graphics().FillRect(0, 0, 2, 2);
    source.graphics().ForeColor = Qt::blue;
    source.graphics().FillRect(2, 0, 2, 2);
    struct Case {
        double degrees;
        int w, h;
        QPoint red, blue;
    };
    // Quarter turns swap the canvas to 2 x 4, which the turned picture fills exactly. At 90
    // degrees the red left half becomes the top two rows; at 270 it becomes the bottom two.
    const Case cases[] = {
        {90, 2, 4, {0, 0}, {1, 3}}, // the right-hand side goes down
        {180, 4, 2, {3, 1}, {0, 0}},
        {270, 2, 4, {1, 3}, {0, 0}},
        {90 * 57.2957795 / 57.2958, 2, 4, {1, 1}, {0, 2}}, // a hair off a quarter turn: clean pixels too
        {-270, 2, 4, {0, 0}, {1, 3}},
    };
    for (const Case& c : cases) {
        Picture canvas(c.w, c.h);
        canvas.graphics().DrawPictureRotated(source, c.degrees * M_PI / 180, c.w / 2.0, c.h / 2.0);
        EXPECT_EQ(canvas.image().pixelColor(c.red), QColor(Qt::red)) << c.degrees;
        EXPECT_EQ(canvas.image().pixelColor(c.blue), QColor(Qt::blue)) << c.degrees;
        // The red half is 2 x 2, so a blurred edge or a shift by part of a pixel would leave fewer
        // than 4 pure red pixels.
        EXPECT_EQ(count(canvas.image(), Qt::red), 4) << c.degrees;
    }
}
