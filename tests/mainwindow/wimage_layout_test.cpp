// The main window's controls, walked by name in creation order: kind, parent, page and
// place in window coordinates as the layout tables give them, and where the locks take
// them when the window grows.
#include "MainWindowFixture.h"

#include "mainwindow/ChampFichier.h"
#include "mainwindow/ClChampImage.h"
#include "mainwindow/Toolbar1.h"
#include "mainwindow/VolumeBrowser.h"

#include <QWidget>
#include <typeindex>

using namespace fw;

namespace {
// One expected control. The tables are compared field by field with the live window, so a control
// added, removed or moved needs the same change here, at the same position.
struct Row {
    const char* name;
    // type_index, because a type_info can be neither copied nor kept by value in a table.
    std::type_index kind;
    const char* parent; // "" the window
    // Given just for direct children of the tab panel. A control inside a group has -1 even when
    // the group lies on a page, as BtnAppliquer does in GroupBoxaddTag.
    int page;           // of TabPanel1, from 0; -1 elsewhere
    // Counted from the window even for nested controls: CheckBordure at 830, 122 lies 13 to the
    // right of and 12 below the corner of its group ChCadre at 817, 110.
    QRect at;
    // Letters in the order left, top, right, bottom, as locksOf builds them; the comparison is by
    // text, so "BL" would not match "LB".
    const char* locks; // the parent's edges it follows
};
// Shortens the kind column; undefined again after the table so that the one-letter name does not
// leak into the code below.
#define K(T) std::type_index(typeid(T))

// The layout tables, row by row in the order the window makes its controls.
const Row kLayout[] = {
    {"Rectangle1", K(Rectangle), "", -1, {724, 0, 375, 668}, "TRB"},
    {"LBLIST", K(ListBox), "", -1, {199, 0, 524, 632}, "LTRB"},
    {"Toolbar11", K(Toolbar1), "LBLIST", -1, {199, 17, 524, 60}, ""},
    {"StatQual", K(Label), "", -1, {405, 675, 84, 20}, "LB"},
    {"SLQualite", K(Slider), "", -1, {406, 698, 189, 16}, "LB"},
    {"BtnExport", K(PushButton), "", -1, {704, 682, 127, 28}, "RB"},
    {"BtnTransfert", K(PushButton), "", -1, {839, 682, 160, 28}, "RB"},
    {"BtnQuit", K(PushButton), "", -1, {1000, 682, 76, 28}, "RB"},
    {"ChMess", K(TextField), "", -1, {606, 698, 83, 18}, ""},
    {"TabPanel1", K(TabPanel), "", -1, {723, 12, 373, 620}, "TR"},
    {"GroupBoxaddTag", K(GroupBox), "TabPanel1", 3, {745, 423, 331, 116}, "LT"},
    {"BtnAppliquer", K(PushButton), "GroupBoxaddTag", -1, {835, 499, 164, 20}, "LT"},
    {"ChImage", K(ClChampImage), "TabPanel1", 1, {727, 89, 357, 343}, "LTRB"},
    {"ChNewName", K(ChampFichier), "TabPanel1", 0, {787, 69, 279, 22}, "LT"},
    {"StaticNom", K(Label), "TabPanel1", 0, {742, 69, 47, 20}, "LT"},
    {"LibSizeFile", K(Label), "TabPanel1", 0, {836, 139, 235, 20}, "LTR"},
    {"StaticSize", K(Label), "TabPanel1", 0, {742, 137, 92, 20}, "LT"},
    {"StaticComment", K(Label), "TabPanel1", 0, {742, 378, 273, 20}, "LT"},
    {"ChNewComment", K(TextArea), "TabPanel1", 0, {742, 408, 324, 77}, "LT"},
    {"StaticAuthor", K(Label), "TabPanel1", 0, {742, 205, 110, 20}, "LT"},
    {"StaticCreateDate", K(Label), "TabPanel1", 0, {742, 262, 110, 20}, "LT"},
    {"FieldCreateDate", K(TextField), "TabPanel1", 0, {744, 287, 164, 22}, "LT"},
    {"PushButtonCalendar", K(PushButton), "TabPanel1", 0, {930, 283, 130, 30}, "LT"},
    {"FieldAuthor", K(ChampFichier), "TabPanel1", 0, {744, 231, 279, 22}, "LT"},
    {"GroupCopyright", K(GroupBox), "TabPanel1", 2, {723, 528, 375, 56}, "LT"},
    {"CheckWatermark", K(CheckBox), "GroupCopyright", -1, {734, 544, 105, 24}, "LB"},
    {"BtnOptionWatermark", K(PushButton), "GroupCopyright", -1, {851, 544, 90, 24}, "LB"},
    {"CheckWatermarkOnHD", K(CheckBox), "GroupCopyright", -1, {960, 544, 128, 24}, "LT"},
    {"GrpOptions", K(GroupBox), "TabPanel1", 2, {807, 52, 231, 461}, "LT"},
    {"CheckCadre", K(CheckBox), "GrpOptions", -1, {817, 80, 200, 20}, "LT"},
    {"ChCadre", K(GroupBox), "GrpOptions", -1, {817, 110, 201, 102}, "LT"},
    {"CheckBordure", K(CheckBox), "ChCadre", -1, {830, 122, 85, 20}, "LT"},
    {"CheckOmbre", K(CheckBox), "ChCadre", -1, {937, 122, 71, 20}, "LT"},
    {"StatColorCadre", K(Label), "ChCadre", -1, {823, 148, 107, 20}, "LT"},
    {"StatSizeCadre", K(Label), "ChCadre", -1, {824, 177, 108, 20}, "LT"},
    {"ChTailCadre", K(ComboBox), "ChCadre", -1, {937, 177, 68, 25}, "LT"},
    {"ChCouleurCadre", K(PopupMenu), "ChCadre", -1, {938, 147, 70, 25}, "LT"},
    {"CheckSansModif", K(CheckBox), "GrpOptions", -1, {817, 224, 181, 20}, "LT"},
    {"ChRetaillage", K(GroupBox), "GrpOptions", -1, {817, 256, 201, 113}, "LT"},
    {"RadioHauteur", K(RadioButton), "ChRetaillage", -1, {835, 320, 147, 20}, "LT"},
    {"RadioLargeur", K(RadioButton), "ChRetaillage", -1, {835, 341, 147, 20}, "LT"},
    {"RadioLargHaut", K(RadioButton), "ChRetaillage", -1, {835, 299, 170, 20}, "LT"},
    {"LibTail1", K(Label), "ChRetaillage", -1, {922, 273, 75, 20}, "LT"},
    {"ChTail", K(ComboBox), "ChRetaillage", -1, {835, 268, 80, 25}, "LT"},
    {"BtnThumbOptions", K(PushButton), "GrpOptions", -1, {930, 381, 80, 24}, "LT"},
    {"CheckHighResol", K(CheckBox), "GrpOptions", -1, {817, 406, 181, 20}, "LT"},
    {"CheckRotation", K(CheckBox), "GrpOptions", -1, {817, 430, 181, 20}, "LT"},
    {"GroupBoxRot", K(GroupBox), "GrpOptions", -1, {817, 462, 177, 38}, "LT"},
    {"ChRot", K(ComboBox), "GroupBoxRot", -1, {824, 471, 80, 24}, "LT"},
    {"StatDegre", K(Label), "GroupBoxRot", -1, {912, 473, 75, 20}, "LT"},
    {"StatPreview", K(Label), "GrpOptions", -1, {818, 382, 100, 20}, "LT"},
    {"StaticSizePict", K(Label), "TabPanel1", 0, {744, 105, 92, 20}, "LT"},
    {"LibSizePhoto", K(Label), "TabPanel1", 0, {836, 105, 235, 20}, "LTR"},
    {"LibModel", K(Label), "TabPanel1", 0, {801, 172, 272, 20}, "LTR"},
    {"StaticModel", K(Label), "TabPanel1", 0, {744, 170, 92, 20}, "LT"},
    {"BtnInfoGene", K(BevelButton), "TabPanel1", 0, {742, 512, 175, 29}, "LT"},
    {"ChNewTag", K(TextArea), "TabPanel1", 3, {757, 459, 303, 28}, "LT"},
    {"ListboxTag", K(ListBox), "TabPanel1", 3, {745, 78, 331, 325}, "LT"},
    {"ListFichiers", K(VolumeBrowser), "", -1, {0, 0, 200, 632}, "LTB"},
    {"GroupBox1", K(GroupBox), "", -1, {199, 632, 524, 36}, "LRB"},
    {"BtnUnselect", K(BevelButton), "GroupBox1", -1, {428, 639, 141, 22}, "LB"},
    {"BtnSelect", K(BevelButton), "GroupBox1", -1, {301, 639, 124, 22}, "LB"},
    {"BtPlusFile", K(BevelButton), "GroupBox1", -1, {261, 639, 35, 22}, "LB"},
    {"BtMoins", K(BevelButton), "GroupBox1", -1, {222, 639, 35, 22}, "LB"},
    {"GroupBox2", K(GroupBox), "", -1, {0, 632, 200, 36}, "LB"},
};
#undef K

// Builds the text compared with the locks column. A control without locks gives an empty string,
// like Toolbar11 and ChMess.
QString locksOf(const Control& c) {
    return QString(c.LockLeft ? "L" : "") + (c.LockTop ? "T" : "") + (c.LockRight ? "R" : "") +
           (c.LockBottom ? "B" : "");
}

QRect placeOf(const Control& c) {
    return QRect(c.Left(), c.Top(), c.Width(), c.Height());
}
} // namespace

