// The source list's painting, read back from a grabbed image of the real list: the
// selection bar's colours by focus, activity and style, the ground below the last row,
// and the bubble of a closed row.
#include "SourceListFixture.h"

#include "framework/TextControls.h"

namespace {
// Grabs the viewport as an image, then compares single pixels with expected colours or counts
// those that differ from the ground colour. A test changes the list first and grabs afterwards,
// since an image shows only the state at the moment it was taken. The painting also updates
// NewItemsBubbleWidth, so a grab has to stand between a changed count and a read of that width.
struct SourceListDrawing : SourceListFixture {
    fw::TextField* other = nullptr;

    void SetUp() override {
        SourceListFixture::SetUp();
        other = win->Add<fw::TextField>({.name = "Other", .at = {0, 250, 100, 22}});
    }
    QImage grab() const { return viewport()->grab().toImage(); }
    // The pixels of a visible row's right end, where its bubble stands, that show
    // something else than the ground.
    int marksAtTheRightEnd(const QImage& img, int row) const {
        // The strip below runs over 40 columns, right - 45 to right - 6, and leaves out the row's
        // first and last pixel lines. A selected row would be counted as marks too, because its
        // bar differs from the ground, so the count only makes sense for unselected rows.
        const QRect r = cellRect(row);
        int n = 0;
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            for (int x = r.right() - 45; x < r.right() - 5; ++x)
                n += img.pixelColor(x, y) != QColor(209, 215, 226);
        return n;
    }
};
} // namespace

TEST_F(SourceListDrawing, TheSelectionBarTakesItsColoursFromFocusActivityAndStyle) {
    lb->Append(NewRow("first"));
    lb->Append(NewRow("second"));
    lb->SetListIndex(0);
    struct Case {
        const char* what;
        int style;
        bool focused, enabled;
        QColor topLine, top, bottom;
    };
    const Case cases[] = {
        {"focused, style 1", 1, true, true, {145, 160, 192}, {162, 177, 207}, {111, 130, 170}},
        {"focused, style 0", 0, true, true, {69, 128, 200}, {91, 146, 213}, {28, 88, 174}},
        {"unfocused", 1, false, true, {165, 180, 212}, {181, 196, 227}, {133, 153, 191}},
        {"disabled", 1, true, false, {145, 145, 145}, {168, 168, 168}, {121, 121, 121}},
    };
    const QRect bar = cellRect(0);
    for (const Case& c : cases) {
        // Style, enabled state and focus are set anew on every pass, so a case does not depend on
        // the one before it.
        lb->Style = c.style;
        lb->SetEnabled(c.enabled);
        if (c.focused)
            lb->SetFocus();
        else
            other->SetFocus();
        QApplication::processEvents();
        const QImage img = grab();
        const int x = bar.right() - 10;
        EXPECT_EQ(img.pixelColor(x, bar.top()), c.topLine) << c.what;
        // Below the top line, line y mixes the two colours by y / H.
        const int h = bar.height();
        for (int y : {1, h - 1}) {
            auto mix = [&](int top, int bottom) {
                // The sum is cut, not rounded. With h = 20 and y = 1, a red going from 162 to 111
                // gives 5.55 + 153.9 = 159.45, so 159.
                return int(bottom * (double(y) / h) + top * (double(h - y) / h));
            };
            const QColor expected(mix(c.top.red(), c.bottom.red()), mix(c.top.green(), c.bottom.green()),
                                  mix(c.top.blue(), c.bottom.blue()));
            EXPECT_EQ(img.pixelColor(x, bar.top() + y), expected) << c.what << ", line " << y;
        }
        EXPECT_EQ(img.pixelColor(x, cellRect(1).bottom() + 20), QColor(209, 215, 226))
            << "the ground, " << c.what;
        EXPECT_EQ(img.pixelColor(x, cellRect(1).center().y()), QColor(209, 215, 226)) << "an unselected row";
    }
}

TEST_F(SourceListDrawing, AClosedFolderWithNewItemsShowsABubbleAndAnOpenOneNone) {
    lb->ShowNewItems = true;
    auto folder = NewRow("f", true), empty = NewRow("none", true);
    lb->Append(folder);
    lb->Append(empty);
    auto child = NewRow("c");
    folder->AppendChild(child);
    // The closed folder's bubble adds up its subtree: 2 of its own and 123 of the child make 125.
    child->NumberOfNewItems = 123;
    folder->NumberOfNewItems = 2;

    QImage img = grab();
    EXPECT_GT(marksAtTheRightEnd(img, 0), 20) << "the bubble of 125";
    EXPECT_EQ(marksAtTheRightEnd(img, 1), 0) << "a total of 0 shows no bubble";
    const int threeDigits = folder->NewItemsBubbleWidth;
    // The total falls to 5 + 2 = 7, one digit instead of three.
    child->NumberOfNewItems = 5;
    grab();
    EXPECT_LT(folder->NewItemsBubbleWidth, threeDigits) << "the bubble fits its digits";

    // Opening puts the child at row 1, where the empty folder stood until now.
    lb->Expand(0);
    img = grab();
    EXPECT_EQ(marksAtTheRightEnd(img, 0), 0) << "an open folder shows no bubble";
    EXPECT_GT(marksAtTheRightEnd(img, 1), 20) << "its child's own count";

    lb->ShowNewItems = false;
    img = grab();
    EXPECT_EQ(marksAtTheRightEnd(img, 1), 0);
}
