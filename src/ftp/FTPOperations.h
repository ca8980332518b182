#pragma once
// The operations a socket and a queue both offer: each makes one action or folder queue
// and hands it to the owner's Perform, which runs it at once (socket) or when its turn
// comes (queue). Owner is the class that derives from this one.
#include "framework/base/FolderItem.h"
#include "ftp/FTPForward.h"
#include "ftp/TransferMode.h"

#include <QByteArray>
#include <QString>

template <class Owner> class FTPOperations {
public:
    // Every file crosses in `mode` (see TransferMode). A download replaces the local file
    // only once all its data has arrived.
    void DownloadFile(const QString& path, const fw::FolderItemPtr& file, TransferMode mode);
    // Resumes into the local file from its present length (REST).
    void ResumeDownload(const QString& path, const fw::FolderItemPtr& file, TransferMode mode);
    // Downloads into memory from `offset` on (REST is always sent); FileComplete carries the data.
    void ResumeDownload(const QString& path, qint64 offset, TransferMode mode);
    void DownloadDirectory(const QString& path, const fw::FolderItemPtr& folder, TransferMode mode);
    void ListFiles(const QString& path, bool allFiles);
    void ListFiles(bool allFiles);
    // Sends CWD (the socket answers at once when the folder is already the current one).
    void ChangeDirectory(const QString& path);
    void GetDirectory();
    void ChangeToParent();
    void CreateDirectory(const QString& path);
    void Rename(const QString& oldPath, const QString& newPath);
    void ChangePermissions(const QString& path, const QString& mode);
    // Removes a file, or (folder true) a folder with everything in it.
    void Delete(const QString& path, bool folder = false);
    void UploadFile(const fw::FolderItemPtr& file, const QString& path, TransferMode mode);
    void UploadFile(const fw::FolderItemPtr& file, const QString& folder, const QString& name,
                    TransferMode mode);
    // Bytes from memory in place of a local file.
    void UploadFile(const QByteArray& data, const QString& path, TransferMode mode);
    void UploadFile(const QByteArray& data, const QString& folder, const QString& name, TransferMode mode);
    // Appends what the server lacks (APPE); when it refuses, asks its size and stores the
    // rest from there (SIZE, REST, STOR).
    void ResumeUpload(const fw::FolderItemPtr& file, const QString& path, TransferMode mode);
    void ResumeUpload(const fw::FolderItemPtr& file, const QString& folder, const QString& name,
                      TransferMode mode);
    void ResumeUpload(const QByteArray& data, const QString& path, TransferMode mode);
    void ResumeUpload(const QByteArray& data, const QString& folder, const QString& name, TransferMode mode);
    // Creates the remote folder and uploads the local folder's contents into it.
    void UploadFolder(const fw::FolderItemPtr& folder, const QString& path, TransferMode mode);
    void UploadFolder(const fw::FolderItemPtr& folder, const QString& remoteFolder, const QString& name,
                      TransferMode mode);
    // Nothing for nil.
    void SendCommand(const FTPCommandPtr& command, const QString& task, const QString& status);
    // Nothing for a line of blanks; otherwise the verb is the text before the first blank.
    void SendCommand(const QString& line, const QString& task, const QString& status);

protected:
    ~FTPOperations() = default;

private:
    Owner& owner() { return static_cast<Owner&>(*this); }
};
