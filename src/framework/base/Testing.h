#pragma once
// The one seam through which every modal interaction passes, so a test can answer it
// and read its texts instead of blocking on a real dialog.
#include <QString>
#include <functional>

namespace fw {

// Shows a plain message box with one OK button and waits until it is closed.
void MsgBox(const QString& text);

// How a plain message is shown when no test handler is set: the widgets layer installs
// the real box; without one the text goes to standard error.
using MessagePresenter = std::function<void(const QString& text)>;
void SetMessagePresenter(MessagePresenter presenter);

namespace testing {
// When set, MsgBox calls it instead of showing a box.
using MessageHandler = std::function<void(const QString& text)>;
void SetMessageHandler(MessageHandler handler);
const MessageHandler& GetMessageHandler();
} // namespace testing

} // namespace fw
