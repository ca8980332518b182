#pragma once
// Texts in test failure messages as quoted text rather than as bytes; lists of texts
// print through it too.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
