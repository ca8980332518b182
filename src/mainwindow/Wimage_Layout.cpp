// The main window's settings and its 66 controls, in the order the window makes them:
// each control is described, given the settings of its kind, then bound to its handlers.
#include "core/MenuImage.h"
#include "gallery/CURL.h"
#include "mainwindow/ChampFichier.h"
#include "mainwindow/ClChampImage.h"
#include "mainwindow/PhotoAdding.h"
#include "mainwindow/PhotoPreview.h"
#include "mainwindow/Toolbar1.h"
#include "mainwindow/VolumeBrowser.h"
#include "mainwindow/Wimage.h"
#include "preparation/ModulePrepPhoto_Image.h"

// Builds the main window in three steps: the constructor makes the workers for previews and for
// adding photos, Layout describes the window itself, and CreateControls runs the three
// _CreateControls functions. A control is made with add, which gives the pointer kept in a member;
// that pointer then serves as parent for controls made later, so a container must come before what
// it holds. The handlers are lambdas that pass the event on to a Wimage method. Initial values are
// set before the handler that would react to them is bound, because setting a value from code runs
// its handler as a user's action would. Event_Open then replaces several of these values with the
// stored options.
Wimage::Wimage() : preview_(std::make_unique<PhotoPreview>()), adder_(std::make_unique<PhotoAdding>()) {}
// Defined where the headers of PhotoPreview, PhotoAdding and CURL are included, so that these
// types are complete when the members holding such objects are destroyed. An inline destructor in
// the header would need the same includes there.
Wimage::~Wimage() = default; // waits for thumbnails being made

void Wimage::Layout() {
    SetMenuBar(MenuImage::Instance());
    // The positions given to the controls below are meant for this 1099 × 725 size: Rectangle1,
    // for one, ends at 724 + 375 = 1099. A change of size here calls for new positions there. The
    // title does not last, as Event_Open puts the composed one in its place through MTitre.
    Describe({.size = {1099, 725},
              .minimum = {1000, 675},
              .title = "Sans_titre",
              .placement = PlacementMainScreen,
              .backColor = QColor(0xA7, 0xA7, 0xA7),
              .maximizeButton = false});
}

// The order of the calls matters: _CreateControls1 starts with a child of GrpOptions, which
// _CreateControls0 makes near its end, and goes on to use TabPanel1 from there too. Event_Open
// fetches the option controls with control<T>, where T follows from the kind in
// kMainWindowOptions, so a control changed from a check box to a popup menu, say, needs its entry
// there changed as well.
void Wimage::CreateControls() {
    _CreateControls0();
    _CreateControls1();
    _CreateControls2();
}