TEST_F(MainWindowTest, EveryControlOfTheLayoutStandsWhereItsTableSays) {
    auto w = open();
    ASSERT_EQ(w->Width(), 1099);
    ASSERT_EQ(w->Height(), 725);
    // Stops the test on a difference, because the loop below uses the window's own count as index
    // into the table and would read past its end if the window had more controls.
    ASSERT_EQ(w->ControlCount(), int(std::size(kLayout))) << "65 controls, and the web-service client";
    ASSERT_NE(w->MyHTTPsock1, nullptr);
    for (int i = 0; i < w->ControlCount(); ++i) {
        const Row& r = kLayout[i];
        SCOPED_TRACE(r.name);
        Control* c = w->FindControl(r.name);
        ASSERT_NE(c, nullptr);
        // Looking up by name and by position must give the same object; this ties the row order of
        // the table to the order of creation.
        EXPECT_EQ(w->ControlAt(i), c) << "creation order";
        // typeid of the object gives its actual class, so a plain base-class control in place of
        // ClChampImage or ChampFichier is noticed.
        EXPECT_EQ(std::type_index(typeid(*c)), r.kind);
        // A control placed directly in the window has no parent control, which the table writes as
        // an empty name.
        EXPECT_EQ(c->Parent() ? c->Parent()->Name() : QString(), QString(r.parent));
        EXPECT_EQ(c->PanelIndex(), r.page);
        EXPECT_EQ(placeOf(*c), r.at);
        EXPECT_EQ(locksOf(*c), QString(r.locks));
        // Qt counts a geometry from the parent widget. That it equals window coordinates for
        // nested controls too means their widgets are not placed inside the widgets of their
        // groups. The toolbar is left out because it stands outside the content area.
        if (c != w->Toolbar11) EXPECT_EQ(c->widget()->geometry(), r.at) << "on the screen";
    }
    // On Linux the toolbar stands above the content area, whose coordinates stay.
    const QWidget* top = w->widget();
    // Both corners are mapped to the same top widget, since positions under different parents
    // cannot be compared directly.
    EXPECT_LT(w->Toolbar11->widget()->mapTo(top, QPoint(0, 0)).y(),
              w->contentWidget()->mapTo(top, QPoint(0, 0)).y());
    EXPECT_EQ(w->Toolbar11->Count(), 10);
}

