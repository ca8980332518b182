// The upload progress window as the web-service client drives it: a fresh, titled window
// for each chunk, the bar and the status line it follows, and its closing; then a real
// chunk sent to the gallery peer under it.
#include "framework/base/Encoding.h"
#include "gallery/GalleryFixture.h"
#include "gallery/UploadProgress.h"
#include "uploadwindow/ProgressWindowHttp.h"

#include <QTest>

namespace {

// Drives the upload progress window in three ways: through its UploadProgress driver alone,
// through the Event_Progress reports of a CURL client, and during a real SendChunkPart to the
// gallery peer. The tests act on the driver and read the result from
// ProgressWindowHttp::Existing(), which gives the open window, or null once it has closed. A test
// that looks at a window after its closing therefore keeps its own shared pointer. Open comes
// first, since reports only move a window that is already there. TearDown closes what a test left
// open, so the next one starts with none.
class ProgressWindow : public ::testing::Test {
protected:
    std::shared_ptr<UploadProgress> driver = ProgressWindowHttp::Driver();

    // An empty dictionary for each test: the default texts show unless the test sets its own, and
    // those do not reach the next test.
    void SetUp() override { App().DicoLang = std::make_shared<fw::Dictionary>(); }
    void TearDown() override {
        if (auto w = ProgressWindowHttp::Existing()) w->Close();
    }
};

TEST_F(ProgressWindow, EachChunkGetsAFreshTitledWindowWithItsLabel) {
    driver->Open("0123abcd-file-1.block");
    auto first = ProgressWindowHttp::Existing();
    ASSERT_TRUE(first);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first->widget()));
    EXPECT_TRUE(driver->IsOpen());
    EXPECT_EQ(first->Title(), "Téléchargement...");
    EXPECT_EQ(first->StatTxtFile->Text(), "File:");
    EXPECT_EQ(first->file->Text(), "0123abcd-file-1.block");
    EXPECT_EQ(first->contentWidget()->size(), QSize(400, 118));
    EXPECT_EQ(first->widget()->windowModality(), Qt::ApplicationModal);
    // Moves both values off their starting state, so that 0 and the empty status read after the
    // second Open prove a reset.
    driver->SetBar(40);
    driver->SetStatus("Uploading 40% 2 of 5 KB");

    // No Close in between: opening for the next chunk must itself close the window of the previous
    // one. Holding `first` keeps that object alive, so the two pointers can be compared and the
    // old window asked whether it is closed.
    driver->Open("0123abcd-file-2.block");
    auto second = ProgressWindowHttp::Existing();
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->IsClosed());
    EXPECT_EQ(second->file->Text(), "0123abcd-file-2.block");
    EXPECT_EQ(driver->Bar(), 0);
    EXPECT_EQ(driver->Status(), "");
    EXPECT_EQ(second->bar->Maximum(), 100);
    driver->Close();
    EXPECT_FALSE(driver->IsOpen());
    EXPECT_TRUE(second->IsClosed());
}

TEST_F(ProgressWindow, ItsTitleAndCaptionComeFromTheDictionary) {
    // Both texts are set before Open; without these keys the window shows "Téléchargement..." and
    // "File:", as the first test expects.
    App().DicoLang->SetValue("KMsgUpload", "Uploading...");
    App().DicoLang->SetValue("KStatTxtFile", "Fichier :");
    driver->Open("x-thumb-1.block");
    auto w = ProgressWindowHttp::Existing();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Title(), "Uploading...");
    EXPECT_EQ(w->StatTxtFile->Text(), "Fichier :");
}