void Wimage::_CreateControls0() {
    // Locked at the right but not at the left, the panel keeps its 375 pixels while the window is
    // resized. MNbColonnes counts on that width: at the starting size it divides 1099 - 375 = 724
    // by KLargColum to get the number of columns.
    Rectangle1 = add<fw::Rectangle>({.name = "Rectangle1", .at = {724, 0, 375, 668}, .locks = "TRB"});
    Rectangle1->SetFillColor(QColor(167, 167, 167));
    Rectangle1->SetBorderWidth(1);
    Rectangle1->SetBorderColor(Qt::black);

    // No column count is set here: Do_NbColumn works it out from the window's width, first in
    // Event_Open and again at each resize. The cells hold no photo either, just a tag with the
    // photo's index counted from 1, which both paint handlers look up in the photo list.
    LBLIST = add<fw::ListBox>({.name = "LBLIST", .at = {199, 0, 524, 632}, .locks = "LTRB"});
    LBLIST->SetHasHeading(true);
    // The cell drawing uses fixed heights that need these 160 pixels. A thumbnail 128 high starts
    // at (140 - 128) / 2 + 7 = 13 and ends at 141, and the file name is drawn at 153. A lower row
    // would cut off the name.
    LBLIST->SetDefaultRowHeight(160);
    LBLIST->CellBackgroundPaint = [this](fw::Graphics& g, int row, int column) {
        return LBLIST_CellBackgroundPaint(g, row, column);
    };
    LBLIST->CellTextPaint = [this](fw::Graphics& g, int row, int column, int x, int y) {
        return LBLIST_CellTextPaint(g, row, column, x, y);
    };
    LBLIST->CellClick = [this](int row, int column, int x, int y) {
        return LBLIST_CellClick(row, column, x, y);
    };
    LBLIST->MouseDown = [this](int x, int y) { return LBLIST_MouseDown(x, y); };
    LBLIST->KeyUp = [this](const QString& key) { LBLIST_KeyUp(key); };
    LBLIST->KeyDown = [this](const QString& key) { return LBLIST_KeyDown(key); };

    // Laid out over the grid's heading; on Linux a window's toolbar stands above the
    // content area instead, so every other control keeps its place.
    Toolbar11 = add<Toolbar1>({.name = "Toolbar11", .parent = LBLIST, .at = {199, 17, 524, 60}, .locks = ""});
    DockToolbar(*Toolbar11);
    // One handler serves all the tools, and the item it receives tells which was used. A click
    // here takes no focus from the field being typed in, so that field's LostFocus does not run: a
    // command that reads the panel has to call Do_SauveSaisie first, as Do_Export and Do_Transfert
    // do.
    Toolbar11->Action = [this](fw::ToolItem& item) { Toolbar11_Action(item); };

    StatQual = add<fw::Label>({.name = "StatQual",
                               .at = {405, 675, 84, 20},
                               .locks = "LB",
                               .text = "Qualité Jpeg :",
                               .enabled = false,
                               .size = 12});

    SLQualite = add<fw::Slider>({.name = "SLQualite", .at = {406, 698, 189, 16}, .locks = "LB"});
    // These bounds keep the result of MQualiteExport between 0 and 1024. It computes slider * 1024
    // / 100 and cuts off the fraction, so the starting value 95 gives 972.8, hence 972.
    SLQualite->SetMinimum(0);
    SLQualite->SetMaximum(100);
    SLQualite->SetValue(95);
    SLQualite->SetLineStep(1);
    SLQualite->SetPageStep(20);
    SLQualite->SetLiveScroll(true);
    // Bound after SetValue(95), so the starting value does not run the handler while most controls
    // are still to be made. With live scroll on, one drag of the slider can run it many times.
    SLQualite->ValueChanged = [this] { SLQualite_ValueChanged(); };
    SLQualite->MouseEnter = [this] { SLQualite_MouseEnter(); };
    SLQualite->MouseExit = [this] { SLQualite_MouseExit(); };
    SLQualite->Open = [this] { SLQualite_Open(); };

    // This caption and the disabled state hold until MCalcPhoto runs at the end of Event_Open.
    // From then on that method sets them from the number of selected photos, together with those
    // of BtnTransfert and the state of BtMoins. Another button that needs a selection should start
    // disabled too and be added there.
    BtnExport = add<fw::PushButton>({.name = "BtnExport",
                                     .at = {704, 682, 127, 28},
                                     .locks = "RB",
                                     .text = "Exporter Image",
                                     .enabled = false});
    BtnExport->Action = [this] { BtnExport_Action(); };
    BtnTransfert = add<fw::PushButton>({.name = "BtnTransfert",
                                        .at = {839, 682, 160, 28},
                                        .locks = "RB",
                                        .text = "Transfert",
                                        .enabled = false});
    BtnTransfert->Action = [this] { BtnTransfert_Action(); };
    BtnQuit =
        add<fw::PushButton>({.name = "BtnQuit", .at = {1000, 682, 76, 28}, .locks = "RB", .text = "Quitter"});
    // Quitting by this button goes through Do_Quit, which gives up when MsgQuitAppli returns
    // false. Closing the window runs Event_Close instead, which asks nothing but also writes the
    // preferences, cancels the adding and empties the work folder.
    BtnQuit->Action = [this] { BtnQuit_Action(); };

    ChMess = add<fw::TextField>({.name = "ChMess",
                                 .at = {606, 698, 83, 18},
                                 .locks = "",
                                 .visible = false,
                                 .enabled = false,
                                 .size = 9});
    ChMess->SetReadOnly(true);
    ChMess->SetBorder(false);
    ChMess->SetBackColor(QColor(255, 254, 0));
    ChMess->SetTextColor(Qt::black); // black also while disabled, which it always is

    // The order of the titles has to match the constants PageInfos, PagePreVisu, PageModifications
    // and PageTags. Controls are placed on a page by these constants and TabPanel1_Change switches
    // on them, so a page inserted in the middle shifts those after it.
    TabPanel1 = add<fw::TabPanel>({.name = "TabPanel1", .at = {723, 12, 373, 620}, .locks = "TR"});
    for (const char* page : {"Infos", "Pré-Visu", "Modifications", "Tags"})
        TabPanel1->Append(page);
    // Bound once the pages are in, so that filling the panel cannot run TabPanel1_Change, which
    // uses ListboxTag and ChNewTag, before those two exist.
    TabPanel1->Change = [this] { TabPanel1_Change(); };

    GroupBoxaddTag = add<fw::GroupBox>({.name = "GroupBoxaddTag",
                                        .parent = TabPanel1,
                                        .page = PageTags,
                                        .at = {745, 423, 331, 116},
                                        .text = "Tags à ajouter :"});
    // Positions are counted from the window, not from the parent: 835, 499 lies inside the group
    // box that starts at 745, 423. No page is given, as the button follows the box that holds it;
    // the direct children of TabPanel1 do name theirs.
    BtnAppliquer = add<fw::PushButton>(
        {.name = "BtnAppliquer", .parent = GroupBoxaddTag, .at = {835, 499, 164, 20}, .text = "Appliquer"});
    BtnAppliquer->Action = [this] { BtnAppliquer_Action(); };

    // Opening this page calls MRedess as long as ListeIndexSelect is above 0; with no photo shown,
    // TabPanel1_Change leaves the image as it is.
    ChImage = add<ClChampImage>({.name = "ChImage",
                                 .parent = TabPanel1,
                                 .page = PagePreVisu,
                                 .at = {727, 89, 357, 343},
                                 .locks = "LTRB"});

    ChNewName = add<ChampFichier>(
        {.name = "ChNewName", .parent = TabPanel1, .page = PageInfos, .at = {787, 69, 279, 22}});
    // The text is more than a label: exportPreview proposes it as the file name, and Do_Transfert
    // refuses to open the FTP window while it still equals "A Changer".
    ChNewName->SetLimitText(32);
    ChNewName->KeyUp = [this](const QString& key) { ChNewName_KeyUp(key); };
    ChNewName->LostFocus = [this] { ChNewName_LostFocus(); };
    StaticNom = add<fw::Label>({.name = "StaticNom",
                                .parent = TabPanel1,
                                .page = PageInfos,
                                .at = {742, 69, 47, 20},
                                .text = "Nom :"});
    LibSizeFile = add<fw::Label>({.name = "LibSizeFile",
                                  .parent = TabPanel1,
                                  .page = PageInfos,
                                  .at = {836, 139, 235, 20},
                                  .locks = "LTR",
                                  .size = 14});
    LibSizeFile->SetMultiline(true);
    StaticSize = add<fw::Label>({.name = "StaticSize",
                                 .parent = TabPanel1,
                                 .page = PageInfos,
                                 .at = {742, 137, 92, 20},
                                 .text = "Taille Fichier : "});
    StaticComment = add<fw::Label>({.name = "StaticComment",
                                    .parent = TabPanel1,
                                    .page = PageInfos,
                                    .at = {742, 378, 273, 20},
                                    .text = "Commentaire Photo :"});
    ChNewComment = add<fw::TextArea>(
        {.name = "ChNewComment", .parent = TabPanel1, .page = PageInfos, .at = {742, 408, 324, 77}});
    // The typed fields of the Infos page all bind both LostFocus and KeyUp. LostFocus alone would
    // miss a command given from the toolbar, which leaves the focus in the field.
    ChNewComment->LostFocus = [this] { ChNewComment_LostFocus(); };
    ChNewComment->KeyUp = [this](const QString& key) { ChNewComment_KeyUp(key); };
    StaticAuthor = add<fw::Label>({.name = "StaticAuthor",
                                   .parent = TabPanel1,
                                   .page = PageInfos,
                                   .at = {742, 205, 110, 20},
                                   .text = "Auteur : "});
    StaticCreateDate = add<fw::Label>({.name = "StaticCreateDate",
                                       .parent = TabPanel1,
                                       .page = PageInfos,
                                       .at = {742, 262, 110, 20},
                                       .text = "Date Création : "});
    FieldCreateDate = add<fw::TextField>(
        {.name = "FieldCreateDate", .parent = TabPanel1, .page = PageInfos, .at = {744, 287, 164, 22}});
    FieldCreateDate->LostFocus = [this] { FieldCreateDate_LostFocus(); };
    FieldCreateDate->KeyUp = [this](const QString& key) { FieldCreateDate_KeyUp(key); };
    PushButtonCalendar = add<fw::PushButton>({.name = "PushButtonCalendar",
                                              .parent = TabPanel1,
                                              .page = PageInfos,
                                              .at = {930, 283, 130, 30},
                                              .text = "Calendrier"});
    // Tabbing through the fields passes over this button, so the keyboard stays among the fields
    // to be typed in.
    PushButtonCalendar->SetTabStop(false);
    PushButtonCalendar->Action = [this] { PushButtonCalendar_Action(); };
    FieldAuthor = add<ChampFichier>(
        {.name = "FieldAuthor", .parent = TabPanel1, .page = PageInfos, .at = {744, 231, 279, 22}});
    FieldAuthor->SetLimitText(32);
    FieldAuthor->KeyUp = [this](const QString& key) { FieldAuthor_KeyUp(key); };
    FieldAuthor->LostFocus = [this] { FieldAuthor_LostFocus(); };

    GroupCopyright = add<fw::GroupBox>({.name = "GroupCopyright",
                                        .parent = TabPanel1,
                                        .page = PageModifications,
                                        .at = {723, 528, 375, 56}});
    // Usable as made here, but Event_Open unchecks it after restoring the options and disables it
    // together with CheckWatermarkOnHD. A starting value given here or stored by an earlier run
    // therefore has no lasting effect.
    CheckWatermark = add<fw::CheckBox>({.name = "CheckWatermark",
                                        .parent = GroupCopyright,
                                        .at = {734, 544, 105, 24},
                                        .locks = "LB",
                                        .text = "Copyright",
                                        .size = 12});
    CheckWatermark->Action = [this] { CheckWatermark_Action(); };
    BtnOptionWatermark = add<fw::PushButton>({.name = "BtnOptionWatermark",
                                              .parent = GroupCopyright,
                                              .at = {851, 544, 90, 24},
                                              .locks = "LB",
                                              .text = "Réglages",
                                              .size = 12});
    BtnOptionWatermark->Action = [this] { BtnOptionWatermark_Action(); };
    CheckWatermarkOnHD = add<fw::CheckBox>({.name = "CheckWatermarkOnHD",
                                            .parent = GroupCopyright,
                                            .at = {960, 544, 128, 24},
                                            .text = "Actif sur HD",
                                            .size = 10});
    CheckWatermarkOnHD->Action = [this] { CheckWatermarkOnHD_Action(); };

    // Holds the groups for the frame, the resizing and the rotation, which _CreateControls1 makes
    // as its children. It must exist before that function runs.
    GrpOptions = add<fw::GroupBox>({.name = "GrpOptions",
                                    .parent = TabPanel1,
                                    .page = PageModifications,
                                    .at = {807, 52, 231, 461},
                                    .text = "Options"});
    CheckCadre = add<fw::CheckBox>(
        {.name = "CheckCadre", .parent = GrpOptions, .at = {817, 80, 200, 20}, .text = "Encadrement Photo"});
    CheckCadre->Action = [this] { CheckCadre_Action(); };
}

