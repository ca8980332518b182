// Transfer figures drawn at a reader's pace: a burst of block reports makes a few drawings,
// a file's end is drawn at once with its final figures, and figures left undrawn by a burst
// are drawn shortly after unless the sheet went meanwhile.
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

TEST(ProgressPacing, ABurstOfBlocksIsDrawnAFewTimesAndTheFileEndAtOnce) {
    std::vector<Drawn> drawn;
    ProgressPacing pacing([&](double done, double total, double) { drawn.push_back({done, total}); });
    QElapsedTimer took;
    took.start();
    constexpr int kBlocks = 5000;
    for (int i = 1; i < kBlocks; ++i)
        pacing.Report(i, kBlocks, 1);
    const qint64 ms = took.elapsed();
    // The first report, then at most one per interval.
    EXPECT_LE(drawn.size(), size_t(2 + ms / ProgressPacing::kIntervalMs));
    pacing.Report(kBlocks, kBlocks, 1);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), (Drawn{kBlocks, kBlocks})) << "the file's end, drawn at once";

    // Figures that no later block follows are drawn all the same.
    pacing.Report(10, 100, 10);
    pacing.Report(20, 100, 10);
    EXPECT_TRUE(waitFor([&] { return drawn.back() == Drawn{20, 100}; }));
}

TEST(ProgressPacing, FiguresKeptForASheetThatWentAreNeverDrawn) {
    int drawings = 0;
    ProgressPacing pacing([&](double, double, double) { ++drawings; });
    pacing.Report(1, 100, 1); // drawn: the first
    pacing.Report(2, 100, 1); // kept for later
    pacing.Drop();
    bool later = false;
    QTimer::singleShot(3 * ProgressPacing::kIntervalMs, [&] { later = true; });
    EXPECT_TRUE(waitFor([&] { return later; }));
    EXPECT_EQ(drawings, 1);
}

} // namespace
