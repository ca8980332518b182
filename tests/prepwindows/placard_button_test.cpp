// The drawn button: releases inside and outside, sticky latching, and the look of its
// two states.
#include "PrepWindowsFixture.h"
#include "support/PointerTesting.h"

namespace {
struct ButtonWindow {
    std::shared_ptr<TestWindow> window;
    placardButton* button = nullptr;
    int actions = 0;
};

// The button is 100 by 60 pixels. Pointer positions in these tests are local to it, so its offset
// of 10,10 in the window plays no part.
ButtonWindow openButton(bool sticky = false) {
    ButtonWindow b;
    b.window = OpenTestWindow([&b, sticky](TestWindow& t) {
        t.controls = [&b, sticky](TestWindow& t) {
            b.button = t.Add<placardButton>({.name = "Placard", .at = {10, 10, 100, 60}});
            b.button->caption = "H";
            b.button->textSize = 25;
            b.button->bold = true;
            b.button->isSticky = sticky;
            b.button->Action = [&b] { ++b.actions; };
        };
    });
    return b;
}

// The press is fixed at a point inside the button, which leaves the release position to decide the
// outcome.
void click(placardButton* button, QPoint release) {
    QTest::mousePress(button->widget(), Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseRelease(button->widget(), Qt::LeftButton, {}, release);
}
} // namespace

TEST(PlacardButton, AReleaseOnTheFarEdgeCountsAsInsideAndOneBeyondIsNot) {
    struct Case {
        QPoint release;
        int actions;
    };
    // Both far edges are inclusive: x may run from 0 to 100 and y from 0 to 60, so 100,10 fires
    // the action while 101,10 does not. Each case opens its own window, so the count starts from
    // zero.
    for (Case c :
         {Case{{100, 10}, 1}, Case{{10, 60}, 1}, Case{{-1, 10}, 0}, Case{{101, 10}, 0}, Case{{10, 61}, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.release.x() << "," << c.release.y());
        ButtonWindow b = openButton();
        click(b.button, c.release);
        EXPECT_EQ(b.actions, c.actions);
        // Without isSticky the value stays false even when the action has run.
        EXPECT_FALSE(b.button->value);
        b.window->Close();
    }
}

TEST(PlacardButton, AStickyButtonLatchesOnTheFirstClickAndComesUpOnTheSecond) {
    ButtonWindow b = openButton(true);
    click(b.button, {50, 30});
    EXPECT_TRUE(b.button->value);
    EXPECT_TRUE(b.button->PicDown());
    click(b.button, {50, 30});
    EXPECT_FALSE(b.button->value);
    EXPECT_FALSE(b.button->PicDown());
    // The action runs on the click that latches and on the one that releases, hence two.
    EXPECT_EQ(b.actions, 2);
    // A release outside after a drag out leaves the latch as it was.
    b.button->setValue(true);
    QTest::mousePress(b.button->widget(), Qt::LeftButton, {}, QPoint(5, 10));
    // While the button is held, the look is the opposite of the latch as long as the pointer is
    // inside. At x 150, past the width of 100, it goes back to the latched look.
    MovePointer(b.button->widget(), {50, 30}, Qt::LeftButton);
    EXPECT_FALSE(b.button->PicDown()) << "the pressed look of a latched button is the up state";
    MovePointer(b.button->widget(), {150, 30}, Qt::LeftButton);
    EXPECT_TRUE(b.button->PicDown());
    QTest::mouseRelease(b.button->widget(), Qt::LeftButton, {}, QPoint(150, 30));
    EXPECT_TRUE(b.button->value);
    // Still two: neither setValue nor the release outside ran the action.
    EXPECT_EQ(b.actions, 2);
    b.window->Close();
}

TEST(PlacardButton, ThePressedStateDrawsABlackCaptionWhiteOnePixelDownAndRight) {
    ButtonWindow b = openButton();
    // Taken before the press, because Shown gives the current state; the QImage copy keeps these
    // pixels when the button is drawn again.
    const QImage up = b.button->Shown()->image();
    QTest::mousePress(b.button->widget(), Qt::LeftButton, {}, QPoint(5, 10));
    const QImage down = b.button->Shown()->image();
    EXPECT_EQ(down.pixelColor(20, 20), QColor(136, 136, 136)) << "the grey face";
    EXPECT_EQ(up.pixelColor(20, 20), QColor(255, 255, 255));
    int blackInUp = 0;
    // Stopping at 94 and 54 keeps the shifted pixel, at most 95,55, within the button. A black
    // pixel at 40,20 in the up picture must be white at 41,21 in the down one.
    for (int y = 4; y < 55; ++y)
        for (int x = 4; x < 95; ++x)
            if (up.pixelColor(x, y) == QColor(0, 0, 0)) {
                ++blackInUp;
                EXPECT_EQ(down.pixelColor(x + 1, y + 1), QColor(255, 255, 255)) << x << "," << y;
            }
    // With no black pixel found, the loop would pass without having compared anything.
    EXPECT_GT(blackInUp, 20) << "the caption is drawn";
    // What the canvas shows is the picture composed last.
    EXPECT_EQ(b.button->image().pixelColor(20, 20), QColor(136, 136, 136));
    QTest::mouseRelease(b.button->widget(), Qt::LeftButton, {}, QPoint(5, 10));
    b.window->Close();
}

TEST(PlacardButton, WithoutInvertedColourTheDownCaptionTakesItsOwnColour) {
    ButtonWindow b = openButton();
    b.button->invertTextColor = false;
    b.button->textColorDown = QColor(255, 0, 0);
    // setValue brings the button down without a pointer press, though it is not sticky. Red is
    // neither the face's grey nor the inverted caption's white, so a single red pixel is proof
    // enough.
    b.button->setValue(true);
    EXPECT_TRUE(HasColour(*b.button->Shown(), QColor(255, 0, 0)));
    b.window->Close();
}

// Uses the fixture, unlike the tests above, because it looks at App().PPLacard, which must start
// out empty.
TEST_F(PrepWindowsTest, TheCaptionPictureIsTransparentAroundTheTextAndStoresNoSettings) {
    ButtonWindow b = openButton();
    fw::PicturePtr caption = b.button->GetPicture();
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->image().pixelColor(1, 1).alpha(), 0);
    EXPECT_TRUE(HasColour(*caption, QColor(0, 0, 0)));
    EXPECT_FALSE(App().PPLacard);
    b.window->Close();
}