TEST_F(MainWindowTest, GrowingTheWindowMovesTheControlsAsTheirLocksSay) {
    auto w = open();
    // Keyed by name, so the places from before can be found for the moves below whatever their
    // order.
    std::map<QString, QRect> before;
    for (int i = 0; i < w->ControlCount(); ++i)
        before[w->ControlAt(i)->Name()] = placeOf(*w->ControlAt(i));
    // 100 more each way, from 1099 by 725, so each expected shift or growth below is either 0 or
    // 100.
    w->SetSize(1199, 825);
    ASSERT_EQ(w->Width(), 1199);
    // The change expected in position and in size, added to the rectangle the control had before.
    struct Move {
        const char* name;
        int dx, dy, dw, dh;
    };
    // A lock on one side moves a control with that edge, locks on opposite sides stretch it, and
    // none leaves it in place, as with ChMess. Locks follow the parent, not the window: ChImage
    // has all four, but TabPanel1 only moves, so the image moves by 100 without growing. GroupBox1
    // widens, yet its buttons hold to its left edge and just go down.
    const Move moves[] = {
        {"LBLIST", 0, 0, 100, 100},       {"ListFichiers", 0, 0, 0, 100}, {"Rectangle1", 100, 0, 0, 100},
        {"TabPanel1", 100, 0, 0, 0},      {"ChImage", 100, 0, 0, 0},      {"CheckCadre", 100, 0, 0, 0},
        {"GroupBox1", 0, 100, 100, 0},    {"GroupBox2", 0, 100, 0, 0},    {"BtMoins", 0, 100, 0, 0},
        {"BtPlusFile", 0, 100, 0, 0},     {"BtnSelect", 0, 100, 0, 0},    {"BtnUnselect", 0, 100, 0, 0},
        {"StatQual", 0, 100, 0, 0},       {"SLQualite", 0, 100, 0, 0},    {"BtnExport", 100, 100, 0, 0},
        {"BtnTransfert", 100, 100, 0, 0}, {"BtnQuit", 100, 100, 0, 0},    {"ChMess", 0, 0, 0, 0},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        const QRect b = before[m.name];
        EXPECT_EQ(placeOf(*w->FindControl(m.name)),
                  QRect(b.x() + m.dx, b.y() + m.dy, b.width() + m.dw, b.height() + m.dh));
    }
    // 824 / 160 is 5.15, so five whole columns fit. At the opening width of 1099 it was 724 / 160
    // = 4.5, hence the four columns at the start.
    EXPECT_EQ(w->LBLIST->ColumnCount(), 5) << "(1199 - 375) / 160 columns";
}

