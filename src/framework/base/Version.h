#pragma once
// The application's version fields, from the project version of the build.
#include <QString>

namespace fw {
QString ShortVersion(); // "2.4.0"
int MajorVersion();
int MinorVersion();
QString LongVersion();  // the version as the About and update windows show it
} // namespace fw
