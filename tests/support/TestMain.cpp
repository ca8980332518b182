#include "support/TestMain.h"

#include "framework/base/FolderItem.h"

TestEnvironment::TestEnvironment() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Screenshots on a real X server (scripts/screenshot-controls) ask for another platform.
    if (qEnvironmentVariableIsSet("VEMARIX_TEST_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qgetenv("VEMARIX_TEST_PLATFORM"));
    // Should a test forget TempRoot, the special folders still land in a throw-away place.
    qputenv("HOME", myFallback.path().toUtf8());
    qputenv("XDG_DATA_HOME", (myFallback.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (myFallback.path() + "/config").toUtf8());
    fw::SpecialFolder::SetRootForTesting(myFallback.path());
}
