// The FTP window's file list: each listing that arrives rebuilds it and becomes the
// folder shown; opening a row, Up and Root list another folder.
#include "core/FileTypeSets.h"
#include "core/ResourcePictures.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Time.h"
#include "ftp/FTPListItem.h"
#include "ftp/FTPListing.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/FileListRows.h"
#include "ftpwindow/WXuFTP.h"

#include <QVariant>

void WXuFTP::MyFTPSocket_ListReceived(const FTPListingPtr& listing, bool) {
    const FTPListingPtr visible = listing->VisibleFiles();
    SetTitle(myHost + listing->Path());
    myPath = listing->Path();
    FileList->DeleteAllRows();
    for (int i = 0; i < visible->Count(); ++i) {
        const FTPListItemPtr entry = visible->Item(i);
        const fw::Date modified(entry->LastModified());
        FileList->AddRow(QStringList{entry->Name(), FTPModule::FormatBytes(entry->Size()),
                                     modified.LongDate() + " " + modified.ShortTime(), entry->Type(),
                                     entry->Permissions()});
        const int row = FileList->LastIndex();
        if (entry->IsDirectory()) {
            FileList->SetCellBold(row, 0, true);
            FileList->SetRowPicture(row, imOuvDos());
        } else if (entry->IsLink()) {
            FileList->SetCellItalic(row, 0, true);
        }
        FileList->SetCellTag(row, 0, QVariant::fromValue(entry));
        fw::backgroundTask();
    }
    FileList->Refresh();
}

QString WXuFTP::Remote(const QString& name) const {
    // Before the first listing the folder is not known: the server's own folder is meant.
    return myPath.isEmpty() ? name : FTPModule::RelativeToAbsolute(myPath, name);
}

QString WXuFTP::RowPath(int row) const {
    return Remote(FileListRows::Name(*FileList, row));
}

void WXuFTP::TakeAction(const FTPListItemPtr& entry) {
    if (!entry || entry->IsFile()) return;
    MyFTPSocket->ListFiles(entry->Path(), true);
}

bool WXuFTP::FileList_KeyDown(const QString& key) {
    const uint code = key.isEmpty() ? 0 : key.at(0).unicode();
    if ((code == 13 || code == 3) && FileList->SelCount() == 1)
        TakeAction(FileList->CellTag(FileList->ListIndex(), 0).value<FTPListItemPtr>());
    return false;
}

void WXuFTP::FileList_DoubleClick() {
    const int row = FileList->ListIndex();
    if (row >= 0) TakeAction(FileList->CellTag(row, 0).value<FTPListItemPtr>());
}

void WXuFTP::FileList_Change() {
    mySelectionChanged = true;
    FollowSelection();
}

void WXuFTP::FollowSelection() {
    const bool selected = FileList->ListIndex() >= 0;
    for (fw::PushButton* button : {BtnDelDir, BtnRenDir, BtnAutorisation})
        button->SetEnabled(selected);
    BtnCopierSurBureau->SetEnabled(selected || !mySelectionChanged);
}

// Even rows, unselected, are pale blue from edge to edge.
bool WXuFTP::FileList_CellBackgroundPaint(fw::Graphics& g, int row, int) {
    if (FileList->Selected(row) || row % 2 != 0) return false;
    g.ForeColor = QColor(237, 243, 254);
    g.FillRect(0, 0, g.Width(), g.Height());
    return true;
}

void WXuFTP::RootButton_Action() {
    MyFTPSocket->ListFiles("/", false);
}

void WXuFTP::UpButton_Action() {
    MyFTPSocket->ListFiles(FTPModule::ParentDirectory(myPath, "/"), false);
}

// Files of any kind, and folders, may be dropped on the list.
void WXuFTP::FileList_Open() {
    FileList->AcceptFileDrop(Tous::All());
}
