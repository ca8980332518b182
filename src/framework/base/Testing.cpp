/*
 * Sends a message text to one of three places, tried in order: the test handler, the installed
 * presenter, then standard error. Both callbacks live in function-local statics, built on first
 * use, so setting one early, during static initialisation elsewhere, works.
 */
#include "framework/base/Testing.h"

#include <cstdio>

namespace fw {

namespace {
MessagePresenter& presenter() {
    static MessagePresenter p;
    return p;
}
} // namespace

void SetMessagePresenter(MessagePresenter p) { presenter() = std::move(p); }

namespace testing {
namespace {
MessageHandler& handler() {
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
    if (presenter()) {
        presenter()(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

} // namespace fw
