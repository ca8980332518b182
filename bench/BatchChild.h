#pragma once
// The child side of the benchmarks that time a whole batch in a fresh process: the main
// window opened on an FTP site or a gallery with photos of a folder selected, then the FTP
// window's photo batch or the upload window's batch run from its button to its end, the
// event loop turning meanwhile as it does for the user.
#include "LoopPauses.h"
#include "MainWindowChild.h"
#include "app/Startup.h"
#include "framework/Buttons.h"
#include "framework/ListBox.h"
#include "framework/base/Testing.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/WXuFTP.h"
#include "support/EventWait.h"
#include "uploadwindow/WXuPOST.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

// What one batch took, in ms: from the button to the batch's end, -1 when it could not be
// started; and the longest time the event loop went without a turn meanwhile.
struct BatchTimes {
    double wall = -1;
    double longestPause = 0;
};

// The main window with the photos 1 to `count` of `folder` selected and their
// high-resolution copies on, for the FTP site on 127.0.0.1 at `port`, or for the gallery
// at `galleryUrl` when one is given. The program's messages go to stderr.
inline std::shared_ptr<Wimage> openWithPhotos(const QString& folder, int count, const QString& port,
                                              const QString& galleryUrl = {}) {
    fw::testing::SetMessageHandler(
        [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });
    RegisterWindows();
    auto w = openMainWindow();
    if (galleryUrl.isEmpty()) {
        App().PPbase_BaseUrl = "127.0.0.1";
        App().PPBase_User = "user";
        App().PPBase_Port = port;
        App().PPRedDossier = "thumbnail";
        App().PPRedPrefix = "TN-";
    } else {
        App().PPBase_TypeSite = 0;
        App().PPbase_BaseUrl = galleryUrl;
        App().PPBase_User = "admin";
    }
    App().PPBase_Password = "secret";
    w->Show();
    appendSelectedPhotos(folder, count);
    w->CheckHighResol->SetValue(true);
    return w;
}

// The FTP window opened by "Transférer", once connected, then its "Transférer Photos"
// until the batch has ended; both windows closed after.
inline BatchTimes runFtpBatch(QApplication& app, Wimage& w) {
    w.Do_Transfert();
    const auto ftp = WXuFTP::Existing();
    if (!ftp || !waitFor([&] { return !ftp->Path().isEmpty() && ftp->MyFTPSocket->IsIdle(); }, 30000))
        return {};

    double started = -1, finished = -1;
    LoopPauses pauses([&](double now) {
        if (started >= 0 && finished < 0 && !ftp->PG_Progess && ftp->MyFTPSocket->IsIdle()) {
            finished = now;
            app.quit();
        }
    });
    QTimer::singleShot(0, [&] {
        pauses.Start();
        started = pauses.Now();
        ftp->BtnTransfertPict->Push();
    });
    app.exec();
    ftp->Close();
    w.Close();
    return {finished - started, pauses.Longest()};
}

// The upload window on the gallery's first category, then its "Transférer" until the
// batch has ended; both windows closed after.
inline BatchTimes runGalleryBatch(QApplication& app, Wimage& main) {
    auto w = WXuPOST::Instance();
    for (int r = 0; r < w->Listbox1->ListCount(); ++r)
        if (!w->Listbox1->GetChildAtRowNumber(r)->Tag.isEmpty() &&
            w->Listbox1->GetChildAtRowNumber(r)->Tag != "0") {
            w->Listbox1->SetListIndex(r);
            break;
        }
    double started = -1, finished = -1;
    LoopPauses pauses;
    QTimer::singleShot(0, [&] {
        pauses.Start();
        started = pauses.Now();
        w->BtnTransfertFile->Push(); // returns once the batch has ended
        finished = pauses.Now();
        app.quit();
    });
    app.exec();
    w->Close();
    main.Close();
    return {finished - started, pauses.Longest()};
}
