#pragma once
// Attaches a handler to every event of an FTP socket and keeps one line per event, in
// the order they were raised, so a test can compare the whole story.
#include "ftp/FTPSocket.h"

#include <QStringList>
#include <ostream>

struct SessionRecorder {
    QStringList events;
    FTPListingPtr listing;
    FTPResponsePtr lastError;
    int operationsCompleted = 0;

    explicit SessionRecorder(FTPSocket& socket);
    bool saw(const QString& prefix) const;
    // Events other than progress reports.
    QStringList outcomes() const;
};

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
