/*
 * Opens an address through Qt's desktop services, or passes it to a handler when one is set.
 */
#include "framework/base/System.h"

#include <QDesktopServices>
#include <QUrl>

namespace fw {

namespace testing {
namespace {
// Constructed on first use, so no order of static initialization matters.
URLHandler& urlHandler() {
    static URLHandler h;
    return h;
}
} // namespace
void SetURLHandler(URLHandler handler) { urlHandler() = std::move(handler); }
} // namespace testing

bool ShowURL(const QString& url) {
    if (testing::urlHandler()) {
        testing::urlHandler()(url);
        return true;
    }
    return QDesktopServices::openUrl(QUrl(url));
}

} // namespace fw
