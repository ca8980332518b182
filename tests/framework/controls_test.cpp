// Controls: events raised as the framework raises them (also for values set by code),
// text limits, key codes, plain texts, progress bars and canvases.
#include "support/WindowTesting.h"

#include "framework/Buttons.h"
#include "framework/Canvas.h"
#include "framework/Containers.h"
#include "framework/Indicators.h"
#include "framework/Label.h"
#include "framework/ListBox.h"
#include "framework/PopupMenu.h"
#include "framework/Sliders.h"
#include "framework/TextControls.h"
#include "framework/ToggleButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace fw;

namespace {
// A window with the controls `make` adds, every event counted in `events`.
std::shared_ptr<TestWindow> windowWith(const std::function<void(TestWindow&)>& make) {
    // The window calls make to add its controls, and the tests then fetch each one by the name it
    // was added under. Handlers capture locals of the test by reference, so each test closes its
    // window before those locals go.
    return OpenTestWindow([&](TestWindow& t) { t.controls = make; });
}
} // namespace

TEST(Controls, EventsRunForValuesSetByCodeButNotWhileTheLayoutFillsThem) {
    QStringList events;
    auto w = windowWith([&](TestWindow& t) {
        auto* check = t.Add<CheckBox>("Check");
        check->SetValue(true); // before its events are bound: nothing raised
        check->Action = [&] { events << "check"; };
        auto* r1 = t.Add<RadioButton>("R1");
        auto* r2 = t.Add<RadioButton>("R2");
        r1->Action = [&] { events << "r1"; };
        r2->Action = [&] { events << "r2"; };
        auto* pop = t.Add<PopupMenu>("Pop");
        pop->AddRows({"a", "b"});
        pop->Change = [&] { events << "pop"; };
        auto* combo = t.Add<ComboBox>("Combo");
        combo->AddRows({"10", "20"});
        combo->TextChanged = [&] { events << "combo text"; };
        auto* tabs = t.Add<TabPanel>("Tabs");
        tabs->Append("Un");
        tabs->Append("Deux");
        tabs->Change = [&] { events << "tab"; };
        auto* slider = t.Add<Slider>("SL");
        slider->ValueChanged = [&] { events << "slider"; };
    });
    // The handlers were bound while the window was being laid out. An event raised for a starting
    // state would stand here already and shift the list compared at the end.
    EXPECT_TRUE(events.isEmpty());
    w->control<CheckBox>("Check")->SetValue(false);
    w->control<CheckBox>("Check")->SetValue(false); // no change: no event
    w->control<RadioButton>("R1")->SetValue(true);
    // Selecting R2 also clears R1, yet only r2 is raised: the one "r1" in the list comes from the
    // line before.
    w->control<RadioButton>("R2")->SetValue(true);
    EXPECT_FALSE(w->control<RadioButton>("R1")->Value()) << "radio buttons of one parent are exclusive";
    w->control<PopupMenu>("Pop")->SetListIndex(1);
    w->control<PopupMenu>("Pop")->SetListIndex(1); // every assignment raises Change
    w->control<ComboBox>("Combo")->SetText("700");
    w->control<TabPanel>("Tabs")->SetValue(1);
    w->control<Slider>("SL")->SetValue(40);
    // One list for all the controls checks the order as well as the number: "check" once, since
    // its second assignment changed nothing, and "pop" twice, since a popup raises Change even for
    // the same row.
    EXPECT_EQ(events, (QStringList{"check", "r1", "r2", "pop", "pop", "combo text", "tab", "slider"}));
    w->Close();
}

