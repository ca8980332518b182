// The main window stays live while the FTP window's batch runs: a click on another photo of
// the grid, waiting in the event queue as a user's click does, is answered before the batch
// ends, both while the photos are prepared and while they are sent, and the batch still
// sends the photos chosen when it began.
#include "PhotoBatchFixture.h"

#include "mainwindow/ChampFichier.h"

#include <QTest>
#include <QTimer>

namespace {

TEST_F(PhotoBatchTest, AClickOnAnotherPhotoOfTheGridIsAnsweredWhileTheBatchRuns) {
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    useTheMainWindowsRoad();
    constexpr int kPhotos = 6;
    addPhotos(kPhotos);
    main->Show();
    main->Do_ArrayToListe();
    const auto ftp = transferTo(*peer);
    ASSERT_TRUE(ftp);

    QWidget* viewport = main->LBLIST->widget()->findChild<QWidget*>("qt_scrollarea_viewport");
    ASSERT_TRUE(viewport);
    const int columns = main->LBLIST->ColumnCount();
    ASSERT_GT(columns, 0);
    // A click on the photo's cell, queued: the window gets it only when its event loop turns.
    const auto postClickOn = [&](int photo) {
        const int row = (photo - 1) / columns, column = (photo - 1) % columns;
        const QPoint at =
            viewport->mapFrom(main->LBLIST->widget(), main->LBLIST->CellTextArea(row, column).center());
        QMetaObject::invokeMethod(
            viewport, [viewport, at] { QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at); },
            Qt::QueuedConnection);
    };
    const auto shows = [&](int photo) {
        return main->ListeIndexSelect == photo && App().PPListeFichiers->CompteSelect() == 1 &&
               App().PPListeFichiers->CellSelected(photo) &&
               main->ChNewName->Text() == QString("Vue %1").arg(photo);
    };

    // At every turn of the loop: whether the photos were still being prepared, or the batch
    // still ran, when each click took effect; and the second click once the first photo has
    // reached the server.
    bool firstWhilePreparing = false, secondWhileRunning = false, firstSeen = false, secondSeen = false,
         secondPosted = false;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (!firstSeen && shows(3))
            firstSeen = true, firstWhilePreparing = ftp->MouseCursor() == fw::Window::WaitCursor;
        if (firstSeen && !secondPosted && QFile::exists(root + "/Vue 1.jpg")) {
            secondPosted = true;
            postClickOn(5);
        }
        if (secondPosted && !secondSeen && shows(5))
            secondSeen = true, secondWhileRunning = ftp->BatchRunning();
    });
    turns.start();
    postClickOn(3); // clicked as the batch starts
    ftp->BtnTransfertPict->Push();
    ASSERT_TRUE(waitFor([&] { return !ftp->BatchRunning() && ftp->MyFTPSocket->IsIdle(); }));
    turns.stop();

    EXPECT_TRUE(firstSeen && firstWhilePreparing)
        << "the click made as the batch began waited for the photos to be prepared";
    EXPECT_TRUE(secondSeen && secondWhileRunning)
        << "the click made while photos were sent waited for the end";
    // The batch sends what was chosen when it began.
    for (int i = 1; i <= kPhotos; ++i)
        EXPECT_TRUE(QFile::exists(root + QString("/Vue %1.jpg").arg(i))) << i;
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
}

} // namespace
