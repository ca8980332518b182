// Under ThreadSanitizer, a helper program started by a test leaves the sanitizer watching
// every thread: a race after it is still reported, a hand-over still is none.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

TEST(ThreadSanitizer, ReportsARaceAfterAHelperProgramAndNothingElse) {
#if !defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "needs a build with -fsanitize=thread";
#else
    QProcess check;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TSAN_OPTIONS",
                       "suppressions=" VEMARIX_SOURCE_DIR
                       "/scripts/sanitizer-suppressions/tsan.supp:halt_on_error=0:exitcode=66");
    check.setProcessEnvironment(environment);
    check.start(RACE_AFTER_PROGRAM, {});
    ASSERT_TRUE(check.waitForFinished(120000));
    const QString output =
        QString::fromLocal8Bit(check.readAllStandardOutput() + check.readAllStandardError());
    // Its reports are read here and printed only when the check fails: the whole run would
    // take them for this program's own.
    EXPECT_EQ(output.count("WARNING: ThreadSanitizer:"), 1) << output.toStdString();
    EXPECT_TRUE(output.contains("racedOnPurpose")) << "the report is of the race made on purpose";
    EXPECT_TRUE(output.contains("the work read 10"));
    EXPECT_EQ(check.exitCode(), 66) << "a report fails the program";
#endif
}
