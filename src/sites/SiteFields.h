#pragma once
// The texts of a site record, kept so that the sites file always parses: one line per
// entry, nine fields joined by ";", nothing quoted. Names are refused when they hold a
// character that is not allowed; connection fields lose the characters that would break
// the line.
#include <QChar>
#include <QString>

namespace SiteFields {

// The first character of the name that a name may not hold, tested in this order: the
// double quote, "/", "\", ":", ";", CR, LF and TAB. A null character when there is none.
QChar RefusedNameCharacter(const QString& name);

// A typed connection field as the record keeps it: without ";", CR, LF or TAB.
QString Stored(const QString& text);

// A field as the sites file writes it: trimmed, with CR and LF as a blank and ";" as ","
// (the last guard for texts that reached the record another way).
QString Written(const QString& text);

} // namespace SiteFields