TEST(Controls, PopupsAndCombosStartWithNoRowSelected) {
    auto w = windowWith([](TestWindow& t) {
        t.Add<PopupMenu>("Pop")->AddRows({"Blanc", "Noir"});
        t.Add<ComboBox>("Combo")->AddRows({"10", "15"});
    });
    EXPECT_EQ(w->control<PopupMenu>("Pop")->ListIndex(), -1);
    EXPECT_EQ(w->control<PopupMenu>("Pop")->Text(), "");
    auto* combo = w->control<ComboBox>("Combo");
    EXPECT_EQ(combo->ListIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
    // Qt gives an editable combo box a completer of its own, which would fill in a typed "1" to a
    // row such as "10". The control has to remove it so that the text stays as typed.
    EXPECT_EQ(static_cast<QComboBox*>(combo->widget())->completer(), nullptr);
    combo->SetListIndex(1);
    EXPECT_EQ(combo->Text(), "15");
    combo->SetText("typed");
    combo->SetListIndex(1);
    EXPECT_EQ(combo->Text(), "15") << "selecting the selected row again shows its text";
    w->Close();
}

TEST(Controls, TextLimitBindsTypingAndPastingButNotTextSetByCode) {
    auto w = windowWith([](TestWindow& t) { t.Add<TextField>("Ch")->SetLimitText(5); });
    auto* f = w->control<TextField>("Ch");
    auto* edit = static_cast<QLineEdit*>(f->widget());
    // QLineEdit's own maximum length would cut this text to "abcde". The control's limit must
    // therefore work on what the user enters only, and leave text set by code whole.
    f->SetText("abcdefgh");
    EXPECT_EQ(f->Text(), "abcdefgh");
    f->SetText("ab");
    edit->setFocus();
    // Puts the cursor behind "ab". With a limit of 5 there is room for three more characters, so
    // "cde" goes in and "fg" is refused.
    edit->end(false);
    QTest::keyClicks(edit, "cdefg");
    EXPECT_EQ(f->Text(), "abcde");
    f->SetText("a");
    edit->end(false);
    QApplication::clipboard()->setText("123456789");
    // A paste that is too long is cut, not refused: after "a" four places are left, which take
    // "1234" of the nine digits.
    edit->paste();
    EXPECT_EQ(f->Text(), "a1234");
    w->Close();
}

TEST(Controls, KeyEventsCarryTheFrameworksKeyCodes) {
    QList<uint> codes;
    auto w = windowWith([&](TestWindow& t) {
        auto* f = t.Add<TextField>("Ch");
        f->KeyDown = [&](const QString& key) {
            // The handler gets the key as a text of one character, so that special keys too can be
            // told by the code of that character.
            codes << key.at(0).unicode();
            return key == "x"; // a handler returning True takes the key
        };
    });
    auto* edit = w->control<TextField>("Ch")->widget();
    for (auto k : {Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Left,
                   Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Delete})
        QTest::keyClick(edit, k);
    QTest::keyClicks(edit, "ax");
    // Return gives 13 and the keypad's Enter 3, so a handler that means both must test for both.
    // The arrows are 28 to 31 in the order left, right, up, down. The "x" is listed although its
    // handler takes it.
    EXPECT_EQ(codes, (QList<uint>{8, 9, 13, 3, 27, 28, 29, 30, 31, 127, 'a', 'x'}));
    // Only "a" was typed: the handler returned True for "x", which kept it from the field, and the
    // special keys left no character behind.
    EXPECT_EQ(w->control<TextField>("Ch")->Text(), "a");
    w->Close();
}

TEST(Controls, AOneLineTextAreaRaisesReturnButNeverTypesIt) {
    QStringList keys;
    auto w = windowWith([&](TestWindow& t) {
        auto* a = t.Add<TextArea>("Ch");
        // With one line only, Return and Enter must still reach KeyDown and KeyUp, since a window
        // may act on them, but must not put a line break into the text.
        a->SetMultiline(false);
        a->KeyDown = [&](const QString& key) {
            keys << "down " + QString::number(key.at(0).unicode());
            return false;
        };
        a->KeyUp = [&](const QString& key) { keys << "up " + QString::number(key.at(0).unicode()); };
    });
    auto* a = w->control<TextArea>("Ch");
    QTest::keyClicks(a->widget(), "ab");
    QTest::keyClick(a->widget(), Qt::Key_Return);
    QTest::keyClick(a->widget(), Qt::Key_Enter);
    QTest::keyClicks(a->widget(), "c");
    EXPECT_EQ(a->Text(), "abc");
    // Looked up one by one because the list also holds the events of the letters "a", "b" and "c".
    EXPECT_TRUE(keys.contains("down 13") && keys.contains("up 13") && keys.contains("down 3"));
    // The mode can be changed on a control in use: the text "abc" stays, and the next Return is
    // typed as a line feed.
    a->SetMultiline(true);
    QTest::keyClick(a->widget(), Qt::Key_Return);
    EXPECT_EQ(a->Text(), "abc\n");
    w->Close();
}

TEST(Controls, LostFocusRunsBeforeTheClickThatTookTheFocus) {
    QStringList events;
    auto w = windowWith([&](TestWindow& t) {
        auto* f = t.Add<TextField>("Ch");
        f->SetBounds(10, 10, 100, 22);
        f->LostFocus = [&] { events << "lost focus"; };
        auto* b = t.Add<PushButton>("Btn");
        b->SetBounds(10, 50, 80, 22);
        b->Action = [&] { events << "action"; };
    });
    w->Activate();
    // Qt gives the keyboard focus to a widget only in the active window. Without this wait the
    // field might never have had the focus, and so could not lose it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->widget()));
    w->control<TextField>("Ch")->SetFocus();
    QTest::mouseClick(w->control<PushButton>("Btn")->widget(), Qt::LeftButton);
    // An Action that uses what LostFocus has stored depends on this order.
    EXPECT_EQ(events, (QStringList{"lost focus", "action"}));
    w->Close();
}

TEST(Controls, TextsArePlainAndAmpersandsShowAsTheyStand) {
    auto w = windowWith([](TestWindow& t) {
        t.Add<Label>("Lib")->SetText("<b>x</b> & y");
        t.Add<PushButton>("Btn")->SetCaption("A&B");
        t.Add<CheckBox>("Check")->SetCaption("C&D");
        t.Add<PushButton>("Tip")->SetHelpTag("<i>help</i>");
    });
    auto* label = static_cast<QLabel*>(w->control<Label>("Lib")->widget());
    // Left to itself, QLabel guesses from the text whether it is markup, and "<b>x</b>" would show
    // as a bold x.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), "<b>x</b> & y");
    // Qt reads a single ampersand in a button's text as the mark of a shortcut letter and hides
    // it. The control doubles it for the widget, and Caption() gives back the text as it was set.
    EXPECT_EQ(static_cast<QAbstractButton*>(w->control<PushButton>("Btn")->widget())->text(), "A&&B");
    EXPECT_EQ(w->control<PushButton>("Btn")->Caption(), "A&B");
    EXPECT_EQ(static_cast<QAbstractButton*>(w->control<CheckBox>("Check")->widget())->text(), "C&&D");
    EXPECT_EQ(w->control<PushButton>("Tip")->HelpTag(), "<i>help</i>");
    // A tool tip has no setting for plain text, so the tags are escaped in the widget's copy;
    // HelpTag() still returns the unescaped text.
    EXPECT_TRUE(w->control<PushButton>("Tip")->widget()->toolTip().contains("&lt;i&gt;"));
    w->Close();
}

TEST(Controls, ProgressBarKeepsItsOwnValueAndMaximum) {
    auto w = windowWith([](TestWindow& t) { t.Add<ProgressBar>("PG"); });
    auto* pg = w->control<ProgressBar>("PG");
    auto* bar = static_cast<QProgressBar*>(pg->widget());
    pg->SetMaximum(0);
    pg->SetValue(0);
    EXPECT_GT(bar->maximum(), bar->minimum()) << "0 of 0 is an empty bar, not a busy bar";
    EXPECT_EQ(bar->value(), 0);
    // The maximum is still 0 here, so the bar cannot show 7 yet. The control keeps the value and
    // applies it once the maximum is 10, which lets callers set the two in either order.
    pg->SetValue(7); // before the maximum
    pg->SetMaximum(10);
    EXPECT_EQ(pg->Value(), 7);
    EXPECT_EQ(bar->value(), 7);
    // QProgressBar ignores a value outside its range, so the control keeps 15 for itself and hands
    // the bar its maximum, 10.
    pg->SetValue(15); // above it: kept, shown full
    EXPECT_EQ(pg->Value(), 15);
    EXPECT_EQ(bar->value(), 10);
    w->Close();
}

TEST(Controls, CanvasDrawsAtOnceOnRefreshEvenWhileHidden) {
    int paints = 0;
    auto w = windowWith([&](TestWindow& t) {
        auto* c = t.Add<Canvas>("Cvs");
        c->SetBounds(0, 0, 20, 20);
        c->SetVisible(false);
        c->Paint = [&](Graphics& g) {
            ++paints;
            g.ForeColor = Qt::red;
            g.FillRect(0, 0, 10, 10);
        };
    });
    auto* c = w->control<Canvas>("Cvs");
    // Opening the window may have painted already, so only the difference counts.
    int before = paints;
    // No event loop runs between this call and the count, so the painting has to take place inside
    // Refresh itself, not through an update queued for later.
    c->Refresh();
    EXPECT_EQ(paints, before + 1);
    EXPECT_EQ(c->image().pixelColor(5, 5), QColor(Qt::red));
    // The point 15,15 lies on the canvas of 20 by 20 but outside the square of 10 by 10 painted
    // red.
    EXPECT_NE(c->image().pixelColor(15, 15), QColor(Qt::red));
    w->Close();
}

TEST(Controls, ListBoxHoldsCellsAndRaisesChangeOnlyWhenTheSelectionChanges) {
    int changes = 0;
    auto w = windowWith([&](TestWindow& t) {
        auto* lb = t.Add<ListBox>("LB");
        lb->SetColumnCount(3);
        lb->SetHasHeading(true);
        // The third column has no width, but its cells can be written and read like the others, as
        // "hidden" shows below.
        lb->SetColumnWidths("60%,40%,0");
        lb->SetInitialValue("Nom\tTaille");
        lb->Change = [&] { ++changes; };
    });
    auto* lb = w->control<ListBox>("LB");
    EXPECT_EQ(lb->Heading(0), "Nom");
    EXPECT_EQ(lb->Heading(1), "Taille");
    EXPECT_EQ(lb->ListCount(), 0);
    lb->AddRow(QStringList{"a.jpg", "12 ko", "hidden"});
    // A row added from a single text fills the first cell; the others can be set afterwards with
    // SetCell.
    lb->AddRow("b.jpg");
    EXPECT_EQ(lb->ListIndex(), -1) << "no row is selected by adding rows";
    EXPECT_EQ(lb->Cell(0, 2), "hidden");
    lb->SetCell(1, 1, "3 ko");
    EXPECT_EQ(lb->Cell(1, 1), "3 ko");
    // A tag belongs to one cell and can be set on a cell that was given no text.
    lb->SetCellTag(1, 2, 42);
    EXPECT_EQ(lb->CellTag(1, 2).toInt(), 42);
    lb->SetListIndex(1);
    lb->SetListIndex(1);
    // The first assignment moved the selection from -1 to 1; the second changed nothing and raised
    // nothing.
    EXPECT_EQ(changes, 1);
    lb->RemoveRow(1); // the removal clears the selection: a change
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(lb->ListIndex(), -1);
    w->Close();
}

TEST(Controls, ALabelBreaksItsLineAtCarriageReturnsAndKeepsItsText) {
    auto w = windowWith([](TestWindow& t) { t.Add<Label>("Lib")->SetText("un\rdeux\r\ntrois"); });
    // A lone CR and a CR LF each become one line feed in the widget, so the pair does not give an
    // empty line. Text() returns what was set, so comparing or storing it is not affected.
    EXPECT_EQ(static_cast<QLabel*>(w->control<Label>("Lib")->widget())->text(), "un\ndeux\ntrois");
    EXPECT_EQ(w->control<Label>("Lib")->Text(), "un\rdeux\r\ntrois");
    w->Close();
}

TEST(Controls, ALabelsClaimedPressGetsItsReleaseWhereverItEnds) {
    QStringList events;
    bool claim = false;
    auto w = windowWith([&](TestWindow& t) {
        auto* l = t.Add<Label>({.name = "Lib", .at = {10, 10, 80, 20}, .text = "lien"});
        l->MouseDown = [&](int x, int y) {
            events << QString("down %1,%2").arg(x).arg(y);
            return claim;
        };
        l->MouseUp = [&](int x, int y) { events << QString("up %1,%2").arg(x).arg(y); };
    });
    QWidget* label = w->control<Label>("Lib")->widget();
    // MouseDown returns False for this press, so its release raises no MouseUp.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, 4));
    claim = true;
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 6));
    // The point is given relative to the label and lies well outside its 80 by 20, yet the claimed
    // press still brings the release, with these coordinates.
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(150, 90));
    EXPECT_EQ(events, (QStringList{"down 3,4", "down 5,6", "up 150,90"})) << "unclaimed: no release";
    w->Close();
}

