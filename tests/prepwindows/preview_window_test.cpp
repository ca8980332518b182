// The preview window: the picture fitted as the window is resized, and a click closing it.
#include "PrepWindowsFixture.h"
#include "mainwindow/ClChampImage.h"

namespace {
// App().PWPrev is a weak reference and does not keep the window open, so the caller has to hold
// the returned pointer.
std::shared_ptr<WPrev> showPicture(int width, int height) {
    auto p = WPrev::Instance();
    App().PWPrev = p;
    p->ChPrev->MOuvrir(fw::Picture::New(width, height));
    return p;
}
} // namespace

TEST_F(PrepWindowsTest, ThePictureIsFittedAgainAsTheWindowIsResizedAndNeverEnlarged) {
    auto p = showPicture(400, 300);
    EXPECT_EQ(p->Title(), "Prévisualisation");
    EXPECT_EQ(p->FrameKind(), fw::Window::Floating);
    EXPECT_EQ(p->ChPrev->MRecupImageMini()->Width(), 388);
    p->SetSize(64, 64);
    EXPECT_EQ(p->ChPrev->Width(), 48);
    EXPECT_EQ(p->ChPrev->Height(), 49);
    // The 400 by 300 picture keeps its 4:3 shape: 28 wide gives 28 * 3 / 4 = 21 high.
    EXPECT_EQ(p->ChPrev->MRecupImageMini()->Width(), 28);
    EXPECT_EQ(p->ChPrev->MRecupImageMini()->Height(), 21);
    p->SetSize(900, 700);
    // Growing after shrinking shows that the fit starts from the opened picture, not from the 28
    // pixel one.
    EXPECT_EQ(p->ChPrev->MRecupImageMini()->Width(), 400);
    EXPECT_EQ(p->ChPrev->MRecupImageMini()->Height(), 300);
    p->Close();
    // The test still holds p, so the reference is empty because closing cleared it, not because
    // the window was destroyed.
    EXPECT_TRUE(App().PWPrev.expired());
}

TEST_F(PrepWindowsTest, APressAndReleaseOnThePreviewWindowClosesIt) {
    for (QPoint at : {QPoint(3, 3), QPoint(200, 150)}) { // the margin, then the picture itself
        auto p = showPicture(100, 80);
        QWidget* target = p->contentWidget()->childAt(at);
        // childAt gives null where no child lies, as in the margin, and the content widget then
        // takes the click itself.
        if (!target) target = p->contentWidget();
        const QPoint local = target->mapFrom(p->contentWidget(), at);
        QTest::mousePress(target, Qt::LeftButton, {}, local);
        EXPECT_FALSE(p->IsClosed()) << "the press alone does nothing";
        QTest::mouseRelease(target, Qt::LeftButton, {}, local);
        EXPECT_TRUE(p->IsClosed());
        EXPECT_FALSE(App().PWPrev.lock());
    }
}
