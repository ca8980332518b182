#pragma once
// Handing an address to the system: a web page or a "mailto:" address opens in the
// user's programs.
#include <QString>
#include <functional>

namespace fw {

// Opens a URL ("http://...", "mailto:...") with the system; false when nothing took it.
bool ShowURL(const QString& url);

namespace testing {
// When set, ShowURL calls it instead of the system, so tests never start a browser.
using URLHandler = std::function<void(const QString& url)>;
void SetURLHandler(URLHandler handler);
} // namespace testing

} // namespace fw
