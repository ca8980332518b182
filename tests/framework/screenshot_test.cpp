// A window with every control kind, grabbed to a picture before and after a resize:
// the controls stand where their window coordinates and locks put them. The pictures
// are written to $VEMARIX_SCREENSHOT_DIR when it is set (scripts/screenshot-controls
// runs this under Xvfb).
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
#include "framework/TimerControl.h"
#include "framework/ToggleButtons.h"
#include "framework/Toolbar.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace fw;

namespace {

// Fills the window with the controls under the names the test looks them up by. All positions are
// window coordinates, for controls inside a group box or tab panel too, and the pixels checked
// later are worked out from them.
void everyKind(TestWindow& t) {
    auto place = [](Control* c, int l, int tp, int w, int h) { c->SetBounds(l, tp, w, h); };
    auto* bar = t.Add<Toolbar>("Toolbar11");
    place(bar, 0, 0, 300, 40);
    auto item = std::make_shared<ToolItem>("ToolItem1");
    item->Caption = "Sites";
    bar->Append(item);
    place(t.Add<Label>("StatNom"), 10, 50, 100, 20);
    t.control<Label>("StatNom")->SetText("Nom : <b>&</b>");
    auto* group = t.Add<GroupBox>("GrpOptions");
    place(group, 10, 80, 200, 100);
    group->SetCaption("Options");
    // The group box starts at (10, 80), so this check box stands 10 to the right of its corner and
    // 20 below it; the position passed is still the window's.
    place(t.Add<CheckBox>("CheckCadre", group), 20, 100, 150, 20);
    t.control<CheckBox>("CheckCadre")->SetCaption("Cadre");
    place(t.Add<RadioButton>("RadioA", group), 20, 125, 80, 20);
    place(t.Add<RadioButton>("RadioB", group), 110, 125, 80, 20);
    place(t.Add<TextField>("ChNom", group), 20, 150, 150, 22);
    place(t.Add<PushButton>("BtnOK"), 220, 50, 80, 24);
    t.control<PushButton>("BtnOK")->SetCaption("OK");
    place(t.Add<BevelButton>("BtMoins"), 220, 80, 30, 24);
    t.control<BevelButton>("BtMoins")->SetCaption("-");
    place(t.Add<TextArea>("ChNewComment"), 10, 190, 200, 50);
    place(t.Add<PopupMenu>("ChCouleurCadre"), 220, 110, 100, 24);
    t.control<PopupMenu>("ChCouleurCadre")->AddRows({"Blanc", "Noir"});
    place(t.Add<ComboBox>("ChTail"), 220, 140, 100, 24);
    t.control<ComboBox>("ChTail")->AddRows({"450", "800"});
    place(t.Add<Slider>("SLQualite"), 10, 250, 200, 20);
    auto* tabs = t.Add<TabPanel>("TabPanel1");
    place(tabs, 330, 50, 160, 120);
    tabs->Append("Infos");
    tabs->Append("Tags");
    // The 0 is the page: the first one appended, "Infos". The test expects the label to be
    // visible, so that page has to be the one showing.
    place(t.Add<Label>("LibModel", tabs, 0), 340, 90, 120, 20);
    t.control<Label>("LibModel")->SetText("Modèle");
    auto* canvas = t.Add<Canvas>("Cvs");
    place(canvas, 220, 180, 40, 40);
    // The fill takes its size from the Graphics it is handed. The canvas covers 220 to 260 across
    // and 180 to 220 down, so the test looks for blue at its centre, (240, 200).
    canvas->Paint = [](Graphics& g) {
        g.ForeColor = Qt::blue;
        g.FillRect(0, 0, g.Width(), g.Height());
    };
    auto* well = t.Add<ImageWell>("ChImage");
    place(well, 270, 180, 40, 40);
    // As large as the well, so that red is found at the well's centre, (290, 200).
    auto pic = std::make_shared<Picture>(40, 40);
    pic->image().fill(Qt::red);
    well->SetImage(pic);
    place(t.Add<ProgressBar>("PGExec"), 10, 280, 200, 16);
    t.control<ProgressBar>("PGExec")->SetMaximum(10);
    t.control<ProgressBar>("PGExec")->SetValue(5);
    place(t.Add<ScrollBar>("SB"), 470, 180, 16, 100);
    auto* rect = t.Add<Rectangle>("Rectangle1");
    place(rect, 440, 300, 50, 40);
    rect->SetFillColor(Qt::green);
    rect->SetBorderWidth(0);
    // The last two flags lock the right and bottom edges. With the left and top free, the
    // rectangle moves with the window's corner and keeps its size.
    rect->SetLocks(false, false, true, true);
    auto* list = t.Add<ListBox>("LBLIST");
    place(list, 330, 180, 130, 100);
    // Locked on all four sides, the list keeps its distance to each edge and has to grow with the
    // window.
    list->SetLocks(true, true, true, true);
    list->AddRow("photo.jpg");
    t.Add<TimerControl>("Timer1");
}

} // namespace

