#pragma once
// The shown photo's opening and preview, made on the work queue, waited for as the user
// waits for them: by the event loop.
#include "mainwindow/Wimage.h"
#include "support/EventWait.h"

// True once what was asked of the preview is shown.
inline bool previewMade(Wimage& w) {
    return waitFor([&] { return !w.Previewing(); });
}
