/*
 * Turns JSON text into a tree by recursive descent: parseValue looks at what comes first and hands
 * over to the object, array, string or number reader, and the object and array readers call it
 * back for their contents. Each reader expects the shared position on the first character of its
 * own construct and leaves it just behind the last, so the caller can go on from there. Objects
 * and arrays skip the white space around their parts, the scalar readers skip none. A nesting
 * count kept for the whole file limits the recursion.
 */
#include "gallery/JSON.h"

#include "framework/base/EventLoop.h"
#include "framework/base/Text.h"
#include "framework/base/UnsupportedFormatException.h"

#include <limits>

namespace JSON {

namespace {

// Objects and arrays nest at most this deep: a reply nested deeper is malformed rather
// than a reason to run out of stack.
constexpr int kMaxDepth = 256;
// Objects and arrays open at this moment, both kinds counted together.
int depth = 0;

// Held as the first local of parseObject and parseArray, so leaving either one, by return or by
// exception, gives its level back.
struct Nesting {
    Nesting() {
        if (++depth > kMaxDepth) {
            // No destructor runs for an object whose constructor throws, so the level is taken
            // back here; otherwise each refusal would lower the limit for later replies. With 256
            // levels open, the next one makes 257 and is refused.
            --depth;
            throw fw::UnsupportedFormatException();
        }
    }
    ~Nesting() { --depth; }
};

[[noreturn]] void fail() {
    throw fw::UnsupportedFormatException();
}

// Looks ahead without moving. Outside the text it gives the null character, which equals none of
// the characters the readers look for, so they need no bounds check of their own.
QChar at(const QString& text, int position) {
    return position >= 1 && position <= text.size() ? text.at(position - 1) : QChar();
}

// ASCII digits only, unlike QChar::isDigit, which also accepts other scripts; hexCode subtracts
// u'0' and relies on this.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The value of four hexadecimal digits at the position, or -1 when they are not four
// hexadecimal digits.
int hexCode(const QString& text, int position) {
    // The last digit stands at position + 3, which counted from 1 may equal the size.
    if (position + 3 > text.size()) return -1;
    int code = 0;
    for (int i = 0; i < 4; ++i) {
        const QChar c = at(text, position + i).toUpper();
        int digit = 0;
        if (isDigit(c))
            digit = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        else
            return -1;
        // "00E9" runs through 0, 0 and 14 to 14 * 16 + 9 = 233.
        code = code * 16 + digit;
    }
    return code;
}

bool isHighSurrogate(int code) {
    return code >= 0xD800 && code <= 0xDBFF;
}
bool isLowSurrogate(int code) {
    return code >= 0xDC00 && code <= 0xDFFF;
}

// The character of a \u escape whose four digits were just consumed; a high surrogate
// takes the \u escape of its low surrogate with it when one follows. A surrogate without
// its partner gives U+FFFD.
void appendEscaped(QString& out, int code, const QString& text, int& position) {
    if (isHighSurrogate(code)) {
        if (at(text, position) == u'\\' && at(text, position + 1) == u'u') {
            // A result of -1 is no low surrogate either. The position then stays on the backslash,
            // and parseString reads the second escape on its own.
            const int low = hexCode(text, position + 2);
            if (isLowSurrogate(low)) {
                out += QChar(char16_t(code));
                out += QChar(char16_t(low));
                position += 6;
                return;
            }
        }
        out += QChar::ReplacementCharacter;
    } else if (isLowSurrogate(code)) {
        out += QChar::ReplacementCharacter;
    } else {
        out += QChar(char16_t(code));
    }
}

} // namespace

fw::DictionaryPtr parse(const QString& text) {
    int position = 1;
    skipWhiteSpace(text, position);
    return parseObject(text, position);
}

// At the end of the text the empty result matches no expected character, so a reader that requires
// one fails on a cut reply.
QString getChar(const QString& text, int& position) {
    const QString c = position >= 1 && position <= text.size() ? QString(text.at(position - 1)) : QString();
    ++position;
    return c;
}

void skipWhiteSpace(const QString& text, int& position) {
    while (position <= text.size()) {
        const QChar c = text.at(position - 1);
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') return;
        ++position;
        fw::backgroundTask();
    }
}

fw::DictionaryPtr parseObject(const QString& text, int& position) {
    Nesting nesting;
    auto object = std::make_shared<fw::Dictionary>();
    if (getChar(text, position) != u"{") fail();
    skipWhiteSpace(text, position);
    // The loop below demands a member, so the empty object is settled first. For the same reason a
    // comma before the closing brace fails: parseString finds no quote.
    if (at(text, position) == u'}') {
        ++position;
        return object;
    }
    QString next;
    do {
        skipWhiteSpace(text, position);
        const QString name = parseString(text, position);
        skipWhiteSpace(text, position);
        if (getChar(text, position) != u":") fail();
        skipWhiteSpace(text, position);
        object->SetValue(name, parseValue(text, position));
        skipWhiteSpace(text, position);
        next = getChar(text, position);
    } while (next == u",");
    if (next != u"}") fail();
    return object;
}

fw::CollectionPtr parseArray(const QString& text, int& position) {
    Nesting nesting;
    auto array = std::make_shared<fw::Collection>();
    if (getChar(text, position) != u"[") fail();
    skipWhiteSpace(text, position);
    if (at(text, position) == u']') {
        ++position;
        return array;
    }
    QString next;
    do {
        skipWhiteSpace(text, position);
        // After a comma a value must follow: in "[1,]" parseValue meets the bracket and fails.
        array->Add(parseValue(text, position));
        skipWhiteSpace(text, position);
        next = getChar(text, position);
    } while (next == u",");
    if (next != u"]") fail();
    return array;
}

QVariant parseValue(const QString& text, int& position) {
    const int start = position;
    const QString word = fw::Mid(text, position, 4);
    position += 4;
    if (fw::Equals(word, "true")) return true;
    // Four characters were compared, so the fifth letter of "false" is checked separately; without
    // it the position goes back and the value ends in fail().
    if (fw::Equals(word, "fals")) {
        if (fw::Equals(getChar(text, position), "e")) return false;
        position = start;
    } else if (fw::Equals(word, "null")) {
        return QVariant();
    } else {
        position = start;
    }
    const QChar first = at(text, position);
    if (first == u'-' || isDigit(first)) return parseNumber(text, position);
    if (first == u'"') return parseString(text, position);
    if (first == u'{') return QVariant::fromValue(parseObject(text, position));
    if (first == u'[') return QVariant::fromValue(parseArray(text, position));
    // A text that ends where a value is due gives nil here; the enclosing object or array then
    // finds no closing character and fails.
    if (first.isNull() && position > text.size()) return QVariant();
    fail();
}

QString parseString(const QString& text, int& position) {
    if (getChar(text, position) != u"\"") fail();
    QString out;
    while (position <= text.size()) {
        const QChar c = text.at(position - 1);
        ++position;
        if (c == u'"') return out;
        if (c != u'\\') {
            out += c;
            continue;
        }
        const QString escape = getChar(text, position);
        if (escape == u"\"" || escape == u"\\" || escape == u"/") {
            out += escape;
        } else if (escape == u"b") {
            out += QChar(8);
        } else if (escape == u"f") {
            out += QChar(12);
        } else if (escape == u"n") {
            out += QChar(10);
        } else if (escape == u"r") {
            out += QChar(13);
        } else if (escape == u"t") {
            out += QChar(9);
        } else if (escape == u"u") {
            if (position + 3 > text.size()) fail();
            const int code = hexCode(text, position);
            // Moved before the call, because appendEscaped looks for a partner escape right behind
            // these digits.
            position += 4;
            if (code >= 0) appendEscaped(out, code, text, position); // four other characters add nothing
        } else {
            fail();
        }
    }
    return out; // the end of the text ends the string; the enclosing value then fails
}

QVariant parseNumber(const QString& text, int& position) {
    QString number;
    auto take = [&] { number += text.at(position++ - 1); };
    if (at(text, position) == u'-') take();
    if (at(text, position) == u'0') {
        // A leading zero ends the integer part: of "012" only the 0 is taken, and the enclosing
        // reader fails on the 1.
        take();
    } else if (isDigit(at(text, position))) {
        while (isDigit(at(text, position)))
            take();
    } else {
        fail();
    }
    // Cleared by a fraction or an exponent, so "1.0" becomes a Double even though its value is
    // whole.
    bool whole = true;
    if (at(text, position) == u'.') {
        take();
        if (!isDigit(at(text, position))) fail();
        while (isDigit(at(text, position)))
            take();
        whole = false;
    }
    if (at(text, position) == u'e' || at(text, position) == u'E') {
        take();
        if (at(text, position) == u'+' || at(text, position) == u'-') take();
        while (isDigit(at(text, position)))
            take();
        whole = false;
    }
    if (whole) {
        bool fits = false;
        const qlonglong value = number.toLongLong(&fits);
        if (fits) {
            // The narrowest type wins: 2147483647 is an Int32, 2147483648 an Int64, and
            // 9223372036854775808, too large for both, falls through to Double.
            if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
                return int(value);
            return value;
        }
    }
    return fw::Val(number);
}

} // namespace JSON
