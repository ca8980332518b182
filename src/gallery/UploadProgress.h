#pragma once
// The upload progress window ProgressWindowHttp as the web-service client drives it: opened
// with its chunk label before each chunk, its bar and status line moved while the chunk's
// body travels, closed afterwards. The window implements it; tests give a stand-in.
#include <QString>

class UploadProgress {
public:
    virtual ~UploadProgress() = default;
    // Opens the window (a fresh one: bar at 0, empty status), sets its label `file` and
    // shows it.
    virtual void Open(const QString& file) = 0;
    virtual bool IsOpen() = 0;
    virtual void Close() = 0;
    // The bar `bar` (0 to 100) and the status line `status`; each setter redraws at once.
    virtual int Bar() = 0;
    virtual void SetBar(int value) = 0;
    virtual QString Status() = 0;
    virtual void SetStatus(const QString& text) = 0;
};
