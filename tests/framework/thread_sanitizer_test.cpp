// Under ThreadSanitizer, a helper program started by a test leaves the sanitizer watching
// every thread: a race after it is still reported, a hand-over still is none. What the
// everyday suppressions cannot see, the run of the project's own reports does.
#include "framework/base/ThreadSanitizer.h"
#include "support/TempRoot.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kSuppressions = VEMARIX_SOURCE_DIR "/scripts/sanitizer-suppressions/tsan.supp";

struct RaceRun {
    QString output;
    int exitCode = -1;
};

// The program that races on purpose, run with `arguments` under the suppressions of `file`;
// reports fail it with 66.
RaceRun raceProgram(const QStringList& arguments, const QString& suppressions) {
    QProcess program;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TSAN_OPTIONS", "suppressions=" + suppressions + ":halt_on_error=0:exitcode=66");
    program.setProcessEnvironment(environment);
    program.start(RACE_AFTER_PROGRAM, arguments);
    if (!program.waitForFinished(120000)) return {};
    return {QString::fromLocal8Bit(program.readAllStandardOutput() + program.readAllStandardError()),
            program.exitCode()};
}

} // namespace

TEST(ThreadSanitizer, ReportsARaceAfterAHelperProgramAndNothingElse) {
    if (!VEMARIX_THREAD_SANITIZER) GTEST_SKIP() << "needs a build with -fsanitize=thread";
    const RaceRun run = raceProgram({}, kSuppressions);
    // Its reports are read here and printed only when the check fails: the whole run would
    // take them for this program's own.
    EXPECT_EQ(run.output.count("WARNING: ThreadSanitizer:"), 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("racedOnPurpose")) << "the report is of the race made on purpose";
    EXPECT_TRUE(run.output.contains("the work read 10"));
    EXPECT_EQ(run.exitCode, 66) << "a report fails the program";
}

// A buffer the work writes while the interface thread copies it through QByteArray: the
// copy is the C library's, called from Qt, which the everyday suppressions set aside with
// all of Qt's hand-overs. Without them, among hundreds of Qt's own reports, the project's
// run keeps this one.
TEST(ThreadSanitizer, TheProjectsRunFindsARaceWithACopyQtMakesThatTheEverydayRunCannotSee) {
    if (!VEMARIX_THREAD_SANITIZER) GTEST_SKIP() << "needs a build with -fsanitize=thread";
    const RaceRun everyday = raceProgram({"copy-in-qt"}, kSuppressions);
    EXPECT_EQ(everyday.output.count("WARNING: ThreadSanitizer:"), 0) << everyday.output.toStdString();

    TempRoot root;
    QFile all(kSuppressions);
    ASSERT_TRUE(all.open(QIODevice::ReadOnly));
    const QString without = QString::fromUtf8(all.readAll())
                                .remove(QRegularExpression(R"(^called_from_lib:libQt6(Core|Gui|Widgets)\.so\.6\n)",
                                                           QRegularExpression::MultilineOption));
    const RaceRun project = raceProgram({"copy-in-qt"}, root.write("project.supp", without.toUtf8()));
    ASSERT_TRUE(project.output.contains("the work read 10")) << project.output.toStdString();

    QProcess filter;
    filter.start("/usr/bin/python3", {VEMARIX_SOURCE_DIR "/scripts/tsan-project-reports.py",
                                      root.write("project.log", project.output.toUtf8())});
    ASSERT_TRUE(filter.waitForFinished(60000));
    const QString kept = QString::fromUtf8(filter.readAllStandardOutput());
    EXPECT_EQ(kept.count("WARNING: ThreadSanitizer:"), 1) << kept.toStdString();
    EXPECT_TRUE(kept.contains("QByteArray::QByteArray")) << kept.toStdString();
    EXPECT_TRUE(kept.contains("race_after_program.cpp")) << "the work's side is ours";
    EXPECT_EQ(filter.exitCode(), 1);
}