TEST(Controls, PopupRowsFromAnInitialValueSplitAtAnyLineEndAndANewTextKeepsTheSelection) {
    auto w = windowWith([](TestWindow& t) { t.Add<PopupMenu>({.name = "Pop", .text = "un\rdeux"}); });
    auto* pop = w->control<PopupMenu>("Pop");
    pop->SetListIndex(1);
    // The selection is kept by its position: row 1 was "deux" and is now "two".
    pop->SetInitialValue("one\ntwo"); // as a dictionary gives it
    ASSERT_EQ(pop->ListCount(), 2);
    EXPECT_EQ(pop->List(0), "one");
    EXPECT_EQ(pop->Text(), "two");
    pop->AddRow("own");
    // After AddRow the popup holds one, two and own. Taking the new value would leave 2 rows and
    // lose "own", so the count stays 3.
    pop->SetInitialValue("x\r\ny"); // rows of the program's own: left as they are
    EXPECT_EQ(pop->ListCount(), 3);
    w->Close();
}

TEST(Controls, APushButtonPressTakenByMouseDownRaisesNoActionAndItsReleaseComesToMouseUp) {
    auto w = windowWith([](TestWindow& t) { t.Add<PushButton>({.name = "Btn", .at = {10, 10, 80, 24}}); });
    auto* b = w->control<PushButton>("Btn");
    std::vector<QString> seen;
    bool take = true;
    b->Action = [&] { seen.push_back("action"); };
    b->MouseDown = [&](int x, int y) {
        seen.push_back(QString("down %1,%2").arg(x).arg(y));
        return take;
    };
    b->MouseUp = [&](int x, int y) { seen.push_back(QString("up %1,%2").arg(x).arg(y)); };
    // MouseDown returns True here, so the button does not go on to treat the press as a click:
    // MouseUp gets the release, and Action is not raised.
    QTest::mousePress(b->widget(), Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseRelease(b->widget(), Qt::LeftButton, {}, QPoint(200, 7)); // released outside
    // With False the button handles the click itself: Action follows the press, and no "up" is
    // listed.
    take = false;
    QTest::mouseClick(b->widget(), Qt::LeftButton, {}, QPoint(8, 9));
    EXPECT_EQ(seen, (std::vector<QString>{"down 5,6", "up 200,7", "down 8,9", "action"}));
    w->Close();
}
