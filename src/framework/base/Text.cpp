#include "framework/base/Text.h"

#include <QList>
#include <cmath>

namespace fw {

int InStr(const QString& source, const QString& find) {
    return InStr(1, source, find);
}

namespace {
int find(int start, const QString& source, const QString& what, Qt::CaseSensitivity cs) {
    if (start < 1) start = 1;
    // A start one past the end is still allowed, so an empty `what` is found there: in "abc",
    // start 4 gives 4 and start 5 gives 0.
    if (start > source.size() + 1) return 0;
    if (what.isEmpty()) return start;
    int i = source.indexOf(what, start - 1, cs);
    return i < 0 ? 0 : i + 1;
}
} // namespace

int InStr(int start, const QString& source, const QString& what) {
    return find(start, source, what, Qt::CaseInsensitive);
}

int InStrB(int start, const QString& source, const QString& what) {
    return find(start, source, what, Qt::CaseSensitive);
}

QString Mid(const QString& s, int start) {
    if (start < 1) start = 1;
    if (start > s.size()) return QString();
    return s.mid(start - 1);
}

QString Mid(const QString& s, int start, int length) {
    if (length <= 0) return QString();
    if (start < 1) start = 1;
    if (start > s.size()) return QString();
    return s.mid(start - 1, length);
}

QString Left(const QString& s, int count) {
    return count <= 0 ? QString() : s.left(count);
}
QString Right(const QString& s, int count) {
    return count <= 0 ? QString() : s.right(count);
}

// Walks the separators from the left, `from` being the 0-based start of the current field. For
// "a,b,c" and n = 2, the first separator at 1 moves `from` to 2, the next is at 3, and mid(2, 1)
// gives "b".
QString NthField(const QString& source, const QString& separator, int n) {
    if (n < 1) return QString();
    if (separator.isEmpty()) return n == 1 ? source : QString();
    int from = 0;
    for (int field = 1;; ++field) {
        int at = source.indexOf(separator, from, Qt::CaseInsensitive);
        if (field == n) return at < 0 ? source.mid(from) : source.mid(from, at - from);
        if (at < 0) return QString();
        from = at + separator.size();
    }
}

int CountFields(const QString& source, const QString& separator) {
    // An empty separator would match without moving `from`, and the loop would never end.
    if (separator.isEmpty()) return 1;
    int count = 1, from = 0;
    for (;;) {
        int at = source.indexOf(separator, from, Qt::CaseInsensitive);
        if (at < 0) return count;
        ++count;
        from = at + separator.size();
    }
}

QString ReplaceAll(const QString& source, const QString& oldText, const QString& newText) {
    if (oldText.isEmpty()) return source;
    QString out = source;
    return out.replace(oldText, newText, Qt::CaseInsensitive);
}

QString Replace(const QString& source, const QString& oldText, const QString& newText) {
    if (oldText.isEmpty()) return source;
    int at = source.indexOf(oldText, 0, Qt::CaseInsensitive);
    if (at < 0) return source;
    QString out = source;
    return out.replace(at, oldText.size(), newText);
}

// A NUL character counts as blank too, so the trimming functions also strip zero padding.
static bool isBlank(QChar c) {
    return c.isSpace() || c == QChar(0);
}

QString LTrim(const QString& s) {
    int i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return s.mid(i);
}

QString RTrim(const QString& s) {
    int n = s.size();
    while (n > 0 && isBlank(s[n - 1]))
        --n;
    return s.left(n);
}

QString Trim(const QString& s) {
    return LTrim(RTrim(s));
}

bool Equals(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
int StrComp(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive);
}

double Val(const QString& text) {
    const QString s = LTrim(text);
    int i = 0, n = s.size();
    if (n >= 2 && s[0] == '&') {
        int base = 0;
        QChar k = s[1].toLower();
        if (k == 'h')
            base = 16;
        else if (k == 'o')
            base = 8;
        else if (k == 'b')
            base = 2;
        // With an unknown letter after "&", `base` stays 0 and the decimal scan below stops at the
        // "&", giving 0.
        if (base) {
            double v = 0;
            for (i = 2; i < n; ++i) {
                // A character that is no digit becomes 99, above every base used here, so it ends
                // the number just as a digit too large does: "&b102" gives 2.
                int d = s[i].isDigit() ? s[i].digitValue()
                                       : (s[i].toLower() >= 'a' && s[i].toLower() <= 'f'
                                              ? s[i].toLower().unicode() - 'a' + 10
                                              : 99);
                if (d >= base) break;
                v = v * base + d;
            }
            return v;
        }
    }
    QByteArray num;
    if (i < n && (s[i] == '+' || s[i] == '-')) num += char(s[i++].unicode());
    bool digits = false;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        num += char(s[i++].unicode());
        digits = true;
    }
    if (i < n && s[i] == '.') {
        num += '.';
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') {
            num += char(s[i++].unicode());
            digits = true;
        }
    }
    if (!digits) return 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        int j = i + 1;
        QByteArray e = "e";
        if (j < n && (s[j] == '+' || s[j] == '-')) e += char(s[j++].unicode());
        bool expDigits = false;
        while (j < n && s[j] >= '0' && s[j] <= '9') {
            e += char(s[j++].unicode());
            expDigits = true;
        }
        if (expDigits) num += e;
    }
    bool ok = false;
    double v = num.toDouble(&ok);
    // A number too large for a double, such as "1e999", gives 0, not infinity.
    return ok && std::isfinite(v) ? v : 0;
}

int WholeNumber(const QString& text) {
    const double v = std::trunc(Val(text));
    // The limits are tested on the double because converting one outside the int range is
    // undefined. "3e9" gives 2147483647.
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return int(v);
}

QString Str(qint64 v) {
    return QString::number(v);
}

QString Str(double v) {
    // The size test keeps the conversion to qint64 in range and sends infinities to the line
    // below. There, 15 significant digits hide binary rounding: 0.1 + 0.2 gives "0.3".
    if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

QString Hex(quint64 v) {
    return QString::number(v, 16).toUpper();
}

// A code above 0xFFFF becomes a surrogate pair, so the text then has a size() of 2; Asc joins such
// a pair into one code again.
QString Chr(uint code) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
}

uint Asc(const QString& s) {
    if (s.isEmpty()) return 0;
    return s.toUcs4().value(0);
}

bool IsPathSeparator(const QString& s) {
    return s == QLatin1String("/") || s == QLatin1String(":") || s == QLatin1String("\\");
}

} // namespace fw
