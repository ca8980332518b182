// Transfer figures drawn at a reader's pace: a burst of block reports, or of small files
// each reporting its first and last block, makes a few drawings; the end of a file on show
// is drawn at once; the figures left undrawn by a burst are drawn shortly after unless the
// sheet went meanwhile; the first figures for a sheet shown again are drawn at once.
#include "dialogs/ProgressPacing.h"
#include "support/EventWait.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Drawn {
    double done, total;
    bool operator==(const Drawn&) const = default;
};

TEST(ProgressPacing, BurstsAreDrawnAFewTimesAndEndOnTheLastFigures) {
    struct Burst {
        const char* what;
        int files, blocks;
    };
    for (const Burst& burst : {Burst{"one large file", 1, 5000}, Burst{"many small files", 2000, 1}}) {
        SCOPED_TRACE(burst.what);
        std::vector<Drawn> drawn;
        ProgressPacing pacing([&](double done, double total, double) { drawn.push_back({done, total}); });
        QElapsedTimer took;
        took.start();
        double total = 0;
        for (int file = 0; file < burst.files; ++file) {
            total = 1000 + file; // every file a size of its own
            pacing.Report(0, total, 0);
            for (int i = 1; i <= burst.blocks; ++i)
                pacing.Report(total * i / burst.blocks, total, total / burst.blocks);
        }
        const qint64 ms = took.elapsed();
        // The first report, then at most one per interval, and the end of each file shown.
        EXPECT_LE(drawn.size(), size_t(3 + 2 * ms / ProgressPacing::kIntervalMs));
        // The last file's final figures, which no report follows, are drawn all the same.
        EXPECT_TRUE(waitFor([&] { return !drawn.empty() && drawn.back() == (Drawn{total, total}); }));
    }
}

TEST(ProgressPacing, TheEndOfAFileOnShowIsDrawnAtOnce) {
    std::vector<Drawn> drawn;
    ProgressPacing pacing([&](double done, double total, double) { drawn.push_back({done, total}); });
    pacing.Report(100, 300, 100); // drawn: the first
    pacing.Report(200, 300, 100); // kept
    pacing.Report(300, 300, 100);
    EXPECT_EQ(drawn, (std::vector<Drawn>{{100, 300}, {300, 300}}));
}

TEST(ProgressPacing, FiguresKeptForASheetThatWentAreNeverDrawnAndTheNextAtOnce) {
    std::vector<Drawn> drawn;
    ProgressPacing pacing([&](double done, double total, double) { drawn.push_back({done, total}); });
    pacing.Report(1, 100, 1); // drawn: the first
    pacing.Report(2, 100, 1); // kept for later
    pacing.Drop();
    bool later = false;
    QTimer::singleShot(3 * ProgressPacing::kIntervalMs, [&] { later = true; });
    EXPECT_TRUE(waitFor([&] { return later; }));
    EXPECT_EQ(drawn, (std::vector<Drawn>{{1, 100}}));
    // The sheet shown again for another transfer gets its figures without waiting.
    pacing.Report(5, 50, 5);
    EXPECT_EQ(drawn.back(), (Drawn{5, 50}));
}

} // namespace
