/*
 * Turns each call of the public interface into one action or sequence object and hands it to the
 * owner's Perform, which decides what becomes of it. The same code serves a socket and a queue,
 * since the owner is a template parameter. Overloads that take a folder and a name, or no path,
 * only build the path and pass on to the fuller overload. Nothing is returned here: outcomes reach
 * the caller through the events that the socket and the queue both raise.
 */
#include "ftp/FTPOperations.h"

#include "ftp/DeleteAction.h"
#include "ftp/DeleteDirectory.h"
#include "ftp/DirectoryAction.h"
#include "ftp/DownloadAction.h"
#include "ftp/DownloadDirectory.h"
#include "ftp/FTPCommand.h"
#include "ftp/FTPModule.h"
#include "ftp/FTPQueue.h"
#include "ftp/FTPSocket.h"
#include "ftp/ListAction.h"
#include "ftp/MakeAction.h"
#include "ftp/ParentAction.h"
#include "ftp/PathAction.h"
#include "ftp/PermissionsAction.h"
#include "ftp/RawAction.h"
#include "ftp/RenameAction.h"
#include "ftp/UploadAction.h"
#include "ftp/UploadDirectory.h"

// The actions check nothing local until they run, so a call that Perform ignores leaves
// the user's files as they were.
template <class Owner>
void FTPOperations<Owner>::DownloadFile(const QString& path, const fw::FolderItemPtr& file,
                                        TransferMode mode) {
    // The last two arguments mean a fresh start: no resume, offset 0.
    owner().Perform(std::make_shared<DownloadAction>(path, file, mode, false, 0));
}

template <class Owner>
void FTPOperations<Owner>::ResumeDownload(const QString& path, const fw::FolderItemPtr& file,
                                          TransferMode mode) {
    // The resume offset is the length the local file has at the time of this call, not when the
    // action runs; a null file gives offset 0.
    owner().Perform(std::make_shared<DownloadAction>(path, file, mode, true, file ? file->Length() : 0));
}

template <class Owner>
void FTPOperations<Owner>::ResumeDownload(const QString& path, qint64 offset, TransferMode mode) {
    // Here there is no local file whose length could give the offset, so the caller has to supply
    // it.
    owner().Perform(std::make_shared<DownloadAction>(path, nullptr, mode, true, offset));
}

template <class Owner>
void FTPOperations<Owner>::DownloadDirectory(const QString& path, const fw::FolderItemPtr& folder,
                                             TransferMode mode) {
    // The leading :: is needed: inside this member the plain name DownloadDirectory finds the
    // method itself, not the sequence class. Delete names its sequence class the same way.
    owner().Perform(FTPSequence::New<::DownloadDirectory>(path, folder, mode));
}

template <class Owner> void FTPOperations<Owner>::ListFiles(const QString& path, bool allFiles) {
    owner().Perform(std::make_shared<ListAction>(path, allFiles));
}

template <class Owner> void FTPOperations<Owner>::ListFiles(bool allFiles) {
    // An empty path stands for the current folder.
    ListFiles(QString(), allFiles);
}

template <class Owner> void FTPOperations<Owner>::ChangeDirectory(const QString& path) {
    owner().Perform(std::make_shared<DirectoryAction>(path));
}

template <class Owner> void FTPOperations<Owner>::GetDirectory() {
    owner().Perform(std::make_shared<PathAction>());
}

template <class Owner> void FTPOperations<Owner>::ChangeToParent() {
    owner().Perform(std::make_shared<ParentAction>());
}

template <class Owner> void FTPOperations<Owner>::CreateDirectory(const QString& path) {
    owner().Perform(std::make_shared<MakeAction>(path));
}

template <class Owner> void FTPOperations<Owner>::Rename(const QString& oldPath, const QString& newPath) {
    owner().Perform(std::make_shared<RenameAction>(oldPath, newPath));
}

template <class Owner>
void FTPOperations<Owner>::ChangePermissions(const QString& path, const QString& mode) {
    owner().Perform(std::make_shared<PermissionsAction>(path, mode));
}

template <class Owner> void FTPOperations<Owner>::Delete(const QString& path, bool folder) {
    // A folder needs a sequence of its own, while a file takes a single action; the false passed
    // there marks the target as not a folder.
    if (folder) {
        owner().Perform(FTPSequence::New<::DeleteDirectory>(path));
    } else {
        owner().Perform(std::make_shared<DeleteAction>(path, false));
    }
}

