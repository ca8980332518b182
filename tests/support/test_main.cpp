// Test main: Qt's offscreen platform and a real application object, so windows,
// timers and sockets work as they do in the program; nothing ever touches the
// user's real folders (each test redirects them with TempRoot).
#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/base/FolderItem.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Screenshots on a real X server (scripts/screenshot-controls) ask for another platform.
    if (qEnvironmentVariableIsSet("VEMARIX_TEST_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qgetenv("VEMARIX_TEST_PLATFORM"));
    // Should a test forget TempRoot, the special folders still land in a throw-away place.
    QTemporaryDir fallback;
    qputenv("HOME", fallback.path().toUtf8());
    qputenv("XDG_DATA_HOME", (fallback.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (fallback.path() + "/config").toUtf8());
    fw::SpecialFolder::SetRootForTesting(fallback.path());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
