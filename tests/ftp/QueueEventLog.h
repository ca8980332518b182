/*
 * Turns the events a queue raises into lines of text that can be compared in order. The
 * constructor puts a handler on the queue's events, and each handler builds its line and passes it
 * to one function that adds the prefix and stores it. Several logs can thus be told apart by their
 * prefixes.
 */
#pragma once
#include "ftp/FTPCommand.h"
#include "ftp/FTPListing.h"
#include "ftp/FTPQueue.h"
#include "ftp/FTPResponse.h"

#include <QStringList>

// Every event of a queue, as one line each, with an optional prefix naming the queue.
struct EventLog {
    // The handlers capture this, so the log must stay at its address and outlive the events it
    // receives. They replace handlers set earlier on the same events. With who "A", a line reads
    // "A: GotDirectory /up"; with none, it has no prefix.
    explicit EventLog(FTPQueue& queue, const QString& who = {}) : p(who.isEmpty() ? QString() : who + ": ") {
        FTPEvents& e = queue.Events;
        e.ProtocolError = [this](const FTPResponsePtr& r) { add("ProtocolError " + r->Text()); };
        e.OperationCompleted = [this](const FTPObjectPtr& o) {
            // The cast tells the end of a queue from the end of any other object, which would
            // otherwise give the same line.
            add(std::dynamic_pointer_cast<FTPQueue>(o) ? "OperationCompleted queue" : "OperationCompleted");
        };
        e.DirectoryCreated = [this](const QString& f) { add("DirectoryCreated " + f); };
        e.ChangedDirectory = [this](const QString& f, bool up) {
            add("ChangedDirectory " + f + (up ? " up" : ""));
        };
        e.GotDirectory = [this](const QString& f) { add("GotDirectory " + f); };
        e.FileComplete = [this](const QString& path, const fw::FolderItemPtr&, const QByteArray&, bool, bool,
                                bool upload, bool) { add((upload ? "Uploaded " : "Downloaded ") + path); };
        e.DeleteSuccess = [this](const QString& path, bool folder) {
            add("DeleteSuccess " + path + (folder ? " folder" : ""));
        };
        e.DirectoryComplete = [this](const QString& path, const fw::FolderItemPtr&, bool, bool, bool upload) {
            add((upload ? "FolderUploaded " : "FolderDownloaded ") + path);
        };
        e.QueueCompleted = [this](const FTPQueuePtr&) { add("QueueCompleted"); };
        e.ListReceived = [this](const FTPListingPtr& l, bool) { add("ListReceived " + l->Path()); };
        e.CustomSuccess = [this](const FTPCommandPtr& c, const FTPResponsePtr& r) {
            add("CustomSuccess " + c->Text() + " " + QString::number(r->Code()));
        };
        e.RenameSuccess = [this](const QString& a, const QString& b) { add("RenameSuccess " + a + " " + b); };
        e.PermissionsChanged = [this](const QString& a, const QString& m) {
            add("PermissionsChanged " + a + " " + m);
        };
    }
    void add(const QString& line) { lines << p + line; }
    QString p;
    QStringList lines;
};
