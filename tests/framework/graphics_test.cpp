// The framework's pixel rules for drawing.
#include "framework/base/Graphics.h"
#include "framework/base/Picture.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {
// Counts the pixels of a colour.
int count(const QImage& img, const QColor& c) {
    // The match is exact, so a blended edge pixel counts neither as black nor as white.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == c;
    return n;
}
} // namespace

TEST(Graphics, NewPicturesAreOpaqueWhite) {
    Picture p(7, 5);
    EXPECT_EQ(count(p.image(), QColor(Qt::white)), 35);
}

TEST(Graphics, RectanglesCoverExactlyTheirSize) {
    struct Case { int w, h, filled, framed; };
    // A frame is one pixel thick, so it covers the area less its inside: 5x3 gives 15 - 3*1 = 12
    // and 10x10 gives 100 - 8*8 = 36. Sizes 1 and 2 have no inside, so both counts agree.
    for (Case c : {Case{1, 1, 1, 1}, Case{2, 2, 4, 4}, Case{5, 3, 15, 12}, Case{10, 10, 100, 36}}) {
        Picture fill(20, 20), frame(20, 20);
        fill.graphics().ForeColor = Qt::black;
        fill.graphics().FillRect(3, 4, c.w, c.h);
        EXPECT_EQ(count(fill.image(), Qt::black), c.filled) << c.w << "x" << c.h;
        frame.graphics().ForeColor = Qt::black;
        frame.graphics().DrawRect(3, 4, c.w, c.h);
        EXPECT_EQ(count(frame.image(), Qt::black), c.framed) << c.w << "x" << c.h;
        // For 5x3 at (3, 4) the last pixel covered is (7, 6), and (8, 7) must stay white.
        EXPECT_EQ(frame.image().pixelColor(3 + c.w - 1, 4 + c.h - 1), QColor(Qt::black));
        EXPECT_EQ(frame.image().pixelColor(3 + c.w, 4 + c.h), QColor(Qt::white));
    }
}

TEST(Graphics, LinesIncludeBothEndsWithoutAntialiasing) {
    Picture p(20, 20);
    p.graphics().ForeColor = Qt::black;
    p.graphics().DrawLine(2, 3, 9, 3);
    p.graphics().DrawLine(5, 5, 5, 5);
    // Columns 2 to 9 with both ends make 8 pixels, and the line that starts and ends at (5, 5)
    // adds 1.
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
    // The starting values lie outside the rows, so if nothing dark is drawn both baseline checks
    // fail.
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
    // A new picture is opaque white, so its alpha is cleared first, leaving one opaque red pixel
    // at x = 1.
    over.image().fill(Qt::transparent);
    over.image().setPixelColor(1, 0, Qt::red);
    base.graphics().DrawPicture(over, 0, 0);
    EXPECT_EQ(base.image().pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(base.image().pixelColor(1, 0), QColor(Qt::red));
}

TEST(Graphics, AnAreaMovesTheOriginAndClips) {
    Picture p(20, 20);
    Graphics cell(p.image(), QRect(10, 10, 5, 5));
    cell.ForeColor = Qt::black;
    // The origin is now pixel (10, 10). Without the clip the rectangle would reach the picture's
    // edges and blacken 10x10 = 100 pixels; the area keeps it to 5x5 = 25.
    cell.FillRect(0, 0, 100, 100);
    EXPECT_EQ(count(p.image(), Qt::black), 25);
    EXPECT_EQ(p.image().pixelColor(10, 10), QColor(Qt::black));
}
