#pragma once
// The main window: the folder sidebar, the thumbnail grid with its toolbar, the tab panel
// with the photo's fields, the preview, the batch options and the gallery tags, and the
// bottom strip with the quality slider and the export, transfer and quit buttons. Other
// windows, the preparation and the settings write-back read its controls by name.
#include "framework/Controls.h"
#include "framework/Implicit.h"
#include "framework/Menu.h"
#include "mainwindow/ClChampImage.h"
#include "preparation/ModulePrepPhoto_Windows.h"
#include "preparation/PreparationSettings.h"

#include <memory>

class ChampFichier;
class MyFile_LBNode;
class PhotoAdding;
class PhotoPreview;
class CURL;
class Toolbar1;
class VolumeBrowser;
class WinProgress;

class Wimage : public fw::Window, public fw::Implicit<Wimage>, public ModulePrepPhoto::WatermarkSource {
public:
    Wimage();
    ~Wimage() override;

    // The pages of TabPanel1, as its value counts them.
    enum Pages { PageInfos = 0, PagePreVisu = 1, PageModifications = 2, PageTags = 3 };

    // ---- properties
    fw::PicturePtr PImage;          // the shown photo's picture the preview starts from
    fw::PicturePtr PImageResult;    // the last preview result, which the export writes
    fw::PicturePtr PImageTemp;      // the shown photo's picture as opened from its file
    fw::PicturePtr PimageWaterMark; // the last watermark picture made
    const int KLargColum = 160;     // width of one grid column, for the column count
    int ListeIndexSelect = -1;      // photo index of the photo shown; -1 for none
    // The photo whose values the panel's fields hold, -1 for none: after "Sélectionner
    // Tout" the emptied fields belong to no photo, so nothing is saved from them.
    int PanelIndex = -1;

    // ---- controls, in creation order
    fw::Rectangle* Rectangle1 = nullptr;
    fw::ListBox* LBLIST = nullptr; // the thumbnail grid
    Toolbar1* Toolbar11 = nullptr;
    fw::Label* StatQual = nullptr;
    fw::Slider* SLQualite = nullptr;
    fw::PushButton* BtnExport = nullptr;
    fw::PushButton* BtnTransfert = nullptr;
    fw::PushButton* BtnQuit = nullptr;
    fw::TextField* ChMess = nullptr; // the message tip
    fw::TabPanel* TabPanel1 = nullptr;
    fw::GroupBox* GroupBoxaddTag = nullptr;
    fw::PushButton* BtnAppliquer = nullptr;
    ClChampImage* ChImage = nullptr;
    ChampFichier* ChNewName = nullptr;
    fw::Label* StaticNom = nullptr;
    fw::Label* LibSizeFile = nullptr;
    fw::Label* StaticSize = nullptr;
    fw::Label* StaticComment = nullptr;
    fw::TextArea* ChNewComment = nullptr;
    fw::Label* StaticAuthor = nullptr;
    fw::Label* StaticCreateDate = nullptr;
    fw::TextField* FieldCreateDate = nullptr;
    fw::PushButton* PushButtonCalendar = nullptr;
    ChampFichier* FieldAuthor = nullptr;
    fw::GroupBox* GroupCopyright = nullptr;
    fw::CheckBox* CheckWatermark = nullptr;
    fw::PushButton* BtnOptionWatermark = nullptr;
    fw::CheckBox* CheckWatermarkOnHD = nullptr;
    fw::GroupBox* GrpOptions = nullptr;
    fw::CheckBox* CheckCadre = nullptr;
    fw::GroupBox* ChCadre = nullptr;
    fw::CheckBox* CheckBordure = nullptr;
    fw::CheckBox* CheckOmbre = nullptr;
    fw::Label* StatColorCadre = nullptr;
    fw::Label* StatSizeCadre = nullptr;
    fw::ComboBox* ChTailCadre = nullptr;
    fw::PopupMenu* ChCouleurCadre = nullptr;
    fw::CheckBox* CheckSansModif = nullptr;
    fw::GroupBox* ChRetaillage = nullptr;
    fw::RadioButton* RadioHauteur = nullptr;
    fw::RadioButton* RadioLargeur = nullptr;
    fw::RadioButton* RadioLargHaut = nullptr;
    fw::Label* LibTail1 = nullptr;
    fw::ComboBox* ChTail = nullptr;
    fw::PushButton* BtnThumbOptions = nullptr;
    fw::CheckBox* CheckHighResol = nullptr;
    fw::CheckBox* CheckRotation = nullptr;
    fw::GroupBox* GroupBoxRot = nullptr;
    fw::ComboBox* ChRot = nullptr;
    fw::Label* StatDegre = nullptr;
    fw::Label* StatPreview = nullptr;
    fw::Label* StaticSizePict = nullptr;
    fw::Label* LibSizePhoto = nullptr;
    fw::Label* LibModel = nullptr;
    fw::Label* StaticModel = nullptr;
    fw::BevelButton* BtnInfoGene = nullptr;
    fw::TextArea* ChNewTag = nullptr;
    fw::ListBox* ListboxTag = nullptr;     // the gallery's tags
    std::unique_ptr<CURL> MyHTTPsock1;     // the window's own gallery web-service client
    VolumeBrowser* ListFichiers = nullptr; // the folder sidebar
    fw::GroupBox* GroupBox1 = nullptr;
    fw::BevelButton* BtnUnselect = nullptr;
    fw::BevelButton* BtnSelect = nullptr;
    fw::BevelButton* BtPlusFile = nullptr;
    fw::BevelButton* BtMoins = nullptr;
    fw::GroupBox* GroupBox2 = nullptr;

