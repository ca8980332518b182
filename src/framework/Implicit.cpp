/*
 * Keeps one table from a class name to two functions, one that may make the window and one that
 * just looks for it. Registration fills the table, and both lookups search it the same way and
 * answer nil for an unknown name.
 */
#include "framework/Implicit.h"

#include <QHash>
#include <QSet>

namespace fw {

namespace {
struct Accessors {
    std::function<WindowPtr()> instance, existing;
};
QHash<QString, Accessors>& registry() {
    // A function-local static is built on first use, so a registration that runs during static
    // initialisation already finds the table.
    static QHash<QString, Accessors> classes;
    return classes;
}
// A name asked for but never registered is a mistake of the program: said once.
const Accessors* find(const QString& className) {
    auto it = registry().constFind(className);
    if (it != registry().constEnd()) return &it.value();
    static QSet<QString> reported;
    // The set of reported names keeps a lookup repeated many times from flooding the log.
    if (!reported.contains(className)) {
        reported.insert(className);
        qWarning("no window class registered as \"%s\"", qPrintable(className));
    }
    return nullptr;
}
} // namespace

namespace detail {
void registerImplicit(const QString& className, std::function<WindowPtr()> instance,
                      std::function<WindowPtr()> existing) {
    registry().insert(className, Accessors{std::move(instance), std::move(existing)});
}
} // namespace detail

WindowPtr ImplicitInstance(const QString& className) {
    const Accessors* a = find(className);
    return a ? a->instance() : nullptr;
}

WindowPtr ExistingInstance(const QString& className) {
    const Accessors* a = find(className);
    return a ? a->existing() : nullptr;
}

} // namespace fw
