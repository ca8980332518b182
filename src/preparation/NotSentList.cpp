/*
 * Builds one translated line from the names of the unsent photos.
 */
#include "preparation/NotSentList.h"

#include "core/App.h"

namespace ModulePrepPhoto {

QString NotSentMessage(const QStringList& names) {
    constexpr int kNamed = 30;
    QString list = QStringList(names.mid(0, kNamed)).join(QStringLiteral(", "));
    // Exactly 30 names get no suffix; 31 give 30 names and "(31)".
    if (names.size() > kNamed) list += QStringLiteral(", … (%1)").arg(names.size());
    return App().Dico("KSendPartial", "Photos non transférées :") + " " + list;
}

} // namespace ModulePrepPhoto
