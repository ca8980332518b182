/*
 * Gives Qt's event loop a turn on request, unless a living scope forbids it.
 */
#include "framework/base/EventLoop.h"

#include <QCoreApplication>

namespace fw {

void backgroundTask() {}

namespace {
// A count, not a flag, so that scopes can nest.
int noYieldDepth = 0;
} // namespace

NoYieldScope::NoYieldScope() { ++noYieldDepth; }
NoYieldScope::~NoYieldScope() { --noYieldDepth; }

void yieldToEventLoop() {
    if (noYieldDepth > 0) return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace fw
