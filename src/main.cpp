// The vemarix program: prepares photos for a web gallery or a forum and uploads them.
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vemarix"));
    return RunVemarix();
}
