// "Informations Générales": every metadata entry of the shown photo, read anew from its
// file, appended to the photo-information window as rows of name and value.
#include "core/App.h"
#include "dialogs/WinInfoGene.h"
#include "framework/base/EventLoop.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Wimage.h"
#include "metadata/IPTCpicture.h"

void Wimage::BtnInfoGene_Action() {
    const MyFile_LBNodeArray& list = *App().PPListeFichiers;
    if (ListeIndexSelect < 1 || ListeIndexSelect > list.Count()) return;
    const MyFile_LBNodePtr photo = list.GetNode(ListeIndexSelect);
    if (!photo->NodeFolder) return;
    IPTCpicture reader;
    reader.ProcessHeader(photo->NodeFolder);
    if (!reader.imgEXIF) return;
    const fw::Dictionary& entries = *reader.imgEXIF;
    for (int i = 0; i < entries.Count(); ++i) {
        // The window is asked for at each row: one closed meanwhile comes back, empty.
        fw::ListBox& rows = *WinInfoGene::Instance()->ListBox1;
        rows.AddRow(entries.Key(i));
        rows.SetCell(rows.LastIndex(), 1, entries.ValueAt(i).toString());
        fw::backgroundTask();
    }
    // The values can be selected and copied; what is typed there stays in the window.
    fw::ListBox& rows = *WinInfoGene::Instance()->ListBox1;
    rows.SetColumnType(0, fw::ListBox::TypeEditable);
    rows.SetColumnType(1, fw::ListBox::TypeEditable);
}
