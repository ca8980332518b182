/*
 * Checks the life of a Picture through its public calls: made blank, drawn into, saved, opened
 * whole or reduced, and asked which file it still stands for. Files are written under a temporary
 * root belonging to each test, so no test relies on another's output. Failure shows as an empty
 * result, a null picture or an empty size, and the tests assert on a picture before using it where
 * a null would end the run.
 */
#include "framework/imaging/Graphics.h"
#include "framework/imaging/Picture.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(Picture, NewPicturesAreOpaqueWhite) {
    Picture p(4, 3);
    EXPECT_EQ(p.Width(), 4);
    // The last pixel of a 4 by 3 picture, so the white has to reach the far corner.
    EXPECT_EQ(p.image().pixel(3, 2), qRgba(255, 255, 255, 255));
}

TEST(Picture, DrawsScaledFromASourceRectangle) {
    Picture src(2, 1);
    src.image().setPixel(0, 0, qRgb(255, 0, 0));
    src.image().setPixel(1, 0, qRgb(0, 0, 255));
    Picture dst(10, 10);
    dst.graphics().DrawPicture(src, 0, 0, 10, 10, 1, 0, 1, 1); // only the blue pixel
    // Equality is exact, so no red may blend in from the neighbouring source pixel when one pixel
    // is stretched to 10 by 10.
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
    // Qualities run from 0 to 1024 and map onto Qt's 0 to 100: 512 * 100 / 1024 is 50, and 5000 is
    // held at 100.
    EXPECT_EQ(Picture::QtQuality(0), 0);
    EXPECT_EQ(Picture::QtQuality(512), 50);
    EXPECT_EQ(Picture::QtQuality(1024), 100);
    EXPECT_EQ(Picture::QtQuality(5000), 100);
    EXPECT_FALSE(Picture::Open(*root.folder()->Child("none.png")));
    root.write("bad.png", "not a picture");
    EXPECT_FALSE(Picture::Open(*root.folder()->Child("bad.png")));
}

TEST(Picture, NewRefusesSidesBelowOneAndPicturesTooLargeToHold) {
    auto p = Picture::New(3, 2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->image().pixel(2, 1), qRgba(255, 255, 255, 255));
    EXPECT_FALSE(Picture::New(0, 5));
    EXPECT_FALSE(Picture::New(5, -1));
    // The 1.6 billion pixels still fit a 32-bit int, but their bytes, at 4 each, do not.
    EXPECT_FALSE(Picture::New(40000, 40000)) << "6.4 GB";
}

TEST(Picture, OpensStraightAtAReducedSize) {
    TempRoot root;
    // Four quadrants of colour, as JPEG (decoded at a fraction) and as PNG (reduced after).
    QImage quadrants(1600, 1200, QImage::Format_RGB32);
    quadrants.fill(Qt::red);
    // Red stays only at the top left; the loop paints green top right, yellow bottom left and blue
    // bottom right, so a flipped or shifted result shows.
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            if (x >= 800 || y >= 600)
                quadrants.setPixel(
                    x, y, x >= 800 ? (y >= 600 ? qRgb(0, 0, 255) : qRgb(0, 160, 0)) : qRgb(250, 250, 0));
    for (const char* format : {"jpg", "png"}) {
        auto file = root.folder()->Child(QString("q.") + format);
        // With no format named, Qt picks the writer from the file's suffix.
        ASSERT_TRUE(quadrants.save(file->NativePath(), nullptr, 95));
        EXPECT_EQ(Picture::SizeOf(*file), QSize(1600, 1200));
        // An exact quarter, a size that changes the proportions (1600 / 201 is about 8, 1200 / 77
        // about 15.6), and the full size.
        for (QSize size : {QSize(400, 300), QSize(201, 77), QSize(1600, 1200)}) {
            auto p = Picture::Open(*file, size);
            ASSERT_TRUE(p) << format;
            EXPECT_EQ(QSize(p->Width(), p->Height()), size) << format;
            const int w = size.width(), h = size.height();
            // The middle of each quadrant, away from the blended borders: at 201 by 77 the points
            // are x 50 and 150, y 19 and 57, with borders near 100 and 38.
            const struct {
                int x, y;
                QRgb colour;
            } corners[] = {{w / 4, h / 4, qRgb(255, 0, 0)},
                           {3 * w / 4, h / 4, qRgb(0, 160, 0)},
                           {w / 4, 3 * h / 4, qRgb(250, 250, 0)},
                           {3 * w / 4, 3 * h / 4, qRgb(0, 0, 255)}};
            for (const auto& c : corners) {
                const QRgb got = p->image().pixel(c.x, c.y);
                // The margin of 12 levels allows for JPEG's loss.
                EXPECT_NEAR(qRed(got), qRed(c.colour), 12) << format << " " << c.x << "," << c.y;
                EXPECT_NEAR(qGreen(got), qGreen(c.colour), 12) << format << " " << c.x << "," << c.y;
                EXPECT_NEAR(qBlue(got), qBlue(c.colour), 12) << format << " " << c.x << "," << c.y;
            }
        }
    }
    EXPECT_TRUE(Picture::SizeOf(*root.folder()->Child("none.jpg")).isEmpty());
    root.write("bad.jpg", "not a picture");
    EXPECT_TRUE(Picture::SizeOf(*root.folder()->Child("bad.jpg")).isEmpty());
    EXPECT_FALSE(Picture::Open(*root.folder()->Child("bad.jpg"), QSize(10, 10)));
}

