#include "ftp/UploadDirectory.h"

#include "framework/base/EventLoop.h"
#include "ftp/FTPModule.h"
#include "ftp/LocalFiles.h"

UploadDirectory::UploadDirectory(const QString& path, const fw::FolderItemPtr& folder, bool custom, bool text)
    : myPath(path), myFolder(folder), myCustom(custom), myText(text) {
    Own.GotDirectory = [this](const QString& folder) {
        if (myInitial.isEmpty()) myInitial = folder;
    };
    Own.DirectoryCreated = [this](const QString& created) {
        myPath = created;
        ChangeDirectory(created);
    };
    Own.ChangedDirectory = [this](const QString&, bool) {
        if (!myFinished) ProcessFolder();
    };
    Own.ProtocolError = [this](const FTPResponsePtr&) {
        myFinished = true;
        StopWalk(myInitial);
    };
}

void UploadDirectory::Event_Initialize() {
    FTPQueue::Event_Initialize();
    SetName(QStringLiteral("UPLOAD"));
    GetDirectory();
    CreateDirectory(myPath);
}

void UploadDirectory::ProcessFolder() {
    const int count = myFolder ? myFolder->Count() : 0;
    for (int i = 1; i <= count; ++i) {
        const fw::FolderItemPtr entry = myFolder->Item(i);
        if (!entry || entry->Name().startsWith(QLatin1Char('.')) || entry->IsAlias() || !entry->IsReadable())
            continue;
        const QString remote = FTPModule::RelativeToAbsolute(myPath, entry->Name());
        if (entry->Directory()) {
            UploadFolder(entry, remote, myCustom, myText);
        } else if (LocalFiles::CanRead(*entry)) {
            UploadFile(entry, remote, myCustom, myText);
        }
        fw::backgroundTask();
    }
    myFinished = true;
    ReturnTo(myInitial);
}
