/*
 * Returns the version values that the build passes in as macros, fixed at compile time.
 */
#include "framework/base/Version.h"

namespace fw {
QString ShortVersion() { return QStringLiteral(VEMARIX_VERSION); }
int MajorVersion() { return VEMARIX_VERSION_MAJOR; }
int MinorVersion() { return VEMARIX_VERSION_MINOR; }
QString LongVersion() { return QStringLiteral("Version " VEMARIX_VERSION); }
} // namespace fw
