// A gallery batch sends every photo into the albums selected as it began: a click in the
// category list while it runs, waiting in the event queue as a user's click does, is the
// user's next choice, not the batch's.
#include "UploadBatchFixture.h"

#include "uploadwindow/ProgressWindowHttp.h"

#include <QTest>

namespace {

// Runs `shown` each time an upload progress window shows, as the user sees it: one for
// each chunk.
struct OnEachProgressWindow : QObject {
    std::function<void()> shown;
    explicit OnEachProgressWindow(std::function<void()> shown) : shown(std::move(shown)) {
        qApp->installEventFilter(this);
    }
    ~OnEachProgressWindow() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto p = ProgressWindowHttp::Existing(); p && watched == p->widget()) shown();
        return false;
    }
};

// A click on the row of the list, with these keys held, queued: the window gets it only when
// its event loop turns, as it gets the user's.
void postClick(AppleListbox& list, int row, Qt::KeyboardModifiers keys) {
    QWidget* viewport = list.widget()->findChild<QWidget*>("qt_scrollarea_viewport");
    ASSERT_TRUE(viewport);
    const QPoint at = viewport->mapFrom(list.widget(), list.CellTextArea(row, 0).center());
    QMetaObject::invokeMethod(
        viewport, [viewport, at, keys] { QTest::mouseClick(viewport, Qt::LeftButton, keys, at); },
        Qt::QueuedConnection);
}

QStringList selectedRows(const WXuPOST& w) {
    QStringList rows;
    for (int r = 0; r < w.Listbox1->ListCount(); ++r)
        if (w.Listbox1->Selected(r)) rows << w.Listbox1->Cell(r, 0);
    return rows;
}

TEST_F(UploadBatch, AlbumsSelectedOrClearedWhileTheBatchRunsLeaveItsPhotosInTheAlbumsItBeganWith) {
    constexpr int kPhotos = 6;
    for (int i = 1; i <= kPhotos; ++i)
        addPhoto(i, true);
    const int a = peer->addCategory("A"), b = peer->addCategory("B");
    auto w = openWithCategory(a);
    const int rowA = rowOf(*w, QString::number(a)), rowB = rowOf(*w, QString::number(b));
    ASSERT_TRUE(rowA > 0 && rowB > 0);

    const struct {
        const char* what;
        int row;
        Qt::KeyboardModifiers keys;
        QStringList selectedAfter;
    } cases[] = {
        {"album B selected", rowB, Qt::NoModifier, {"B"}},
        {"the selection cleared", rowA, Qt::ControlModifier, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        peer->forget();
        messages.clear();
        w->Listbox1->SetListIndex(rowA);
        // Once the first photo is in the gallery, the user clicks; the click is seen taking
        // effect while the later photos are sent.
        bool clicked = false, seenWhileSending = false;
        OnEachProgressWindow watch([&] {
            if (clicked) {
                seenWhileSending = seenWhileSending || selectedRows(*w) == c.selectedAfter;
                return;
            }
            if (peer->images().size() != 1) return;
            clicked = true;
            postClick(*w->Listbox1, c.row, c.keys);
        });
        w->BtnTransfertFile->Push();

        EXPECT_TRUE(clicked && seenWhileSending);
        EXPECT_EQ(selectedRows(*w), c.selectedAfter) << "the list is the user's";
        EXPECT_EQ(messages, QStringList{"Opération de transfert des Photos Terminée"});
        const QJsonArray images = peer->images();
        ASSERT_EQ(images.size(), kPhotos);
        for (const QJsonValue& image : images)
            EXPECT_EQ(image.toObject()["categories"].toArray(), QJsonArray{a})
                << image.toObject()["name"].toString().toStdString();
    }
}

} // namespace
