#pragma once
// A command that moves data over a data connection (LIST, RETR, STOR, APPE), with the
// local file or the bytes it reads or fills, its direction and its text or binary mode.
#include "framework/base/FolderItem.h"
#include "ftp/FTPCommand.h"

#include <QByteArray>

class FTPTransfer : public FTPCommand {
public:
    using FTPCommand::FTPCommand;

    // The local file uploaded or receiving a download; nil for a listing or a transfer
    // into memory. Setting it makes the transfer binary unless the mode was chosen.
    fw::FolderItemPtr File() const { return myFile; }
    void SetFile(fw::FolderItemPtr file);
    bool UsingFile() const { return myFile != nullptr; }

    // Bytes to upload from memory. Setting them makes the transfer text unless the mode
    // was chosen.
    QByteArray Data() const { return myData; }
    void SetData(const QByteArray& data);

    // True: data goes from the client to the server.
    bool Upload() const { return myUpload; }
    void SetUpload(bool upload) { myUpload = upload; }

    // Text (ASCII) or binary (image) mode; a mode set here holds whatever is set later.
    bool IsText() const { return !myBinary; }
    void SetIsText(bool text);

    // The byte of the local file or data at which sending starts (resumed uploads).
    qint64 Offset() const { return myOffset; }
    void SetOffset(qint64 offset) { myOffset = offset; }

    // Kept by the socket as this transfer runs, never carried over to another one: the
    // server has answered it with 125 or 150 (the transfer began); SIZE was asked of its
    // remote file, and what it answered (-1: no size).
    bool Begun() const { return myBegun; }
    void SetBegun() { myBegun = true; }
    bool SizeAsked() const { return mySizeAsked; }
    void SetSizeAsked() { mySizeAsked = true; }
    qint64 RemoteSize() const { return myRemoteSize; }
    void SetRemoteSize(qint64 size) { myRemoteSize = size; }
    // SIZE was answered 550: there is no such file.
    bool RemoteMissing() const { return myRemoteMissing; }
    void SetRemoteMissing() { myRemoteMissing = true; }

private:
    fw::FolderItemPtr myFile;
    bool myUpload = false;
    QByteArray myData;
    bool myBinary = false;
    bool myModeSet = false;
    qint64 myOffset = 0;
    bool myBegun = false;
    bool mySizeAsked = false;
    qint64 myRemoteSize = -1;
    bool myRemoteMissing = false;
};
