#pragma once
// The test main: Qt's offscreen platform and a real application object, so timers,
// sockets and (with QApplication) windows work as they do in the program; nothing ever
// touches the user's real folders (each test redirects them with TempRoot).
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Sets the platform and points the user's folders at a throw-away folder while it lives.
class TestEnvironment {
public:
    TestEnvironment();

private:
    QTemporaryDir myFallback;
};

// Runs every test with an application object of class App, made once the environment is set.
template <class App> int RunAllTests(int argc, char** argv) {
    TestEnvironment environment;
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
