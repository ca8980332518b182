// The thumbnail grid and the photo list behind it: adding photos, their grid thumbnails,
// the grid's drawing and columns, selection and removal. Only the column count is in
// place yet; the other entry points do nothing until the grid is built.
#include "mainwindow/Wimage.h"

void Wimage::Do_NbColumn() {
    // The grid takes the width the tab panel's grey panel leaves, one column per
    // KLargColum pixels, the fraction cut off.
    LBLIST->SetColumnCount(int(double(Width() - Rectangle1->Width()) / KLargColum));
    LBLIST->Refresh();
}

bool Wimage::LBLIST_CellBackgroundPaint(fw::Graphics&, int, int) {
    return false;
}
bool Wimage::LBLIST_CellTextPaint(fw::Graphics&, int, int, int, int) {
    return false;
}
bool Wimage::LBLIST_CellClick(int, int, int, int) {
    return false;
}
bool Wimage::LBLIST_MouseDown(int, int) {
    return false;
}
void Wimage::LBLIST_KeyUp(const QString&) {}
// The grid handles its keys itself.
bool Wimage::LBLIST_KeyDown(const QString&) {
    return false;
}
void Wimage::BtnUnselect_Action() {}
void Wimage::BtnSelect_Action() {}
void Wimage::BtPlusFile_Action() {
    Do_AjouteFile();
}
void Wimage::BtMoins_Action() {}
void Wimage::Event_DropObject(const std::vector<fw::FolderItemPtr>&) {}
void Wimage::MAjouteFichier(const fw::FolderItemPtr&, bool) {}
void Wimage::MAjouteFolderItem(const fw::FolderItemPtr&, bool) {}
bool Wimage::MFichIsPicture(const fw::FolderItemPtr&) {
    return false;
}
void Wimage::Do_AjouteFile() {}
void Wimage::Do_AppendFolder() {}
void Wimage::Do_PaintInfo(fw::Graphics&, int, int) {}
void Wimage::Do_ComposeMiniature(const QString&) {}
int Wimage::FirstFreeCell() {
    return 0;
}
void Wimage::Do_ArrayToListe() {}
void Wimage::Do_SupFileInListe() {}
void Wimage::SelectGradient(fw::Graphics&) {}
