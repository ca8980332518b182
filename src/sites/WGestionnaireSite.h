#pragma once
// The site manager: the saved sites as a tree of folders and sites on the left, the
// connection fields of the selected entry on the right. The user adds, names, renames
// and deletes entries, edits a site's fields, and either validates the selected site,
// which becomes the program's chosen site, or quits. The tree lives in memory until
// Validate or Quit saves it into the sites file; the legacy site folders are imported
// at every opening and removed once a save holds their sites.
//
// An edit of a field reaches the record of the entry the fields show when the field
// loses the focus or Return is pressed in it (the type at once). Every way out of the
// program from here (the Quit button after its question, the Quit menu item and its
// shortcut, the close box) saves the tree and the preferences.
#include "framework/Controls.h"
#include "framework/Implicit.h"
#include "framework/Menu.h"
#include "sites/xq_ListBox.h"

class WGestionnaireSite : public fw::Window, public fw::Implicit<WGestionnaireSite> {
public:
    // ---- controls
    fw::GroupBox* GroupBox2 = nullptr;
    fw::PushButton* BtnValid = nullptr;
    fw::PushButton* BtnQuit = nullptr;
    fw::GroupBox* GroupBox1 = nullptr;
    fw::PushButton* BtnRen = nullptr;
    fw::PushButton* BtnNewSite = nullptr;
    fw::PushButton* BtnDel = nullptr;
    fw::PushButton* BtnNewDossier = nullptr;
    xq_ListBox* lb = nullptr;
    fw::Label* StatSel = nullptr;
    fw::GroupBox* GrpParam = nullptr;
    fw::Label* StatUser = nullptr;
    fw::Label* StatComment = nullptr;
    fw::TextField* ChIdent = nullptr;
    fw::Label* StatPassword = nullptr;
    fw::TextField* ChMdp = nullptr;
    fw::TextField* ChDirectory = nullptr;
    fw::Label* StatRep = nullptr;
    fw::TextField* ChCommentaire = nullptr;
    fw::TextField* ChHote = nullptr;
    fw::Label* StatHote = nullptr;
    fw::Label* StatType = nullptr;
    fw::PopupMenu* TypeSite = nullptr;
    fw::TextField* PortField = nullptr;
    fw::Label* StaticPort = nullptr;

    // ---- validating and quitting
    void BtnValid_Action();
    void BtnQuit_Action();

    // ---- tree commands
    void BtnRen_Action();
    void BtnNewSite_Action();
    void BtnDel_Action();
    void BtnNewDossier_Action();
    void lb_ErrMsg(int code);
    void lb_DebugMsg(const QString& text);

    // ---- the selected entry and its fields
    void lb_Change();
    void ChIdent_LostFocus();
    void ChMdp_LostFocus();
    void ChDirectory_LostFocus();
    bool ChCommentaire_KeyDown(const QString& key);
    void ChCommentaire_LostFocus();
    void ChHote_LostFocus();
    void PortField_LostFocus();
    void TypeSite_Change();
    void ChMdp_TextChanged();

    // ---- naming rows in place, and row painting
    void lb_CellLostFocus(int row, int column);
    bool lb_CellKeyDown(int row, int column, const QString& key);
    bool lb_CellBackgroundPaint(fw::Graphics& g, int row, int column);
    // Paints the selection over one cell: blue while the list is active, grey otherwise.
    void SelectGradient(fw::Graphics& g);

    // ---- menus: the items of the shared menu bar by name (nil when the bar has none)
    fw::MenuItemPtr MnFile() const;
    fw::MenuItemPtr MnPreference() const;
    fw::MenuItemPtr MnAjoute() const;
    fw::MenuItemPtr MnOuvreDossier() const;
    fw::MenuItemPtr UntitledSeparator1() const;
    fw::MenuItemPtr MnGestionnaire() const;
    fw::MenuItemPtr UntitledSeparator0() const;
    fw::MenuItemPtr MnNewVersion() const;
    fw::MenuItemPtr MnAPropos() const;
    fw::MenuItemPtr UntitledSeparator() const;
    fw::MenuItemPtr MnQuit() const;
    fw::MenuItemPtr MnEdit() const;
    fw::MenuItemPtr MnUndo() const;
    fw::MenuItemPtr UntitledMenu1() const;
    fw::MenuItemPtr MnCut() const;
    fw::MenuItemPtr MnCopy() const;
    fw::MenuItemPtr MnPastePicture() const;
    fw::MenuItemPtr MnAide() const;
    fw::MenuItemPtr MnTuto() const;
    // The About, update-notice and preferences windows; each answers that it handled it.
    bool _MnAPropos_Action();
    bool _MNNewVersion_Action();
    bool _MnPreference_Action();
    void Event_EnableMenuItems() override;

    // ---- opening, the sites file and the legacy site folders
    void Event_Open() override;
    void Event_Close() override;
    // Imports every site file of the legacy folder of that name, as sites of that type.
    void RecupOldFile(const QString& folderName, int type);
    // Adds a site of that name after the selected site, or as the last site of the
    // selected folder, and selects it; false (after a message) when nothing is selected.
    bool AddSite(const QString& name);
    // Writes the sites file from the tree, then removes the legacy folders when the tree
    // holds their sites; false (after a message) when the file could not be written.
    bool SauvegardeListeSite();

protected:
    void Layout() override;
    void CreateControls() override;
    void AddMenuHandlers() override;

private:
    fw::MenuItemPtr menuItem(const char* name) const;
    // Fills the tree from the sites file.
    void readSites();
    // Stores a field's text into the shown entry's record, without the characters that
    // would break its line in the sites file.
    void storeField(QString xq_LBNode::*field, fw::TextField* from);
    // Stores whichever connection field holds the focus, before the fields show another entry.
    void storeFocusedField();
    // Removes the entry shown at the row, with its row, then selects the first row.
    void removeEntry(int row);
    // Shows the refused character in its message; true when the name holds one.
    bool refuseName(const QString& name);
    void tellRefused(const QString& refused);
    // Return in a connection field: stores it, and the key goes no further.
    bool connectionFieldKeyDown(fw::TextField* field, const QString& key);
    // A password the sites file cannot hold (only an imported one can be such) is
    // emptied; the site is told once, by tellLostPasswords.
    void dropUnstorablePassword(const xq_LBNodePtr& site);
    void tellLostPasswords();
    // What every way out of the program from this window does: the tree and the
    // preferences are saved, once.
    void saveBeforeQuitting();

    xq_LBNodePtr PShownNode;     // the entry whose record the fields show
    xq_LBNodePtr PNewNode;       // made by New site or New folder and never named yet
    xq_LBNodePtr PKeyEnded;      // its naming was ended by Return or Tab and nothing more is stored
    bool PReadFailed = false;    // the sites file exists but could not be read
    bool PLegacyImported = true; // every legacy site found is in the tree
    bool PValidated = false;
    bool PSavedForQuit = false;
    QString PMdpAccepted;        // the password field's text as last accepted
    QStringList PLostPasswords;  // sites whose password could not be kept, not told yet
    fw::Timer PNoticeTimer; // shows the update notice once the window shows
};
