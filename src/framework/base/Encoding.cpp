/*
 * Converts between QString and bytes in three encodings, and writes bytes as Base64, hexadecimal
 * digits or an MD5 sum. Qt does the UTF-8 work, while MacRoman goes through one table, searched by
 * value when encoding and indexed by byte when decoding. Encoding replaces what does not fit and
 * reports it through a flag, which CanEncode relies on.
 */
#include "framework/base/Encoding.h"

#include <QCryptographicHash>
#include <QList>

namespace fw {

namespace {

// Unicode code points of the MacRoman bytes 0x80 to 0xFF (the lower half is ASCII).
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// Gives the byte for a code point, or -1 when MacRoman has none. The position in the table is the
// byte's distance from 0x80: 0x00C5 stands at index 1, so it becomes 0x81.
int macRomanByte(char32_t c) {
    if (c < 0x80) return int(c);
    for (int i = 0; i < 128; ++i)
        if (kMacRomanHigh[i] == c) return 0x80 + i;
    return -1;
}

} // namespace

QByteArray ConvertEncoding(const QString& text, Encoding enc, bool* ok) {
    bool good = true;
    QByteArray out;
    switch (enc) {
    case Encoding::UTF8:
        out = text.toUtf8();
        break;
    case Encoding::ISOLatin1:
        // Going by whole code points makes a character stored as a surrogate pair yield one '?',
        // not two. Up to 0xFF the code point is itself the Latin-1 byte.
        for (char32_t c : text.toUcs4()) {
            if (c > 0xFF) {
                good = false;
                c = '?';
            }
            out += char(c);
        }
        break;
    case Encoding::MacRoman:
        for (char32_t c : text.toUcs4()) {
            int b = macRomanByte(c);
            if (b < 0) {
                good = false;
                b = '?';
            }
            out += char(b);
        }
        break;
    }
    if (ok) *ok = good;
    return out;
}

QString DefineEncoding(const QByteArray& bytes, Encoding enc) {
    switch (enc) {
    case Encoding::UTF8:
        return QString::fromUtf8(bytes);
    case Encoding::ISOLatin1:
        return QString::fromLatin1(bytes);
    case Encoding::MacRoman: {
        QString out;
        out.reserve(bytes.size());
        // The bytes must be unsigned here: as a signed char, 0x80 and above would be negative,
        // pass the ASCII test and never reach the table.
        for (unsigned char b : bytes)
            out += b < 0x80 ? QChar(b) : QChar(kMacRomanHigh[b - 0x80]);
        return out;
    }
    }
    return QString();
}

// Does the full conversion and keeps only the flag, so the answer cannot differ from what
// ConvertEncoding does.
bool CanEncode(const QString& text, Encoding enc) {
    bool ok = true;
    ConvertEncoding(text, enc, &ok);
    return ok;
}

QByteArray EncodeBase64(const QByteArray& data, int lineLength) {
    QByteArray b = data.toBase64();
    if (lineLength <= 0) return b;
    QByteArray out;
    for (qsizetype i = 0; i < b.size(); i += lineLength) {
        // Breaks go between lines, with none after the last: 10 bytes give 16 digits, which a
        // length of 6 splits into 6, 6 and 4.
        if (i) out += "\r\n";
        out += b.mid(i, lineLength);
    }
    return out;
}

QByteArray DecodeBase64(const QByteArray& text) {
    QByteArray clean;
    clean.reserve(text.size());
    for (char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
            c == '/' || c == '=')
            clean += c;
    }
    return QByteArray::fromBase64(clean);
}

QByteArray MD5(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

QString EncodeHex(const QByteArray& data) {
    return LowerHex(data).toUpper();
}
QString LowerHex(const QByteArray& data) {
    return QString::fromLatin1(data.toHex());
}

} // namespace fw
