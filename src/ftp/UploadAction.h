#pragma once
// Stores one local file, or bytes held in memory, as one remote file, in text or binary
// mode: whole (STOR), or resumed (APPE; when the server refuses APPE, SIZE of the remote
// file, REST at that size and STOR from there). Around the transfer it changes into the
// remote folder when that is not the current one and back afterwards; when that change is
// refused it names the file by its whole remote path instead. Only 226 is success.
//
// A local file that cannot be read fails the action before anything is sent, with a
// reply made here that names the file.
#include "framework/base/FolderItem.h"
#include "ftp/FTPAction.h"

#include <QByteArray>

class UploadAction final : public FTPAction {
public:
    // `file` nil uploads `data`. Unless `custom`, a file's mode follows its local name's
    // extension (bytes from memory go binary) and `text` is ignored.
    UploadAction(const QString& path, const fw::FolderItemPtr& file, const QByteArray& data, bool custom,
                 bool text, bool resume);

    QString RemotePath() const { return myPath; }
    fw::FolderItemPtr LocalFile() const { return myFile; }
    bool ResumeTransfer() const { return myResume; }
    bool CustomMode() const { return myCustom; }
    bool IsText() const { return myText; }
    QByteArray RawData() const { return myData; }

protected:
    bool Event_GotResponse(FTPStatus& status, const FTPCommandPtr& last, const FTPResponsePtr& reply,
                           FTPCommandPtr& next, QString& statusText) override;
    FTPCommandPtr Event_SendCommand(FTPStatus& status, QString& statusText) override;
    void Event_Initialize() override;

private:
    FTPCommandPtr transfer(const QString& verb, QString& statusText);

    fw::FolderItemPtr myFile;
    QString myPath;
    bool myResume;
    bool myCustom;
    QString myName;
    QString myDirectory;
    QString myInitial;
    bool myText;
    QByteArray myData;
    qint64 myOffset = 0;
    // What the commands name: the bare name inside the file's folder, else the whole path.
    QString myTarget;
};
