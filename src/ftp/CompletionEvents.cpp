/*
 * Turns an ended action or queue into the matching callback of an FTPEvents. The upper-cased
 * Name() picks the case first, and a dynamic cast then confirms the class, because a file action
 * and a folder queue share the same names: "DOWNLOAD" is set by both DownloadAction and
 * DownloadDirectory. A callback that is not set is skipped.
 */
#include "ftp/CompletionEvents.h"

#include "ftp/DeleteDirectory.h"
#include "ftp/DownloadAction.h"
#include "ftp/DownloadDirectory.h"
#include "ftp/FTPQueue.h"
#include "ftp/UploadAction.h"
#include "ftp/UploadDirectory.h"

bool RaiseFileComplete(const FTPEvents& events, const FTPActionPtr& action) {
    const QString name = action->Name().toUpper();
    if (name == QLatin1String("DOWNLOAD")) {
        auto download = std::dynamic_pointer_cast<DownloadAction>(action);
        // The right name on another class counts as no file transfer, and nothing is raised.
        if (!download) return false;
        if (events.FileComplete)
            events.FileComplete(download->Path(), download->File(), download->Data(), download->CustomMode(),
                                download->IsText(), false, download->Resumed());
        // True even when no handler is set: the result tells what the action is, not whether
        // anyone was told.
        return true;
    }
    if (name == QLatin1String("UPLOAD")) {
        auto upload = std::dynamic_pointer_cast<UploadAction>(action);
        if (!upload) return false;
        if (events.FileComplete)
            events.FileComplete(upload->RemotePath(), upload->LocalFile(), upload->RawData(),
                                upload->CustomMode(), upload->IsText(), true, upload->ResumeTransfer());
        return true;
    }
    return false;
}

// `reply` is written only when the result is true, so a caller must not read it after false. It
// may be null even then.
bool FolderQueueFailed(const FTPSequencePtr& sequence, FTPResponsePtr& reply) {
    if (!sequence->Failed()) return false;
    const QString name = sequence->Name().toUpper();
    const bool folderQueue =
        (name == QLatin1String("DELETE") && std::dynamic_pointer_cast<DeleteDirectory>(sequence)) ||
        (name == QLatin1String("DOWNLOAD") && std::dynamic_pointer_cast<DownloadDirectory>(sequence)) ||
        (name == QLatin1String("UPLOAD") && std::dynamic_pointer_cast<UploadDirectory>(sequence));
    if (!folderQueue) return false;
    // The result can hold other kinds of value than a reply; get_if then gives null and the
    // failure is reported without a reply.
    const auto* kept = std::get_if<FTPResponsePtr>(&sequence->Result());
    reply = kept ? *kept : nullptr;
    return true;
}

void RaiseSequenceSuccess(const FTPEvents& events, const FTPSequencePtr& sequence) {
    const QString name = sequence->Name().toUpper();
    if (name == QLatin1String("DELETE")) {
        auto remove = std::dynamic_pointer_cast<DeleteDirectory>(sequence);
        if (remove && events.DeleteSuccess) events.DeleteSuccess(remove->RemotePath(), true);
        // The name settles the case even when the cast fails: a queue named "DELETE" of another
        // class raises nothing, not even QueueCompleted.
        return;
    }
    if (name == QLatin1String("DOWNLOAD")) {
        auto download = std::dynamic_pointer_cast<DownloadDirectory>(sequence);
        if (download && events.DirectoryComplete)
            events.DirectoryComplete(download->RemotePath(), download->LocalFolder(), download->CustomMode(),
                                     download->IsText(), false);
        return;
    }
    if (name == QLatin1String("UPLOAD")) {
        auto upload = std::dynamic_pointer_cast<UploadDirectory>(sequence);
        if (upload && events.DirectoryComplete)
            events.DirectoryComplete(upload->RemotePath(), upload->LocalFolder(), upload->CustomMode(),
                                     upload->IsText(), true);
        return;
    }
    if (auto queue = std::dynamic_pointer_cast<FTPQueue>(sequence); queue && events.QueueCompleted)
        events.QueueCompleted(queue);
}
