// The source list under the pointer: clicks on the row buttons (zones with exclusive
// bounds, counted in the text area of the row under the pointer, also when the list is
// scrolled), hovering, and double clicks that open and close folders.
#include "SourceListFixture.h"

#include "core/ResourcePictures.h"

namespace {
// Sends mouse moves, clicks and double clicks to the viewport and compares the callbacks that
// arrive, logged in order in `events`. Points are given as distances into a row's text area, so
// the button zones can be worked out from the picture widths. What a click does depends on earlier
// state: a link button answers only on a row that is already selected, and its zone depends on a
// bubble width that is known once the row has been painted. The tests therefore select or grab
// before they click, and clear `events` between steps.
struct SourceListPointer : SourceListFixture {
    void SetUp() override {
        // The folder is set before the list is made and reset after it is gone, so the list never
        // lives without its pictures.
        fw::SetResourcesFolderForTesting(VEMARIX_SOURCE_DIR "/resources");
        SourceListFixture::SetUp();
        // Button callbacks and this one write to the same log, so the expected lists also fix that
        // a button is reported before the click on its cell.
        lb->CellClick = [&](int row, int, int, int) {
            events << QString("click %1").arg(row);
            return false;
        };
        lb->ClickedEjectButton = [&](const AppleListboxRowPtr& r) { events << "eject " + r->Text; };
        lb->ClickedLinkButton = [&](const AppleListboxRowPtr& r) { events << "link " + r->Text; };
        lb->ClickedUpdateButton = [&](const AppleListboxRowPtr& r) { events << "update " + r->Text; };
        lb->HoveringOverEjectButton = [&](const AppleListboxRowPtr& r) {
            events << "hover eject " + r->Text;
        };
    }
    void TearDown() override {
        SourceListFixture::TearDown();
        fw::SetResourcesFolderForTesting(QString());
    }
    // The viewport point at x pixels into the text area of a visible row.
    QPoint inText(int row, int x) const {
        // The text area is in the list box's coordinates while the mouse events go to the
        // viewport, hence the mapping.
        const QRect area = lb->CellTextArea(row, 0);
        const QPoint listPoint(area.left() + x, area.center().y());
        return viewport()->mapFrom(view(), listPoint);
    }
    int textWidth(int row) const { return lb->CellTextArea(row, 0).width(); }
    void clickAt(const QPoint& at) {
        moveTo(at);
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, at);
    }
};
} // namespace

TEST_F(SourceListPointer, TheEjectZoneAnswersInsideItsBoundsOnly) {
    for (int i = 0; i < 20; ++i)
        lb->Append(NewRow(QString("r%1").arg(i)));
    // Row 7 scrolled by five stands where row 2 stood. Both are ejectable, so a hit test that
    // forgot the scroll position would log "eject r2" and be noticed.
    for (int i : {2, 7})
        lb->GetChildAtRowNumber(i)->SetEjectable(true);
    const int w = button_eject_rounded_unselected()->Width(), right = textWidth(2);
    struct Case {
        int x;
        QStringList expected;
    };
    // The zone is right - 5 - w < x < right - 5. With w = 16 and right = 280, x from 260 to 274
    // hits, while 259 and 275 miss.
    const Case cases[] = {
        {right - 5 - w / 2, {"eject r2", "click 2"}},
        {right - 5 - w + 1, {"eject r2", "click 2"}},
        {right - 5, {"click 2"}},
        {right - 5 - w, {"click 2"}},
    };
    for (const Case& c : cases) {
        events.clear();
        clickAt(inText(2, c.x));
        EXPECT_EQ(events, c.expected) << c.x;
    }
    // Scrolled by five rows, the row under the pointer is row 7.
    lb->SetScrollPosition(5);
    events.clear();
    clickAt(inText(7, right - 5 - w / 2));
    EXPECT_EQ(events, (QStringList{"eject r7", "click 7"}));
    EXPECT_EQ(lb->ListIndex(), 7) << "a click on a button selects its row too";
}

TEST_F(SourceListPointer, LinkAndUpdateButtonsAnswerOnASelectedRowLeftOfTheBubble) {
    auto link = NewRow("link"), update = NewRow("update");
    link->SetHasLinkButton(true);
    update->SetHasUpdateButton(true);
    lb->Append(link);
    lb->Append(update);
    const int w = button_link()->Width(), right = textWidth(0);
    // This click finds the row unselected and only selects it; the same click again then reaches
    // the button.
    clickAt(inText(0, right - 5 - w / 2));
    EXPECT_EQ(events, (QStringList{"click 0"})) << "not selected yet";
    events.clear();
    clickAt(inText(0, right - 5 - w / 2));
    EXPECT_EQ(events, (QStringList{"link link", "click 0"}));

    // Three new items with the bubbles on: the zone moves left of the bubble.
    lb->ShowNewItems = true;
    link->NumberOfNewItems = 3;
    viewport()->grab(); // paints the bubble, which gives its width
    ASSERT_GT(link->NewItemsBubbleWidth, 0);
    // This inset takes the place of the 5 used without a bubble. A bubble 20 wide gives s = 28, so
    // the centre of a button 16 wide moves from right - 13 to right - 36.
    const int s = link->NewItemsBubbleWidth + 8;
    events.clear();
    clickAt(inText(0, right - 5 - w / 2));
    EXPECT_EQ(events, (QStringList{"click 0"}));
    events.clear();
    clickAt(inText(0, right - s - w / 2));
    EXPECT_EQ(events, (QStringList{"link link", "click 0"}));

    // Selected beforehand, so the first click already counts. This row has no new items, so its
    // inset is still 5.
    lb->SetListIndex(1);
    events.clear();
    clickAt(inText(1, right - 5 - button_update_selected()->Width() / 2));
    EXPECT_EQ(events, (QStringList{"update update", "click 1"}));
}

TEST_F(SourceListPointer, HoveringOverTheEjectButtonIsToldWhileTheRowPaints) {
    auto row = NewRow("e");
    row->SetEjectable(true);
    lb->Append(row);
    lb->Append(NewRow("plain"));
    const int w = button_eject_rounded_unselected()->Width();
    moveTo(inText(0, textWidth(0) - 5 - w / 2));
    EXPECT_EQ(lb->MouseOverRow, 0);
    // The hover callback comes from painting the row, so the grab is what brings it about.
    viewport()->grab();
    EXPECT_EQ(events, (QStringList{"hover eject e"}));
    events.clear();
    moveTo(inText(1, 4));
    viewport()->grab();
    EXPECT_EQ(events, QStringList{});
    moveTo(QPoint(10, cellRect(1).bottom() + 30));
    EXPECT_EQ(lb->MouseOverRow, -1) << "below the last row";
}

TEST_F(SourceListPointer, ADoubleClickOpensAClosedFolderAndASecondClosesIt) {
    auto folder = NewRow("f", true);
    lb->Append(folder);
    folder->AppendChild(NewRow("a"));
    lb->DoubleClickRow = [&](const AppleListboxRowPtr& r) { events << "double " + (r ? r->Text : "nil"); };
    // The point stays good for both double clicks, since row 0 does not move when its children
    // appear below it.
    const QPoint at = inText(0, 10);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(rows(), (QStringList{"f", " a"}));
    EXPECT_TRUE(folder->Expanded());
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(rows(), (QStringList{"f"}));
    EXPECT_FALSE(folder->Expanded());
    // The filter drops the "click" entries that the presses of a double click may add to the same
    // log.
    EXPECT_EQ(events.filter("double"), (QStringList{"double f", "double f"}));
}
