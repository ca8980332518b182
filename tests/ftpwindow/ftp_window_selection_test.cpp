// Ctrl-clicking through a big remote folder in the FTP window: each click costs Qt what
// it changed, however many rows are selected already, and the window follows along.
#include "FTPWindowFixture.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTest>

namespace {

TEST_F(FTPWindowTest, CtrlClickingTwoThousandRowsOfABigFolderKeepsQtsWorkPerClickFlat) {
    constexpr int kFiles = 3000, kClicks = 2000;
    for (int i = 0; i < kFiles; ++i)
        temp.write(QString("site/big/f%1.txt").arg(i, 4, 10, QChar('0')), "x");
    auto peer = FTPPeer::Pyftpdlib(root, work);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(openAndList("127.0.0.1", peer->port()));
    ASSERT_TRUE(openRow("big"));
    ASSERT_EQ(w->FileList->ListCount(), kFiles);

    auto* view = qobject_cast<QAbstractItemView*>(w->FileList->widget());
    ASSERT_TRUE(view);
    w->FileList->SetListIndex(-1);
    qsizetype most = 0;
    for (int r = 0; r < kClicks; ++r) {
        const QModelIndex index = view->model()->index(r, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(index).center());
        most = std::max(most, view->selectionModel()->selection().size());
    }
    EXPECT_EQ(w->FileList->SelCount(), kClicks);
    EXPECT_EQ(most, 1) << "the rows clicked one by one are one range for Qt";
    for (fw::PushButton* b : {w->BtnDelDir, w->BtnRenDir, w->BtnAutorisation, w->BtnCopierSurBureau})
        EXPECT_TRUE(b->Enabled()) << b->Name().toStdString();
}

} // namespace
