/*
 * Checks the starting colour of a picture, drawing a scaled part of one onto another, and saving
 * and opening a JPEG, with a missing or unreadable file giving no picture.
 */
#include "framework/base/Graphics.h"
#include "framework/base/Picture.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(Picture, NewPicturesAreOpaqueWhite) {
    Picture p(4, 3);
    EXPECT_EQ(p.Width(), 4);
    EXPECT_EQ(p.image().pixel(3, 2), qRgba(255, 255, 255, 255));
}

TEST(Picture, DrawsScaledFromASourceRectangle) {
    Picture src(2, 1);
    src.image().setPixel(0, 0, qRgb(255, 0, 0));
    src.image().setPixel(1, 0, qRgb(0, 0, 255));
    Picture dst(10, 10);
    // The target box comes first, then the source rectangle: column 1, one pixel wide, is
    // stretched over 10 by 10.
    dst.graphics().DrawPicture(src, 0, 0, 10, 10, 1, 0, 1, 1); // only the blue pixel
    EXPECT_EQ(dst.image().pixel(5, 5), qRgb(0, 0, 255));
}

TEST(Picture, JpegRoundTripAndQualityScale) {
    TempRoot root;
    Picture p(16, 16);
    p.image().fill(qRgb(10, 200, 30));
    auto f = root.folder()->Child("out.jpg");
    ASSERT_TRUE(p.SaveAsJPEG(*f, 1024));
    auto back = Picture::Open(*f);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 16);
    EXPECT_EQ(Picture::QtQuality(0), 0);
    // The scale runs to 1024, so half of it, 512, gives Qt's 50; a value beyond the end, such as
    // 5000, stays at 100.
    EXPECT_EQ(Picture::QtQuality(512), 50);
    EXPECT_EQ(Picture::QtQuality(1024), 100);
    EXPECT_EQ(Picture::QtQuality(5000), 100);
    EXPECT_FALSE(Picture::Open(*root.folder()->Child("none.png")));
    root.write("bad.png", "not a picture");
    EXPECT_FALSE(Picture::Open(*root.folder()->Child("bad.png")));
}
