// The progress of a transfer as it moves the upload progress window.
#include "UploadDoubles.h"
#include "gallery/CURL.h"

#include <gtest/gtest.h>

TEST(UploadProgressReports, MoveTheBarAndStatusOfAnOpenWindowAndCloseItOnceTheBodyIsSent) {
    struct Report {
        double downTotal, down, upTotal, up;
        int bar;
        QString status;
        int barChanges, statusChanges;
        bool open;
    };
    // The change counts are running totals, since one window receives all reports in this order.
    // 51200 of 204800 gives 25%, and dividing both by 1024 gives the 50 of 200 KB. Without an
    // upload total only the status is set, and the download figures of the fourth report change
    // nothing.
    const QList<Report> reports = {
        {0, 0, 0, 0, 0, "Uploading...", 0, 1, true},
        {0, 0, 204800, 51200, 25, "Uploading 25% 50 of 200 KB", 1, 2, true},
        {0, 0, 204800, 51200, 25, "Uploading 25% 50 of 200 KB", 1, 2,
         true}, // the same again: nothing redrawn
        {900000, 400000, 204800, 51200, 25, "Uploading 25% 50 of 200 KB", 1, 2, true}, // a reply coming back
        {0, 0, 204800, 204800, 100, "Uploading 25% 50 of 200 KB", 2, 2, false},
        {0, 100, 204800, 204800, 100, "Uploading 25% 50 of 200 KB", 2, 2, false}, // closed: nothing more
    };
    CURL client;
    auto window = std::make_shared<FakeProgress>();
    client.PProgress = window;
    // Event_Progress acts only on an open window, so the test opens it first; Open changes neither
    // of the counters checked below.
    window->Open("sum-file-1.block");
    for (int i = 0; i < reports.size(); ++i) {
        const Report& r = reports[i];
        EXPECT_FALSE(client.Event_Progress(r.downTotal, r.down, r.upTotal, r.up));
        EXPECT_EQ(window->bar, r.bar) << "report " << i;
        EXPECT_EQ(window->status.toStdString(), r.status.toStdString()) << "report " << i;
        EXPECT_EQ(window->barChanges, r.barChanges) << "report " << i;
        // The full upload moves the bar to 100 and closes the window but leaves the status text
        // alone, so this count stays at 2.
        EXPECT_EQ(window->statusChanges, r.statusChanges) << "report " << i;
        EXPECT_EQ(window->open, r.open) << "report " << i;
    }
    EXPECT_EQ(window->opened.size(), 1) << "reports never open a window";
}