void Wimage::_CreateControls1() {
    // Visible as made, then hidden by Event_Open, which also unchecks CheckCadre: the frame
    // settings start out of sight in every run, even when the stored option was on.
    ChCadre = add<fw::GroupBox>({.name = "ChCadre", .parent = GrpOptions, .at = {817, 110, 201, 102}});
    CheckBordure = add<fw::CheckBox>(
        {.name = "CheckBordure", .parent = ChCadre, .at = {830, 122, 85, 20}, .text = "Bordure"});
    CheckBordure->Action = [this] { CheckBordure_Action(); };
    CheckOmbre = add<fw::CheckBox>(
        {.name = "CheckOmbre", .parent = ChCadre, .at = {937, 122, 71, 20}, .text = "Ombre"});
    CheckOmbre->Action = [this] { CheckOmbre_Action(); };
    StatColorCadre = add<fw::Label>(
        {.name = "StatColorCadre", .parent = ChCadre, .at = {823, 148, 107, 20}, .text = "Couleur cadre :"});
    StatSizeCadre = add<fw::Label>(
        {.name = "StatSizeCadre", .parent = ChCadre, .at = {824, 177, 108, 20}, .text = "Taille du cadre :"});
    ChTailCadre = add<fw::ComboBox>({.name = "ChTailCadre", .parent = ChCadre, .at = {937, 177, 68, 25}});
    // The limit has a second use beyond typing: Event_Open compares a stored text option with
    // LargestNumber and falls back on the default when the number is greater. A limit of 0 or less
    // turns that comparison off.
    ChTailCadre->SetLargestNumber(ModulePrepPhoto::kCadreMaxi);
    ChTailCadre->Open = [this] { ChTailCadre_Open(); };
    ChTailCadre->TextChanged = [this] { ChTailCadre_TextChanged(); };
    ChCouleurCadre =
        add<fw::PopupMenu>({.name = "ChCouleurCadre", .parent = ChCadre, .at = {938, 147, 70, 25}});
    // Event_Open relies on this binding: restoring the stored index runs the handler, which passes
    // the colour to the preparation. Without it the menu would show the stored colour while the
    // frame used another.
    ChCouleurCadre->Change = [this] { ChCouleurCadre_Change(); };
    ChCouleurCadre->Open = [this] { ChCouleurCadre_Open(); };

    // Checked means that the resize is on, as the caption says and contrary to what the member's
    // name suggests. Event_Open checks it again after the stored options, so a run always starts
    // with the resize on.
    CheckSansModif = add<fw::CheckBox>({.name = "CheckSansModif",
                                        .parent = GrpOptions,
                                        .at = {817, 224, 181, 20},
                                        .text = "Redimensionner",
                                        .size = 12});
    CheckSansModif->SetValue(true);
    CheckSansModif->Action = [this] { CheckSansModif_Action(); };
    ChRetaillage = add<fw::GroupBox>(
        {.name = "ChRetaillage", .parent = GrpOptions, .at = {817, 256, 201, 113}, .size = 12});
    RadioHauteur = add<fw::RadioButton>({.name = "RadioHauteur",
                                         .parent = ChRetaillage,
                                         .at = {835, 320, 147, 20},
                                         .text = "Hauteur Maxi",
                                         .size = 12});
    RadioHauteur->Action = [this] { RadioHauteur_Action(); };
    RadioLargeur = add<fw::RadioButton>({.name = "RadioLargeur",
                                         .parent = ChRetaillage,
                                         .at = {835, 341, 147, 20},
                                         .text = "Largeur Maxi",
                                         .size = 12});
    RadioLargeur->Action = [this] { RadioLargeur_Action(); };
    RadioLargHaut = add<fw::RadioButton>({.name = "RadioLargHaut",
                                          .parent = ChRetaillage,
                                          .at = {835, 299, 170, 20},
                                          .text = "Largeur ou Hauteur Maxi",
                                          .size = 12});
    // The default among the three size rules, though the last of them to be made. Event_Open falls
    // back on the same button when the stored options leave all three off, so the two places
    // should change together.
    RadioLargHaut->SetValue(true);
    RadioLargHaut->Action = [this] { RadioLargHaut_Action(); };
    LibTail1 = add<fw::Label>(
        {.name = "LibTail1", .parent = ChRetaillage, .at = {922, 273, 75, 20}, .text = "Pixels", .size = 12});
    // The \r separates the entries of the list, here eight sizes from 450 to 1600. Another size
    // can be typed, up to the kCoteMaxi set below.
    ChTail = add<fw::ComboBox>({.name = "ChTail",
                                .parent = ChRetaillage,
                                .at = {835, 268, 80, 25},
                                .text = "450\r500\r550\r600\r800\r1024\r1280\r1600"});
    ChTail->SetLargestNumber(ModulePrepPhoto::kCoteMaxi);
    ChTail->TextChanged = [this] { ChTail_TextChanged(); };
    BtnThumbOptions = add<fw::PushButton>({.name = "BtnThumbOptions",
                                           .parent = GrpOptions,
                                           .at = {930, 381, 80, 24},
                                           .text = "Options",
                                           .size = 12});
    BtnThumbOptions->Action = [this] { BtnThumbOptions_Action(); };
    CheckHighResol = add<fw::CheckBox>({.name = "CheckHighResol",
                                        .parent = GrpOptions,
                                        .at = {817, 406, 181, 20},
                                        .text = "Transfert Photo HD",
                                        .size = 12});
    CheckHighResol->Action = [this] { CheckHighResol_Action(); };
    CheckRotation = add<fw::CheckBox>({.name = "CheckRotation",
                                       .parent = GrpOptions,
                                       .at = {817, 430, 181, 20},
                                       .text = "Rotation",
                                       .size = 12});
    CheckRotation->Action = [this] { CheckRotation_Action(); };
    GroupBoxRot = add<fw::GroupBox>({.name = "GroupBoxRot", .parent = GrpOptions, .at = {817, 462, 177, 38}});
    ChRot = add<fw::ComboBox>(
        {.name = "ChRot", .parent = GroupBoxRot, .at = {824, 471, 80, 24}, .text = "0\r90\r180\r270"});
    // Index 0 is the entry "0", no rotation; index 1 would be "90". It is chosen before
    // TextChanged is bound, so the choice does not run ChRot_TextChanged during the building.
    ChRot->SetListIndex(0);
    ChRot->TextChanged = [this] { ChRot_TextChanged(); };
    StatDegre = add<fw::Label>(
        {.name = "StatDegre", .parent = GroupBoxRot, .at = {912, 473, 75, 20}, .text = "Degrés", .size = 12});
    StatPreview = add<fw::Label>(
        {.name = "StatPreview", .parent = GrpOptions, .at = {818, 382, 100, 20}, .text = "Miniatures :"});
    StatPreview->SetTextAlign(fw::Label::AlignRight);

    // Back on the Infos page: the parent and the page decide where a control shows, not the
    // function that makes it. This line stands at 105, between the name at 69 and the file size at
    // 137.
    StaticSizePict = add<fw::Label>({.name = "StaticSizePict",
                                     .parent = TabPanel1,
                                     .page = PageInfos,
                                     .at = {744, 105, 92, 20},
                                     .text = "Taille Photo : "});
    LibSizePhoto = add<fw::Label>({.name = "LibSizePhoto",
                                   .parent = TabPanel1,
                                   .page = PageInfos,
                                   .at = {836, 105, 235, 20},
                                   .locks = "LTR",
                                   .size = 14});
    LibSizePhoto->SetMultiline(true);
    LibModel = add<fw::Label>({.name = "LibModel",
                               .parent = TabPanel1,
                               .page = PageInfos,
                               .at = {801, 172, 272, 20},
                               .locks = "LTR",
                               .size = 14});
    LibModel->SetMultiline(true);
    StaticModel = add<fw::Label>({.name = "StaticModel",
                                  .parent = TabPanel1,
                                  .page = PageInfos,
                                  .at = {744, 170, 92, 20},
                                  .text = "Modèle : "});
    BtnInfoGene = add<fw::BevelButton>({.name = "BtnInfoGene",
                                        .parent = TabPanel1,
                                        .page = PageInfos,
                                        .at = {742, 512, 175, 29},
                                        .text = "Informations Générales"});
    BtnInfoGene->Action = [this] { BtnInfoGene_Action(); };

    // Lies within the area of GroupBoxaddTag but is a child of TabPanel1, which is why it names
    // its page. The help text given here is replaced in Event_Open by the KHelpTag entry, so a new
    // wording belongs there.
    ChNewTag = add<fw::TextArea>({.name = "ChNewTag",
                                  .parent = TabPanel1,
                                  .page = PageTags,
                                  .at = {757, 459, 303, 28},
                                  .help = "Liste des Tags séparés par des ;"});
    ChNewTag->SetMultiline(false);
    ChNewTag->LostFocus = [this] { ChNewTag_LostFocus(); };
    ChNewTag->KeyUp = [this](const QString& key) { ChNewTag_KeyUp(key); };
    ListboxTag = add<fw::ListBox>(
        {.name = "ListboxTag", .parent = TabPanel1, .page = PageTags, .at = {745, 78, 331, 325}});
    ListboxTag->SetColumnCount(3);
    // The first column takes the whole width and the other two none, so values put in them stay
    // out of sight while belonging to the row. A new visible column needs a width here as well as
    // a higher count.
    ListboxTag->SetColumnWidths("100%,0,0");
    ListboxTag->SetHasHeading(true);
    ListboxTag->SetInitialValue("Tags");
    ListboxTag->SetEnableDragReorder(true);
    ListboxTag->Open = [this] { ListboxTag_Open(); };
    ListboxTag->CellBackgroundPaint = [this](fw::Graphics& g, int row, int column) {
        return ListboxTag_CellBackgroundPaint(g, row, column);
    };

    // Not a control, but made here so that it exists before any event: Event_Close and
    // Do_GestionnaireSite use it without testing for null. The latter puts a new client in its
    // place when the site changes, so a raw pointer to this one must not be kept.
    MyHTTPsock1 = std::make_unique<CURL>();
    MyHTTPsock1->MyLastError = 0;

    // Locked left, top and bottom, the list keeps its width of 200 and grows in height alone; the
    // extra width of a larger window goes to the grid. It ends at 200 while the grid starts at
    // 199, so their edges overlap by one pixel.
    ListFichiers = add<VolumeBrowser>(
        {.name = "ListFichiers", .at = {0, 0, 200, 632}, .locks = "LTB", .font = "SmallSystem"});
    ListFichiers->SetHierarchical(true);
    ListFichiers->SetDefaultRowHeight(20);
    ListFichiers->CellClick = [this](int row, int column, int x, int y) {
        return ListFichiers_CellClick(row, column, x, y);
    };
    ListFichiers->Change = [this] { ListFichiers_Change(); };
}

