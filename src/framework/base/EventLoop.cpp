#include "framework/base/EventLoop.h"

#include <QCoreApplication>

namespace fw {

void backgroundTask() {}

void yieldToEventLoop() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace fw