// Grabs the window at two sizes and compares single pixels and widget geometry, so a control that
// is misplaced, or moves when it should not, shows up as a wrong colour or rectangle.
TEST(Screenshot, EveryControlKindStandsWhereItsCoordinatesAndLocksPutIt) {
    auto w = OpenTestWindow([](TestWindow& t) {
        t.layout = [](TestWindow& t) {
            t.SetSize(500, 350);
            t.SetTitle("Controls");
        };
        t.controls = everyKind;
    });
    w->control<Canvas>("Cvs")->Refresh();
    QImage before = GrabAndSave(w->contentWidget(), "controls-before");
    // The pixel checks below count on one image pixel for each window unit, so a grab of another
    // size ends the test here.
    ASSERT_EQ(before.size(), QSize(500, 350));
    EXPECT_EQ(before.pixelColor(240, 200), QColor(Qt::blue)) << "canvas";
    EXPECT_EQ(before.pixelColor(290, 200), QColor(Qt::red)) << "image well";
    EXPECT_EQ(before.pixelColor(465, 320), QColor(Qt::green)) << "rectangle";
    // Qt gives a widget's geometry relative to its parent widget. The field belongs to a group box
    // at (10, 80), yet reads (20, 150) and not (10, 70), so its widget is not placed relative to
    // the box.
    EXPECT_EQ(w->control<TextField>("ChNom")->widget()->geometry(), QRect(20, 150, 150, 22))
        << "inside a group box, placed in window coordinates";
    EXPECT_EQ(w->control<Label>("LibModel")->widget()->geometry(), QRect(340, 90, 120, 20));
    EXPECT_TRUE(w->control<Label>("LibModel")->widget()->isVisible());

    // The window grows by 100 across and 70 down; the numbers below follow from these two.
    w->SetSize(600, 420);
    QImage after = GrabAndSave(w->contentWidget(), "controls-after");
    ASSERT_EQ(after.size(), QSize(600, 420));
    // The rectangle's centre was (465, 320), and moved by 100 and 70 it is (565, 390).
    EXPECT_EQ(after.pixelColor(565, 390), QColor(Qt::green))
        << "the rectangle follows the right and bottom edges";
    // The rectangle now starts at (540, 370), so its old centre must be bare: it moved and did not
    // stretch.
    EXPECT_NE(after.pixelColor(465, 320), QColor(Qt::green));
    EXPECT_EQ(after.pixelColor(240, 200), QColor(Qt::blue)) << "unlocked controls stay";
    // 130 wide and 100 high before, so 130 + 100 = 230 here and 100 + 70 = 170 below.
    EXPECT_EQ(w->control<ListBox>("LBLIST")->Width(), 230) << "locked left and right, it grows";
    EXPECT_EQ(w->control<ListBox>("LBLIST")->Height(), 170);
    w->Close();
}
