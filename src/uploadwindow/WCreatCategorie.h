#pragma once
// The modal dialog in which the user names a new gallery category.
//
// How the upload window uses it: it asks, then copies the answer into its own PNomCat,
// and creates nothing when that is empty:
//     PNomCat = WCreatCategorie::Ask(*this);
// Ask shows a fresh dialog as a sheet of the window and returns once it has closed: the
// trimmed name after OK, an empty text after Annuler, Escape or the close box. A caller
// that shows the implicit instance itself reads the dialog's own PNomCat afterwards.
#include "framework/Controls.h"
#include "framework/Implicit.h"

class WCreatCategorie : public fw::Window, public fw::Implicit<WCreatCategorie> {
public:
    // The longest name the field takes.
    static constexpr int kMaxName = 45;

    fw::Label* StatNewCat = nullptr;
    fw::TextField* ChNomCat = nullptr;
    fw::PushButton* BtnCancel = nullptr;
    fw::PushButton* BtnOK = nullptr;

    // The answer: written by the two buttons only, so a dialog closed any other way
    // leaves it empty.
    QString PNomCat;

    static QString Ask(fw::Window& parent);

    void BtnOK_Action();
    void BtnCancel_Action();
    bool ChNomCat_KeyDown(const QString& key);
    void ChNomCat_TextChange();
    void Event_Open() override;

protected:
    void Layout() override;
    void CreateControls() override;

private:
    void _CreateControls0();
};
