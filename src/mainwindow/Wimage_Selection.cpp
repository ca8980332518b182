// Selecting photos in the grid and taking them out of the list: a click selects and
// shows a photo (adding to the selection with Control or Command), the buttons below the
// grid select or deselect every photo, add a file or remove the selection.
#include "core/App.h"
#include "framework/Application.h"
#include "framework/Keyboard.h"
#include "mainwindow/ChampFichier.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Wimage.h"

bool Wimage::LBLIST_CellClick(int row, int column, int, int) {
    const QVariant tag = LBLIST->CellTag(row, column);
    if (!tag.isValid()) return false;
    MyFile_LBNodeArray& list = *App().PPListeFichiers;
    const MyFile_LBNodePtr photo = list.GetNode(tag.toInt());
    if (!photo) return false; // a cell left from before a change of the list
    if (!fw::Keyboard::AsyncControlKey() && !fw::Keyboard::AsyncCommandKey()) list.DeselectAll();
    ListeIndexSelect = tag.toInt();
    photo->Selected = true;
    MRedess();
    MCalculPos();
    LBLIST->InvalidateCell(-1, -1);
    return false;
}

bool Wimage::LBLIST_MouseDown(int x, int y) {
    if (LBLIST->RowFromXY(x, y) < 0) {
        App().PPListeFichiers->DeselectAll();
        ListeIndexSelect = -1;
        MCalcPhoto();
        LBLIST->InvalidateCell(-1, -1);
    }
    return false;
}

void Wimage::LBLIST_KeyUp(const QString& key) {
    if (key == QChar(8) || key == QChar(127)) Do_SupFileInListe();
}

// The grid handles its keys itself.
bool Wimage::LBLIST_KeyDown(const QString&) {
    return false;
}

void Wimage::BtnSelect_Action() {
    MyFile_LBNodeArray& list = *App().PPListeFichiers;
    if (list.Count() == 0) return;
    Do_SauveSaisie();
    list.SelectAll();
    ChNewName->SetText("");
    ChNewTag->SetText("");
    ChNewComment->SetText("");
    FieldAuthor->SetText("");
    FieldCreateDate->SetText("");
    LibSizeFile->SetText("");
    LibSizePhoto->SetText("");
    MCalcPhoto();
    LBLIST->InvalidateCell(-1, -1);
    ListeIndexSelect = LBLIST->CellTag(0, 0).toInt();
    PanelIndex = -1; // the emptied fields are nobody's: nothing is saved from them
    MEnableSaisie();
}

void Wimage::BtnUnselect_Action() {
    Do_SauveSaisie();
    App().PPListeFichiers->DeselectAll();
    ListeIndexSelect = -1;
    MCalcPhoto();
    LBLIST->InvalidateCell(-1, -1);
    MCalculPos(); // no photo shown: its fields take no more typing
}

void Wimage::BtPlusFile_Action() {
    Do_AjouteFile();
}

void Wimage::BtMoins_Action() {
    Do_SupFileInListe();
    MRedess();
    MCalcPhoto();
}

void Wimage::Do_SupFileInListe() {
    if (ListeIndexSelect <= 0) return;
    if (Adding()) { // the photos being added keep their places until their thumbnails are in
        fw::Beep();
        return;
    }
    App().PPListeFichiers->RemoveSelect();
    ListeIndexSelect = -1;
    PanelIndex = -1; // the photo the fields came from may be gone, its place another's
    Do_ArrayToListe();
    LBLIST->InvalidateCell(-1, -1);
    // The keys and the toolbar remove as the button does: panel and counters follow.
    MRedess();
    MCalcPhoto();
}
