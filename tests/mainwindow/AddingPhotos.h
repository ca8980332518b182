#pragma once
// Photos added to the main window as the user adds them: a file or a folder chosen in the
// open dialog, the adding in the background waited for.
#include "framework/Modal.h"
#include "framework/base/Testing.h"
#include "mainwindow/Wimage.h"
#include "support/EventWait.h"

#include <QFileInfo>

// True once the adding has ended; modal windows are closed at once afterwards.
inline bool addThroughDialog(Wimage& w, const QString& path) {
    fw::testing::SetModalHandler([path](fw::testing::ModalInfo& info) { info.Choose(path); });
    if (QFileInfo(path).isDir())
        w.Do_AppendFolder();
    else
        w.Do_AjouteFile();
    fw::testing::SetModalHandler([](fw::testing::ModalInfo&) {});
    return waitFor([&] { return !w.Adding(); });
}
