#pragma once
// Attaches a handler to every event of an FTP socket and keeps one line per event, in
// the order they were raised, so a test can compare the whole story.
#include "ftp/FTPSocket.h"
#include "support/TextPrinting.h"

#include <QStringList>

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