TEST_F(ProgressWindow, TheClientsReportsMoveItsBarAndStatusAndCloseItOnceTheBodyIsSent) {
    struct Report {
        double downTotal, down, upTotal, up;
        int bar;
        const char* status;
        bool open;
    };
    // The bar follows the upload pair alone: 51200 of 204800 is 25%, shown as 50 of 200 KB after
    // division by 1024. With all totals at zero there is no percentage to compute, so the bar
    // stays at 0 under a plain "Uploading...".
    const Report reports[] = {
        {0, 0, 0, 0, 0, "Uploading...", true},
        {0, 0, 204800, 51200, 25, "Uploading 25% 50 of 200 KB", true},
        {900000, 400000, 204800, 51200, 25, "Uploading 25% 50 of 200 KB", true}, // the reply does not count
        {0, 0, 204800, 204800, 100, "Uploading 25% 50 of 200 KB", false}, // 100% is not written: it closes
    };
    CURL client;
    client.PProgress = driver;
    driver->Open("sum-file-1.block");
    auto w = ProgressWindowHttp::Existing();
    for (const Report& r : reports) {
        SCOPED_TRACE(r.status);
        EXPECT_FALSE(client.Event_Progress(r.downTotal, r.down, r.upTotal, r.up));
        // On the last row the window has already closed; `w` still lets its final bar and status
        // be read.
        EXPECT_EQ(w->bar->Value(), r.bar);
        EXPECT_EQ(w->status->Text(), r.status);
        EXPECT_EQ(w->IsOpen(), r.open);
    }
    // 10 of 1000 would put an open window's bar at 1, so the 0 read below shows that the report
    // was dropped.
    client.Event_Progress(0, 0, 1000, 10);
    EXPECT_FALSE(ProgressWindowHttp::Existing()) << "a report with no window open opens none";
    EXPECT_FALSE(driver->IsOpen());
    EXPECT_EQ(driver->Bar(), 0);
    EXPECT_EQ(driver->Status(), "");
}

TEST_F(ProgressWindow, AWindowClosedByItsCloseBoxTakesNoMoreReports) {
    driver->Open("sum-file-1.block");
    auto w = ProgressWindowHttp::Existing();
    // Closes the Qt widget directly, not through the driver, which must still find out that its
    // window is gone.
    w->widget()->close();
    EXPECT_TRUE(w->IsClosed());
    EXPECT_FALSE(driver->IsOpen());
    driver->SetBar(50);
    driver->SetStatus("late");
    driver->Close();
    EXPECT_FALSE(ProgressWindowHttp::Existing());
}

// What the window showed at each move of its bar while a real chunk travelled.
struct Watching : UploadProgress {
    std::shared_ptr<UploadProgress> window = ProgressWindowHttp::Driver();
    QStringList seen;
    void Open(const QString& file) override { window->Open(file); }
    bool IsOpen() override { return window->IsOpen(); }
    void Close() override { window->Close(); }
    int Bar() override { return window->Bar(); }
    // Forwards first and records afterwards, so each entry holds the bar as it stands after the
    // move. A move made with no visible window is recorded as "no window", which fails the prefix
    // check in the test below.
    void SetBar(int value) override {
        window->SetBar(value);
        auto w = ProgressWindowHttp::Existing();
        seen << (w && w->widget()->isVisible() ? w->file->Text() + " " + QString::number(w->bar->Value())
                                               : QString("no window"));
    }
    QString Status() override { return window->Status(); }
    void SetStatus(const QString& text) override { window->SetStatus(text); }
};

class ChunkUnderTheWindow : public GalleryTest {};

TEST_F(ChunkUnderTheWindow, TheWindowShowsTheChunkWhileItsBodyTravelsAndIsGoneAfter) {
    auto watching = std::make_shared<Watching>();
    client.PProgress = watching;
    login();
    const QByteArray data = fw::EncodeBase64(patternBytes(150000, 7));
    const QString sum = md5Hex("photo");
    EXPECT_EQ(client.SendChunkPart(data, sum, "1", "file"), 0);
    ASSERT_FALSE(watching->seen.isEmpty()) << "the body's progress was reported";
    // The block name is made of the sum, the type "file" and the position "1". The last entry
    // ending in 100 means the bar got there while the window was still visible, before it closed.
    EXPECT_EQ(watching->seen.last(), sum + "-file-1.block 100");
    // The list is never cleared, so this covers each bar move since before the login, not just
    // those of the chunk.
    for (const QString& s : watching->seen)
        EXPECT_TRUE(s.startsWith(sum + "-file-1.block ")) << s.toStdString();
    EXPECT_FALSE(ProgressWindowHttp::Existing()) << "closed once the chunk was sent";
    const auto chunks = requests("pwg.images.addChunk");
    ASSERT_EQ(chunks.size(), 1);
    EXPECT_EQ(field(chunks[0], "data"), QString::fromLatin1(data));
}

} // namespace
