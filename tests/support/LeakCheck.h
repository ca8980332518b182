#pragma once
// A program of the tests' own run apart under LeakSanitizer, which then looks at what that
// program alone still holds as it ends: as a test in a test program, which ends with Qt's
// and the tests' own objects still held, its leak check would look at everything else too.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

struct LeakCheck {
    bool finished = false;
    int exitCode = -1;
    QString output; // what it printed, the sanitizer's reports included
};

// Runs `program` with the leak checker on and the project's suppressions (a build made with
// -fsanitize=address), waiting for its end two minutes at the most.
inline LeakCheck runUnderLeakSanitizer(const QString& program) {
    QProcess check;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=1");
    environment.insert("LSAN_OPTIONS",
                       "suppressions=" VEMARIX_SOURCE_DIR "/scripts/sanitizer-suppressions/lsan.supp");
    check.setProcessEnvironment(environment);
    check.start(program, {});
    LeakCheck result;
    result.finished = check.waitForFinished(120000);
    result.exitCode = check.exitCode();
    result.output = QString::fromLocal8Bit(check.readAllStandardOutput() + check.readAllStandardError());
    return result;
}
