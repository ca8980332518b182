// The folder sidebar's events in the main window: picking a folder replaces the photo
// list with the pictures found directly in it.
#include "core/App.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/VolumeBrowser.h"
#include "mainwindow/Wimage.h"

// The click goes on to the list's own handling: the selection, then the pick.
bool Wimage::ListFichiers_CellClick(int, int, int, int) {
    return false;
}

void Wimage::ListFichiers_Change() {
    // While a row's opening fills the sidebar, or another adding runs, the pick waits
    // for nothing and is dropped: two fills never mix.
    if (ListFichiers->Filling()) return;
    addingAlone([this] {
        const fw::FolderItemPtr folder = ListFichiers->GetRepItem(ListFichiers->ListIndex());
        if (folder && folder->Directory()) {
            App().PPListeFichiers->Clear();
            ListeIndexSelect = -1;
            addInBackground({folder}, false); // pictures only, sub-folders not entered
        } else {
            refreshAfterAdding();
        }
    });
}
