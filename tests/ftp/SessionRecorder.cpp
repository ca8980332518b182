/*
 * Writes down what a socket reports, so that a test can wait for an event or compare the whole
 * run. The constructor installs the handlers; each adds a line to one shared list, and some also
 * keep the reply, the listing or a count for direct use. The two queries only read that list.
 */
#include "SessionRecorder.h"

#include "ftp/FTPCommand.h"
#include "ftp/FTPListing.h"
#include "ftp/FTPResponse.h"

namespace {
// A null reply or command becomes "nil", so an event raised without one still gives a line instead
// of a crash.
QString text(const FTPResponsePtr& reply) { return reply ? reply->Text() : QStringLiteral("nil"); }
QString text(const FTPCommandPtr& command) { return command ? command->Text() : QStringLiteral("nil"); }
QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
} // namespace

// The handlers capture this, so the recorder must not move and must outlive the events. A test
// that later sets its own handler on an event has to call the recorder's one from it, or that
// event is no longer recorded.
SessionRecorder::SessionRecorder(FTPSocket& socket) {
    FTPEvents& e = socket.Events;
    e.TCPError = [this](int code) { events << QStringLiteral("TCPError %1").arg(code); };
    e.ProtocolError = [this](const FTPResponsePtr& reply) {
        lastError = reply;
        events << "ProtocolError " + text(reply);
    };
    e.OperationCompleted = [this](const FTPObjectPtr&) {
        // The running count lets a caller note the value before an operation and wait for it to
        // rise, even when earlier operations have already completed.
        ++operationsCompleted;
        events << QStringLiteral("OperationCompleted");
    };
    e.LoggedIn = [this] { events << QStringLiteral("LoggedIn"); };
    e.LoginFailed = [this](const FTPResponsePtr& reply) {
        lastError = reply;
        events << "LoginFailed " + text(reply);
    };
    e.ProgressChange = [this](const QString& task, const QString& status) {
        events << "ProgressChange " + task + " | " + status;
    };
    e.TimedOut = [this](const FTPCommandPtr& command, const FTPResponsePtr&) { events << "TimedOut " + text(command); };
    e.AbortSuccess = [this] { events << QStringLiteral("AbortSuccess"); };
    e.CustomSuccess = [this](const FTPCommandPtr& command, const FTPResponsePtr& reply) {
        events << "CustomSuccess " + text(command) + " | " + text(reply);
    };
    e.ChangedDirectory = [this](const QString& folder, bool parent) {
        events << "ChangedDirectory " + folder + " " + flag(parent);
    };
    e.GotDirectory = [this](const QString& folder) { events << "GotDirectory " + folder; };
    e.ListReceived = [this](const FTPListingPtr& received, bool all) {
        listing = received;
        events << "ListReceived " + received->Path() + " " + flag(all);
    };
    e.DirectoryCreated = [this](const QString& folder) { events << "DirectoryCreated " + folder; };
    e.RenameSuccess = [this](const QString& from, const QString& to) { events << "RenameSuccess " + from + " " + to; };
    e.DeleteSuccess = [this](const QString& path, bool folder) { events << "DeleteSuccess " + path + " " + flag(folder); };
    // Inside this handler text is the event's flag and hides the text() functions above. A binary
    // upload gives "FileComplete /up/after.bin false true": not text, then upload.
    e.FileComplete = [this](const QString& path, const fw::FolderItemPtr&, const QByteArray&, bool, bool text,
                            bool upload, bool) {
        events << "FileComplete " + path + " " + flag(text) + " " + flag(upload);
    };
    e.PermissionsChanged = [this](const QString& path, const QString& mode) {
        events << "PermissionsChanged " + path + " " + mode;
    };
}

// Searches from the first event on, so a match from an earlier operation counts too. "TCPError"
// matches whatever code follows it.
bool SessionRecorder::saw(const QString& prefix) const {
    for (const QString& line : events)
        if (line.startsWith(prefix)) return true;
    return false;
}

// The order is kept, but positions differ from those in events once a progress line has been left
// out.
QStringList SessionRecorder::outcomes() const {
    QStringList result;
    for (const QString& line : events)
        if (!line.startsWith(QStringLiteral("ProgressChange"))) result << line;
    return result;
}
