// Headers at the extremes of their fields, of every format, probed as the program probes a
// photo: each refused, too large or a picture of the size it claims, and costed at every size
// the program's roads ask of it without overflowing (the sanitizers' build stops on that).
#include "CostsAtEverySize.h"
#include "support/ExtremeHeaders.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

namespace {

HeaderVerdict verdictOf(const fw::Picture::Probe& probe) {
    if (probe.size.isEmpty()) return HeaderVerdict::Refused;
    return probe.tooLarge ? HeaderVerdict::TooLarge : HeaderVerdict::Opens;
}

} // namespace

TEST(HeaderExtremes, AreProbedAndCostedAtEverySizeWithoutOverflow) {
    TempRoot root;
    for (const ExtremeHeader& header : extremeHeaders()) {
        SCOPED_TRACE(header.name.toStdString());
        const fw::FolderItem file(root.write(header.name, header.bytes).toStdString());
        const fw::Picture::Probe probe = fw::Picture::ProbeFile(file);
        EXPECT_EQ(probe.size, header.size);
        EXPECT_EQ(verdictOf(probe), header.verdict);
        for (const qint64 cost : costsAtEverySize(probe))
            EXPECT_GE(cost, 0);
    }
}
