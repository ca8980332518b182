/*
 * Shows a message through the installed handler, else on stderr, else in a modal box, whichever
 * applies first.
 */
#include "framework/Testing.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace fw {

namespace testing {
namespace {
MessageHandler& handler() {
    // Built on first use, so a handler can be set during static initialisation.
    static MessageHandler h;
    return h;
}
} // namespace
void SetMessageHandler(MessageHandler h) { handler() = std::move(h); }
const MessageHandler& GetMessageHandler() { return handler(); }
} // namespace testing

void MsgBox(const QString& text) {
    if (const auto& h = testing::GetMessageHandler()) {
        h(text);
        return;
    }
    // Without a QApplication no widget can be shown, so the text goes to stderr.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return;
    }
    QMessageBox box;
    box.setTextFormat(Qt::PlainText); // texts from files are never rendered as HTML
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

} // namespace fw