    // ---- control handlers
    bool LBLIST_CellBackgroundPaint(fw::Graphics& g, int row, int column);
    bool LBLIST_CellTextPaint(fw::Graphics& g, int row, int column, int x, int y);
    bool LBLIST_CellClick(int row, int column, int x, int y);
    bool LBLIST_MouseDown(int x, int y);
    void LBLIST_KeyUp(const QString& key);
    bool LBLIST_KeyDown(const QString& key);
    void Toolbar11_Action(fw::ToolItem& item);
    void SLQualite_ValueChanged();
    void SLQualite_MouseEnter();
    void SLQualite_MouseExit();
    void SLQualite_Open();
    void BtnExport_Action();
    void BtnTransfert_Action();
    void BtnQuit_Action();
    void TabPanel1_Change();
    void BtnAppliquer_Action();
    void ChNewName_KeyUp(const QString& key);
    void ChNewName_LostFocus();
    void ChNewComment_LostFocus();
    void ChNewComment_KeyUp(const QString& key);
    void FieldCreateDate_LostFocus();
    void FieldCreateDate_KeyUp(const QString& key);
    void PushButtonCalendar_Action();
    void FieldAuthor_KeyUp(const QString& key);
    void FieldAuthor_LostFocus();
    void CheckWatermark_Action();
    void BtnOptionWatermark_Action();
    void CheckWatermarkOnHD_Action();
    void CheckCadre_Action();
    void CheckBordure_Action();
    void CheckOmbre_Action();
    void ChTailCadre_Open();
    void ChTailCadre_TextChanged();
    void ChCouleurCadre_Change();
    void ChCouleurCadre_Open();
    void CheckSansModif_Action();
    void RadioHauteur_Action();
    void RadioLargeur_Action();
    void RadioLargHaut_Action();
    void ChTail_TextChanged();
    void BtnThumbOptions_Action();
    void CheckHighResol_Action();
    void CheckRotation_Action();
    void ChRot_TextChanged();
    void BtnInfoGene_Action();
    void ChNewTag_LostFocus();
    void ChNewTag_KeyUp(const QString& key);
    void ListboxTag_Open();
    bool ListboxTag_CellBackgroundPaint(fw::Graphics& g, int row, int column);
    bool ListFichiers_CellClick(int row, int column, int x, int y);
    void ListFichiers_Change();
    void BtnUnselect_Action();
    void BtnSelect_Action();
    void BtPlusFile_Action();
    void BtMoins_Action();

    // ---- the items of the menu bar, by name
    fw::MenuItemPtr MnAide() const;
    fw::MenuItemPtr MnTuto() const;
    fw::MenuItemPtr MnEdit() const;
    fw::MenuItemPtr MnPastePicture() const;
    fw::MenuItemPtr MnCopy() const;
    fw::MenuItemPtr MnCut() const;
    fw::MenuItemPtr UntitledMenu1() const;
    fw::MenuItemPtr MnUndo() const;
    fw::MenuItemPtr MnFile() const;
    fw::MenuItemPtr MnQuit() const;
    fw::MenuItemPtr UntitledSeparator() const;
    fw::MenuItemPtr MnAPropos() const;
    fw::MenuItemPtr MnNewVersion() const;
    fw::MenuItemPtr UntitledSeparator0() const;
    fw::MenuItemPtr MnGestionnaire() const;
    fw::MenuItemPtr UntitledSeparator1() const;
    fw::MenuItemPtr MnOuvreDossier() const;
    fw::MenuItemPtr MnAjoute() const;
    fw::MenuItemPtr MnPreference() const;

    // ---- window events
    void Event_Open() override;
    void Event_Resized() override;
    void Event_Resizing() override;
    void Event_EnableMenuItems() override;
    void Event_Close() override;
    void Event_DropObject(const std::vector<fw::FolderItemPtr>& items) override;

    // ---- menu commands: True when handled
    bool _MnAPropos_Action();
    bool _MnAjoute_Action();
    bool _MnOuvreDossier_Action();
    bool _MnGestionnaire_Action();
    bool _MnPreference_Action();