template <class Owner>
void FTPOperations<Owner>::UploadFile(const fw::FolderItemPtr& file, const QString& path, TransferMode mode) {
    // The action takes the remote path first and the source second, the reverse of this method's
    // order. The source is either a file or a byte array: the file overloads pass an empty array,
    // the data overloads a null file.
    owner().Perform(std::make_shared<UploadAction>(path, file, QByteArray(), mode, false));
}

template <class Owner>
void FTPOperations<Owner>::UploadFile(const fw::FolderItemPtr& file, const QString& folder,
                                      const QString& name, TransferMode mode) {
    // A name that begins with "/" is already absolute, so the folder is then ignored; otherwise
    // "/a" and "b.txt" give "/a/b.txt". The other overloads with a folder and a name behave alike.
    UploadFile(file, FTPModule::RelativeToAbsolute(folder, name), mode);
}

template <class Owner>
void FTPOperations<Owner>::UploadFile(const QByteArray& data, const QString& path, TransferMode mode) {
    owner().Perform(std::make_shared<UploadAction>(path, nullptr, data, mode, false));
}

template <class Owner>
void FTPOperations<Owner>::UploadFile(const QByteArray& data, const QString& folder, const QString& name,
                                      TransferMode mode) {
    UploadFile(data, FTPModule::RelativeToAbsolute(folder, name), mode);
}

template <class Owner>
void FTPOperations<Owner>::ResumeUpload(const fw::FolderItemPtr& file, const QString& path,
                                        TransferMode mode) {
    // Differs from UploadFile only in the final flag, which asks for a resume. No offset is
    // passed, unlike in ResumeDownload, because the local side does not tell how much the server
    // already holds.
    owner().Perform(std::make_shared<UploadAction>(path, file, QByteArray(), mode, true));
}

template <class Owner>
void FTPOperations<Owner>::ResumeUpload(const fw::FolderItemPtr& file, const QString& folder,
                                        const QString& name, TransferMode mode) {
    ResumeUpload(file, FTPModule::RelativeToAbsolute(folder, name), mode);
}

template <class Owner>
void FTPOperations<Owner>::ResumeUpload(const QByteArray& data, const QString& path, TransferMode mode) {
    owner().Perform(std::make_shared<UploadAction>(path, nullptr, data, mode, true));
}

template <class Owner>
void FTPOperations<Owner>::ResumeUpload(const QByteArray& data, const QString& folder, const QString& name,
                                        TransferMode mode) {
    ResumeUpload(data, FTPModule::RelativeToAbsolute(folder, name), mode);
}

template <class Owner>
void FTPOperations<Owner>::UploadFolder(const fw::FolderItemPtr& folder, const QString& path,
                                        TransferMode mode) {
    // The remote path goes first here too, although the method takes the local folder first.
    owner().Perform(FTPSequence::New<UploadDirectory>(path, folder, mode));
}

template <class Owner>
void FTPOperations<Owner>::UploadFolder(const fw::FolderItemPtr& folder, const QString& remoteFolder,
                                        const QString& name, TransferMode mode) {
    UploadFolder(folder, FTPModule::RelativeToAbsolute(remoteFolder, name), mode);
}

template <class Owner>
void FTPOperations<Owner>::SendCommand(const FTPCommandPtr& command, const QString& task,
                                       const QString& status) {
    // A null command is dropped without an event, since no action is created for it.
    if (command) owner().Perform(std::make_shared<RawAction>(command, task, status));
}

template <class Owner>
void FTPOperations<Owner>::SendCommand(const QString& line, const QString& task, const QString& status) {
    // Trimming serves this test alone: a blank line is ignored, but any other line reaches Parse
    // with its blanks intact, as they may belong to a file name.
    if (line.trimmed().isEmpty()) return;
    // A default command has its internal flag off, and Parse receives only the line, so a typed
    // TYPE or PWD starts out as the user's own command.
    auto command = std::make_shared<FTPCommand>();
    command->Parse(line);
    SendCommand(command, task, status);
}

// The member bodies are visible only in this source file, so these two lines generate them for the
// linker. A further owner class needs its own line here, or its calls will not link.
template class FTPOperations<FTPSocket>;
template class FTPOperations<FTPQueue>;
