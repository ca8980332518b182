/*
 * Counts and names the installed font families, asking Qt's database anew on each call and keeping
 * no list.
 */
#include "framework/imaging/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace fw {

int FontCount() {
    return int(QFontDatabase::families().size());
}

QString Font(int index) {
    const QStringList families = QFontDatabase::families();
    return index >= 0 && index < families.size() ? families.at(index) : QString();
}

} // namespace fw
