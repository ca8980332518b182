/*
 * Works character by character on copies; a name is only tested, never changed.
 */
#include "sites/SiteFields.h"

#include "framework/base/Text.h"

namespace SiteFields {

namespace {
const QString kRefusedInNames = QStringLiteral("\"/\\:;\r\n\t");
const QString kLineBreakers = QStringLiteral(";\r\n\t");
} // namespace

QChar RefusedNameCharacter(const QString& name) {
    for (QChar c : kRefusedInNames)
        if (name.contains(c)) return c;
    return {};
}

QString Stored(const QString& text) {
    QString s = text;
    for (QChar c : kLineBreakers)
        s.remove(c);
    return s;
}

QString Written(const QString& text) {
    QString s = text;
    s.replace('\r', ' ');
    s.replace('\n', ' ');
    s.replace(';', ',');
    // Trimmed last, so that a line break at either end, by now a blank, goes too: "a;b" followed
    // by LF becomes "a,b".
    return fw::Trim(s);
}

} // namespace SiteFields
