// The main of tests of libraries that must not need Qt Widgets: it links without them.
#include "support/TestMain.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    return RunAllTests<QGuiApplication>(argc, argv);
}