TEST(Picture, KnowsItsFileOnlyWhileBothAreAsOpened) {
    TempRoot root;
    auto file = root.folder()->Child("p.png");
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(file->NativePath()));

    EXPECT_EQ(Picture::Open(*file)->SourceFile()->NativePath(), file->NativePath());
    EXPECT_FALSE(Picture::Open(*file, QSize(4, 3))->SourceFile()) << "not the file's picture";
    EXPECT_FALSE(Picture::New(8, 6)->SourceFile());

    auto drawn = Picture::Open(*file);
    drawn->graphics().FillRect(0, 0, 1, 1);
    EXPECT_FALSE(drawn->SourceFile());
    auto masked = Picture::Open(*file);
    // Calling Mask() is enough to part the picture from its file, with nothing drawn.
    masked->Mask();
    EXPECT_FALSE(masked->SourceFile());

    auto kept = Picture::Open(*file);
    // One pixel wider and another colour, so the file differs in more than its time of writing.
    // The kept picture is not touched in between, so the answer has to follow the file's present
    // state.
    QImage other(9, 6, QImage::Format_RGB32);
    other.fill(Qt::red);
    ASSERT_TRUE(other.save(file->NativePath()));
    EXPECT_FALSE(kept->SourceFile()) << "the file changed since";
}

TEST(Picture, AStandInGivesItsFileAndTheWholeSizeUntilDrawnInto) {
    TempRoot root;
    auto file = root.folder()->Child("p.png");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(file->NativePath()));
    EXPECT_FALSE(Picture::TooLarge(*file));

    // The pixels are 8 by 6, while the file and the size given with them describe the 40 by 30
    // picture they stand for.
    auto standIn = Picture::StandIn(Picture::Open(*file, QSize(8, 6)), *file, QSize(40, 30));
    ASSERT_TRUE(standIn && standIn->SourceFile());
    EXPECT_EQ(standIn->SourceFile()->NativePath(), file->NativePath());
    EXPECT_EQ(QSize(standIn->Width(), standIn->Height()), QSize(8, 6));
    EXPECT_EQ(standIn->FullSize(), QSize(40, 30));
    EXPECT_EQ(Picture::Open(*file)->FullSize(), QSize(40, 30)) << "a picture's own size otherwise";
    standIn->graphics().FillRect(0, 0, 1, 1);
    EXPECT_FALSE(standIn->SourceFile());
    // Once drawn into, it stands for nothing but its own pixels, so the full size falls back from
    // 40 by 30 to 8 by 6.
    EXPECT_EQ(standIn->FullSize(), QSize(8, 6));
}