TEST_F(MainWindowTest, TheControlsStartInTheStatesOfTheTables) {
    // The key is K followed by the control's name. It has to be in the dictionary before the
    // window opens, as the captions are translated during the opening.
    App().DicoLang->SetValue("KBtnQuit", "Sortir");
    auto w = open();
    EXPECT_EQ(w->BtnQuit->Caption(), "Sortir") << "translated by its name";
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(w->TabPanel1->Caption(page),
                  (QStringList{"Infos", "Pré-Visu", "Modifications", "Tags"})[page]);
    // The list type is spelled out because the members are pointers to different classes, from
    // which no common element type could be deduced.
    for (Control* c : std::initializer_list<Control*>{w->BtnExport, w->BtnTransfert, w->BtMoins, w->ChMess})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    for (Control* c :
         std::initializer_list<Control*>{w->BtPlusFile, w->BtnSelect, w->BtnUnselect, w->BtnQuit})
        EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
    // Hidden, disabled and read-only together: the field is there in the layout but cannot be used
    // by hand at the start.
    EXPECT_FALSE(w->ChMess->Visible());
    EXPECT_TRUE(w->ChMess->ReadOnly());
    EXPECT_EQ(w->ChNewName->LimitText(), 32);
    EXPECT_EQ(w->FieldAuthor->LimitText(), 32);
    EXPECT_EQ(w->FieldCreateDate->LimitText(), 0);
    EXPECT_FALSE(w->PushButtonCalendar->TabStop());
    EXPECT_FALSE(w->ChNewTag->Multiline());
    EXPECT_TRUE(w->ChNewComment->Multiline());
    EXPECT_EQ(w->SLQualite->Minimum(), 0);
    EXPECT_EQ(w->SLQualite->Maximum(), 100);
    EXPECT_EQ(w->SLQualite->LineStep(), 1);
    EXPECT_EQ(w->SLQualite->PageStep(), 20);
    EXPECT_TRUE(w->LBLIST->HasHeading());
    EXPECT_EQ(w->LBLIST->DefaultRowHeight(), 160);
    EXPECT_EQ(w->LBLIST->ListCount(), 0);
    EXPECT_FALSE(w->ListFichiers->HasHeading());
    EXPECT_TRUE(w->ListFichiers->Hierarchical());
    EXPECT_EQ(w->ListFichiers->DefaultRowHeight(), 20);
    EXPECT_EQ(w->ListboxTag->ColumnCount(), 3);
    // The first column takes the whole width and the other two have none, so their cells exist
    // without being seen.
    EXPECT_EQ(w->ListboxTag->ColumnWidths(), "100%,0,0");
    EXPECT_EQ(w->ListboxTag->Heading(0), "Tags");
    // Collected into one list so that a single comparison covers the number, the order and the
    // text of the sizes.
    QStringList sizes;
    for (int i = 0; i < w->ChTail->ListCount(); ++i)
        sizes << w->ChTail->List(i);
    EXPECT_EQ(sizes, (QStringList{"450", "500", "550", "600", "800", "1024", "1280", "1600"}));
    EXPECT_EQ(w->ChRot->ListCount(), 4);
    EXPECT_FALSE(w->CheckHighResol->Value() || w->CheckRotation->Value());
}