    // ---- methods
    void Do_NbColumn();
    // The grid's column count for the window's width and that many photos.
    int MNbColonnes(int photos) const;
    void mPrevisu();
    void MMessage(const QString& text, int x, int y);
    bool MFichIsPicture(const fw::FolderItemPtr& file);
    void MCalculPos();
    // Enables the four per-photo fields and the calendar while they hold a shown photo's
    // values (never on an FTP site).
    void MEnableSaisie();
    void MRedess();
    fw::PicturePtr MakeImgWatermark() override;
    int RetPosXWatermark(const fw::Picture& mark, const QRect& photo) override;
    int RetPosYWatermark(const fw::Picture& mark, const QRect& photo) override;
    ModulePrepPhoto::WatermarkSource::Layout LayoutNow() override;
    void MCalcPhoto();
    void MVideRepertoire();
    void Do_AjouteFile();
    void Do_AppendFolder();
    void Do_GestionnaireSite();
    void Do_Export();
    // The export's JPEG quality on the framework's scale (0 to 1024) for the slider's value.
    static int MQualiteExport(int slider);
    void Do_Transfert();
    void Do_Quit();
    void Do_PaintInfo(fw::Graphics& g, int row, int column);
    int FirstFreeCell();
    void Do_ArrayToListe();
    void Do_SauveSaisie();
    void Do_SupFileInListe();
    void Do_GetTags();
    void Do_ListCreatTag(const QString& reply);
    void SelectGradient(fw::Graphics& g);
    void Do_AddTag();

    // Photos are being added: a dialog of an adding command is up, or the added photos'
    // thumbnails are still being made. Another adding, a removal or a transfer waits.
    bool Adding() const;
    // The shown photo is being decoded, or a preview computed: what they make is shown when
    // it arrives, by the event loop.
    bool Previewing() const;

    // The preparation keeps the watermark it drew last in PimageWaterMark.
    void SetPimageWaterMark(const fw::PicturePtr& picture) override { PimageWaterMark = picture; }

protected:
    void Layout() override;
    void CreateControls() override;
    void AddMenuHandlers() override;

private:
    fw::FolderItemPtr previewedFile_; // the photo file PImageResult was made from, nil when unknown
    // The shown photo's file, nil when no photo is shown.
    fw::FolderItemPtr shownPhotoFile() const;
    // Has the shown photo opened and previewed unless its preview is what was made last;
    // false when that preview is there already, true when it is to come.
    bool previewShownPhoto();
    // Has the photo file opened into PImage and PImageTemp on the work queue, as the panel
    // and the preview start from it (see PhotoPreview::Open), then previewed when
    // `thenPreview`, else shown as it is in the image well.
    void openShownPhoto(const fw::FolderItemPtr& file, bool decodeLarge, bool thenPreview);
    // The option controls' values of this moment, and with them the frame colour and the
    // watermark, for a preview made on another thread.
    std::shared_ptr<const ModulePrepPhoto::OptionValues> optionsNow();
    ModulePrepPhoto::PreparationSettings previewSettings();
    // A preview made: kept for the export, shown, and the export enabled by it.
    void showPreview(const fw::PicturePtr& result, const ClChampImage::Shown& shown,
                     const fw::FolderItemPtr& file);
    // Nothing more of what is being opened or previewed is shown, nor exported; what runs
    // is not waited for.
    void stopPreview();
    // The export of the preview there is, once its dialog is answered.
    void exportPreview();
    // The file is a photo of the list, or the one the preview was made from, whatever path
    // reaches it.
    bool isPhotoOfTheList(const fw::FolderItem& file) const;
    std::unique_ptr<PhotoPreview> preview_;  // decodes and previews the shown photo
    fw::FolderItemPtr opening_;              // the photo file being opened, nil when none
    fw::FolderItemPtr previewing_;           // the photo file of the last preview asked for, nil when unknown
    bool previewAfterOpening_ = false;       // the photo being opened is previewed once it is
    bool exportWaiting_ = false;             // the export goes on once the preview under way is made
    std::shared_ptr<WinProgress> myProgress; // the progress sheet shown while dropped files are added
    bool adding_ = false; // a pick, folder or drop is being added: another one waits its turn
    // Runs one adding of photos unless one is under way; false when refused.
    bool addingAlone(const std::function<void()>& add);
    // Refills the grid and the panel after an adding, and names the files it refused.
    void refreshAfterAdding();
    QStringList refusedFiles_;           // files of the adding under way that no reader can show
    std::unique_ptr<PhotoAdding> adder_; // makes the thumbnails of the photos being added
    // The record of a new picture file appended to the photo list, without its thumbnail
    // and metadata; nil when the file is no picture or its name is in the list already.
    std::shared_ptr<MyFile_LBNode> appendRecord(const fw::FolderItemPtr& file);
    // Appends the records of the items (files, and the files directly inside folders) at
    // once, then has their thumbnails made in the background; the grid fills as they
    // arrive, the drop's sheet counts them when `counted`, and the panel and the counters
    // follow at the end.
    void addInBackground(const std::vector<fw::FolderItemPtr>& items, bool counted);
    void finishAdding(bool counted);
    void _CreateControls0();
    void _CreateControls1();
    void _CreateControls2();
    // The title: the version title and the site's kind, with the site's address when the
    // window opens.
    void MTitre(bool withSite);
    // The quality message beside the label "Qualité Jpeg :".
    void MMessageQualite();
};
