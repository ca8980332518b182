#pragma once
// The child side of the benchmarks that time the main window in a fresh process: the
// user's folders redirected into the data home given, and the main window opened as the
// site manager leaves it, with an empty photo list and the work folder made.
#include "core/App.h"
#include "framework/Implicit.h"
#include "framework/Modal.h"
#include "framework/base/Dictionary.h"
#include "framework/base/EventLoop.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Wimage.h"
#include "plugins/GMPictureReader.h"
#include "preparation/ModulePrepPhoto.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

// Before the QApplication: the platform and the user's folders.
inline void redirectUserFolders(const char* dataHome) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", dataHome);
    qputenv("XDG_CONFIG_HOME", QByteArray(dataHome) + "/config");
    const QString runtime = QString::fromLocal8Bit(dataHome) + "/run";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
}

// After the QApplication: the main window of an FTP site, the pictures read as the
// program's start has them read.
inline std::shared_ptr<Wimage> openMainWindow() {
    InstallPictureDecoders();
    fw::RegisterImplicit<Wimage>("Wimage");
    App().DicoLang = std::make_shared<fw::Dictionary>();
    App().PPListeFichiers = std::make_shared<MyFile_LBNodeArray>();
    ModulePrepPhoto::Do_InitPChildRep();
    App().PPBase_TypeSite = 1;
    return Wimage::Instance();
}

// Adds the file or folder through the open dialog, as the user does, and waits until the
// adding in the background has ended.
inline void addThroughDialog(Wimage& w, const QString& path) {
    fw::testing::SetModalHandler([path](fw::testing::ModalInfo& info) { info.Choose(path); });
    if (QFileInfo(path).isDir())
        w.Do_AppendFolder();
    else
        w.Do_AjouteFile();
    fw::testing::SetModalHandler(nullptr);
    while (w.Adding()) {
        fw::yieldToEventLoop();
        QThread::msleep(1);
    }
}

// Shows the window and adds the file or folder through the open dialog: the milliseconds
// from the command to the end of the adding.
inline double shownAndAddedMs(Wimage& w, const QString& path) {
    w.Show();
    QElapsedTimer clock;
    clock.start();
    addThroughDialog(w, path);
    return clock.nsecsElapsed() / 1e6;
}

// The name of the photo file `i` (from 1) of a benchmark's folder.
inline QString benchPhotoName(int i) {
    return QString("photo%1.jpg").arg(i, 3, 10, QChar('0'));
}

// Puts the photos 1 to `count` of `folder` in the photo list, selected, each published
// under its file name, as the add commands leave them.
inline void appendSelectedPhotos(const QString& folder, int count) {
    for (int i = 1; i <= count; ++i) {
        auto photo = std::make_shared<MyFile_LBNode>();
        photo->Constructor(benchPhotoName(i), false);
        photo->NodeFolder = fw::FolderItem::FromPath(folder + "/" + benchPhotoName(i));
        photo->NewName = benchPhotoName(i);
        photo->Selected = true;
        App().PPListeFichiers->Append(photo);
    }
}
