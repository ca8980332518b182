#pragma once
// The events of an FTP socket. A queue raises the same events, under the same names and
// with the same arguments, for the items it runs, so both hold one of these. An event
// with no handler is skipped; a handler runs synchronously on the event-loop thread and
// may call back into the socket at once.
#include "framework/base/FolderItem.h"
#include "ftp/FTPForward.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class FTPQueue;
using FTPQueuePtr = std::shared_ptr<FTPQueue>;

struct FTPEvents {
    // A network error (see fw::TCPSocket for the codes), or 102 after a 421 reply; the
    // session is already closed.
    std::function<void(int code)> TCPError;
    // An operation failed on the server's (or the socket's) word; the session stays open.
    std::function<void(const FTPResponsePtr& reply)> ProtocolError;
    // Always the last event of an operation.
    std::function<void(const FTPObjectPtr& finished)> OperationCompleted;
    std::function<void()> LoggedIn;
    // The session is already closed.
    std::function<void(const FTPResponsePtr& reply)> LoginFailed;
    std::function<void(const QString& task, const QString& status)> ProgressChange;
    std::function<void(double done, double total, double last)> TransferProgress;
    // No traffic within the time-out; the session is already closed.
    std::function<void(const FTPCommandPtr& command, const FTPResponsePtr& reply)> TimedOut;
    std::function<void(const QString& path, const fw::FolderItemPtr& file, const QByteArray& data,
                       bool custom, bool text, bool upload, bool resumed)>
        FileComplete;
    // Returns true when the handler has dealt with the local file itself.
    std::function<bool(const QString& path, const fw::FolderItemPtr& file, bool custom, bool text,
                       bool resumed)>
        FileUpdated;
    std::function<void()> AbortSuccess;
    std::function<void(const FTPCommandPtr& command, const FTPResponsePtr& reply)> CustomSuccess;
    std::function<void(const QString& folder, bool toParent)> ChangedDirectory;
    std::function<void(const QString& folder)> GotDirectory;
    std::function<void(const FTPListingPtr& listing, bool allFiles)> ListReceived;
    std::function<void(const QString& folder)> DirectoryCreated;
    std::function<void(const QString& from, const QString& to)> RenameSuccess;
    std::function<void(const QString& path, bool folder)> DeleteSuccess;
    std::function<void(const QString& remote, const fw::FolderItemPtr& local, bool custom, bool text,
                       bool upload)>
        DirectoryComplete;
    std::function<void(const FTPQueuePtr& queue)> QueueCompleted;
    std::function<void(const QString& path, const QString& mode)> PermissionsChanged;
};