void Wimage::_CreateControls2() {
    // Starts at 632, where the grid ends, and follows the bottom edge with its height unchanged.
    // At the minimum height of 675, 50 less than at the start, the grid shrinks to 582 and this
    // strip moves up to 582 with it.
    GroupBox1 = add<fw::GroupBox>({.name = "GroupBox1", .at = {199, 632, 524, 36}, .locks = "LRB"});
    BtnUnselect = add<fw::BevelButton>({.name = "BtnUnselect",
                                        .parent = GroupBox1,
                                        .at = {428, 639, 141, 22},
                                        .locks = "LB",
                                        .text = "Désélectionner Tout",
                                        .size = 12});
    BtnUnselect->Action = [this] { BtnUnselect_Action(); };
    BtnSelect = add<fw::BevelButton>({.name = "BtnSelect",
                                      .parent = GroupBox1,
                                      .at = {301, 639, 124, 22},
                                      .locks = "LB",
                                      .text = "Sélectionner Tout",
                                      .size = 12});
    BtnSelect->Action = [this] { BtnSelect_Action(); };
    BtPlusFile = add<fw::BevelButton>({.name = "BtPlusFile",
                                       .parent = GroupBox1,
                                       .at = {261, 639, 35, 22},
                                       .locks = "LB",
                                       .text = "+",
                                       .size = 14,
                                       .bold = true});
    BtPlusFile->Action = [this] { BtPlusFile_Action(); };
    // Starts disabled since no photo is selected yet, and MCalcPhoto enables it from one selected
    // photo on. BtPlusFile beside it starts enabled and is not touched there.
    BtMoins = add<fw::BevelButton>({.name = "BtMoins",
                                    .parent = GroupBox1,
                                    .at = {222, 639, 35, 22},
                                    .locks = "LB",
                                    .text = "-",
                                    .enabled = false,
                                    .size = 14,
                                    .bold = true});
    BtMoins->Action = [this] { BtMoins_Action(); };
    // Holds no control and has no handler: it continues the strip of GroupBox1 under the volume
    // list, with the same top and height. The two should be moved together.
    GroupBox2 = add<fw::GroupBox>({.name = "GroupBox2", .at = {0, 632, 200, 36}, .locks = "LB"});
}
