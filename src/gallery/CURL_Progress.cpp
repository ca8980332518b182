// The progress of a transfer moves the upload progress window while it is open (a chunk's
// body travels); reports of other requests, and those after the body has gone, change
// nothing.
#include "gallery/CURL.h"
#include "gallery/UploadProgress.h"

#include <algorithm>

bool CURL::Event_Progress(double downloadTotal, double downloaded, double uploadTotal, double uploaded) {
    if (!PProgress || !PProgress->IsOpen()) return false;
    QString status;
    bool bodySent = false;
    if (uploadTotal <= 0) {
        status = QStringLiteral("Uploading...");
    } else {
        const double fraction = std::clamp(uploaded / uploadTotal, 0.0, 1.0);
        const int percent = int(fraction * 100);
        if (PProgress->Bar() != percent) PProgress->SetBar(percent);
        if (uploaded >= uploadTotal)
            bodySent = true;
        else
            status = QStringLiteral("Uploading %1% %2 of %3 KB")
                         .arg(qRound64(fraction * 100))
                         .arg(qRound64(uploaded / 1024))
                         .arg(qRound64(uploadTotal / 1024));
    }
    if (!status.isEmpty() && status != PProgress->Status()) PProgress->SetStatus(status);
    if (bodySent) PProgress->Close();
    return false; // never cancels the transfer
}
