#pragma once
// The upload window of a gallery web-service site. It logs in with the chosen site's
// login as it opens (a refused login is reported and closes it again), shows the
// gallery's categories as a tree in Listbox1, creates a category under the selected row,
// and runs the batch that prepares every selected photo of the photo list and sends it
// through the window's own client into the selected categories. "Retour" or the close
// box logs out.
//
// The client serves one request at a time, and the batch is one long handler: while a
// request or the batch runs, the three buttons are disabled and the window refuses to
// close; all is restored when it ends, however it ends.
//
// The window works for the site it opened for: when another site is chosen it closes, at
// once or once its request or batch has ended, and the next transfer opens a window that
// logs in to the new site.
#include "core/SiteBound.h"
#include "framework/Controls.h"
#include "framework/Implicit.h"
#include "gallery/sourcelist/AppleListbox.h"
#include "preparation/ModulePrepPhoto_Windows.h"

#include <QString>
#include <memory>

class CURL;
namespace ModulePrepPhoto {
struct BatchChoices;
}

class WXuPOST : public fw::Window,
                public fw::Implicit<WXuPOST>,
                public ModulePrepPhoto::PhotoSender,
                public SiteBound {
public:
    WXuPOST();
    ~WXuPOST() override;

    // The name the create-category dialog leaves: trimmed after OK, empty otherwise.
    QString PNomCat;

    // ---- controls
    AppleListbox* Listbox1 = nullptr;
    fw::GroupBox* GroupBox2 = nullptr;
    fw::PushButton* BtnCreerCat = nullptr;
    fw::ProgressBar* PGExec = nullptr;
    fw::GroupBox* GroupBtn = nullptr;
    fw::PushButton* BtnRetour = nullptr;
    fw::PushButton* BtnTransfertFile = nullptr;
    // The window's session with the gallery; it lives as long as the window.
    std::unique_ptr<CURL> MyHTTPsock;

    // ---- handlers
    void BtnTransfertFile_Action();
    void BtnRetour_Action();
    void BtnCreerCat_Action();
    void Listbox1_ClickedEjectButton(const AppleListboxRowPtr& row);
    void Listbox1_ClickedLinkButton(const AppleListboxRowPtr& row);
    void Listbox1_ClickedUpdateButton(const AppleListboxRowPtr& row);
    void Event_Open() override;
    void Event_Close() override;
    bool Event_CancelClose() override;
    void _MnVersion_Action();

    // ---- the category tree
    // Fetches the gallery's categories and builds the tree of them.
    void DoGetShowCat();
    // Builds the tree from the reply to the category list: the root row "CATEGORIES"
    // (id "0"), each category under its parent, the root opened and selected.
    void ListCreat(const QString& reply);
    // Asks for a name and creates the category under the selected row.
    void DoCreateCategorie();
    // Creates the category `name` at the gallery under the selected row and adds its row.
    void AppendCat(const QString& name);

    // ---- the batch
    // Prepares and sends every selected photo of the photo list into the categories
    // selected as it begins (the list stays live and may change meanwhile: that is the
    // next batch's choice), counting them in the transfer button's caption and in PGExec. It ends
    // with "Opération de transfert des Photos Terminée" when every photo was sent, and
    // otherwise with one message naming the photos not sent; a session the gallery
    // dropped and that cannot be opened again, or a gallery that cannot be reached, stops
    // it.
    void Do_TraitePaquet();
    // Places PGExec, GroupBox2 and the height of Listbox1 above the button group.
    void DoCalcPos();
    // The ids of the tags checked in the main window's tag list, joined by ","; none without
    // an open main window. The batch reads them once, as it starts.
    QString DoComposeListeIdTags();
    // The photo sender: hands one prepared photo to the window's client.
    void DoSendImage(const fw::FolderItemPtr& highResolution, const fw::FolderItemPtr& webPhoto,
                     const fw::FolderItemPtr& thumbnail, const QString& name, const QString& tagIds,
                     const QString& comment, const QString& author, const QString& date,
                     const fw::FileSum& highResolutionSum = {});
    void SendPhoto(const fw::FolderItemPtr& highResolution, const fw::FolderItemPtr& webPhoto,
                   const fw::FolderItemPtr& thumbnail, const QString& name, const QString& tagIds,
                   const QString& comment, const QString& author, const QString& date,
                   const fw::FileSum& highResolutionSum) override;

    // True while a request of the client or the batch runs.
    bool Working() const { return myWork > 0; }

protected:
    void Layout() override;
    void CreateControls() override;
    void AddMenuHandlers() override;
    bool WorkingForSite() const override { return Working(); }

private:
    class Choices;
    class WorkScope;
    int myWork = 0;
    // What became of the photo the batch hands to the preparation now; a photo the
    // preparation could not make never reaches the sender and stays failed.
    int myOutcome = 0;
    // What the batch under way was asked as it began; nil outside a batch.
    const ModulePrepPhoto::BatchChoices* myChoices = nullptr;
};
