#pragma once
// Text encodings, Base64 and MD5 as the framework offers them.
#include <QByteArray>
#include <QString>

namespace fw {

enum class Encoding { UTF8, ISOLatin1, MacRoman };

// Bytes of a text in an encoding. A character the encoding cannot hold sets *ok to
// false (and is written as '?'); callers that must not alter data check it.
QByteArray ConvertEncoding(const QString& text, Encoding enc, bool* ok = nullptr);
QString DefineEncoding(const QByteArray& bytes, Encoding enc);

// Whether every character of the text exists in the encoding.
bool CanEncode(const QString& text, Encoding enc);

// Base64; a line length above 0 breaks the output into lines of that length (CR LF).
QByteArray EncodeBase64(const QByteArray& data, int lineLength = 0);
// Decoding skips every character outside the Base64 alphabet (line breaks, blanks).
QByteArray DecodeBase64(const QByteArray& text);

QByteArray MD5(const QByteArray& data);    // 16 raw bytes
QString EncodeHex(const QByteArray& data); // upper-case hexadecimal digits
QString LowerHex(const QByteArray& data);  // lower-case hexadecimal digits, as sums are written

} // namespace fw
