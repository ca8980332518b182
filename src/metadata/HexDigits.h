#pragma once
// The reader writes codes and small numbers as hexadecimal digit texts; this reads them back.
#include <QStringView>

// The number spelled by one to eight hexadecimal digits (either case); -1 for any other text.
inline qint64 hexValue(QStringView digits) {
    if (digits.isEmpty() || digits.size() > 8) return -1;
    qint64 v = 0;
    for (QChar c : digits) {
        const qsizetype d = QStringView(u"0123456789abcdef").indexOf(c.toLower());
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// A code of exactly `digits` hexadecimal digits; -1 for a text of another width or kind.
inline int hexCode(QStringView text, int digits) {
    return text.size() == digits ? int(hexValue(text)) : -1;
}
