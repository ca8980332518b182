// Display texts of directory entry values: decided by the field type first, then by the
// tag. Every rule for how a value looks to people lives here.
#include "framework/base/Text.h"
#include "metadata/HexDigits.h"
#include "metadata/IPTCpicture.h"
#include "metadata/SegmentBytes.h"
#include "metadata/TagTables.h"

#include <cmath>
#include <cstring>

using tagtables::TiffType;

namespace {

// Hexadecimal digits read as a number; 0 for a text that is not one.
quint32 hexNumber(QStringView digits) {
    return quint32(qMax<qint64>(0, hexValue(digits)));
}

bool isHexDigits(const QByteArray& data) {
    for (char c : data)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Whole numbers without a point, others rounded to at most `decimals` decimals.
QString decimal(double v, int decimals = 4) {
    const double scale = std::pow(10.0, decimals);
    return fw::Str(std::round(v * scale) / scale + 0.0);
}

TiffType typeNamed(const QString& name) {
    for (const auto& t : tagtables::kTypes)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return t.type;
    return TiffType::Unknown;
}

// An APEX time value v is an exposure of 2^-v seconds, shown like an exposure time.
QString exposureFromApex(double v) {
    const double seconds = std::pow(2.0, -v);
    const double perSecond = std::round(1.0 / seconds);
    if (seconds < 1 && perSecond >= 2) return QStringLiteral("1/") + decimal(perSecond, 0);
    return decimal(seconds, 1);
}

// An APEX aperture value v is the f-number 2^(v/2).
QString apertureFromApex(double v) {
    return decimal(std::pow(2.0, v / 2), 1);
}

QString rationalText(int tag, bool isSigned, bool intel, const QByteArray& data) {
    if (data.size() < 8) return {}; // a value cut short by the end of the data
    const SegmentBytes bytes(data, intel);
    const qint64 n = isSigned ? qint64(qint32(bytes.uint32(0))) : qint64(bytes.uint32(0));
    const qint64 d = isSigned ? qint64(qint32(bytes.uint32(4))) : qint64(bytes.uint32(4));
    const double v = d != 0 ? double(n) / double(d) : 0;
    const QString general = d != 0   ? decimal(v)
                            : n == 0 ? QStringLiteral("0")
                                     : fw::Str(n) + "/" + fw::Str(d);
    switch (tag) {
    case 0x829a:
        return fw::Str(n) + "/" + fw::Str(d) + " sec"; // ExposureTime, as stored
    case 0x829d:
        return "f " + general; // FNumber
    case 0x9204:
        return general + " EV"; // ExposureBiasValue
    case 0x9202:                // AperatureValue
    case 0x9205:
        return "f " + (d != 0 ? apertureFromApex(v) : general); // MaxApertureValue
    case 0x920a:
        return general + " mm"; // FocalLength
    case 0x9201:
        return (d != 0 ? exposureFromApex(v) : general) + " sec"; // ShutterSpeedValue
    default:
        return general; // the resolutions and the rest
    }
}

// Integers are kept as the hexadecimal digits of the value (most significant first), the
// EXIF sub-directory pointer as a decimal number, and the enumerated tags get words.
QString integerText(int tag, TiffType type, bool intel, const QByteArray& data, bool inValueField) {
    const bool sixteenBits = type == TiffType::UShort || type == TiffType::SShort;
    QString digits;
    if (inValueField) {
        const QString field = QString::fromLatin1(data);
        digits = intel ? IPTCpicture::intel2Moto(field) : sixteenBits ? field.left(4) : field;
    } else {
        // A value longer than the field (several components, or a DOUBLE): its first component.
        const int width = sixteenBits ? 2 : type == TiffType::Double ? 8 : 4;
        if (data.size() < width) return {};
        const SegmentBytes bytes(data, intel);
        if (type == TiffType::Double) {
            const quint64 bits = intel ? quint64(bytes.uint32(4)) << 32 | bytes.uint32(0)
                                       : quint64(bytes.uint32(0)) << 32 | bytes.uint32(4);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return fw::Str(d);
        }
        const quint32 first = sixteenBits ? bytes.uint16(0) : bytes.uint32(0);
        digits = QStringLiteral("%1").arg(first, width * 2, 16, QLatin1Char('0'));
    }
    const quint32 n = hexNumber(digits);
    const char* word = tagtables::enumText(quint16(tag), n);
    switch (tag) {
    case 0x8769:
        return fw::Str(qint64(n)); // ExifOffset: read back by the reader
    case 0x0112:                   // Orientation
    case 0x0128:                   // ResultionUnit
    case 0x0213:
        return word ? QString::fromLatin1(word) : digits; // YCbCrPositioning
    case 0x8822:
        return word ? QString::fromLatin1(word) : "Unknown" + digits; // ExposureProgram
    case 0x9207:                                                      // MeteringMode
    case 0x9208:                                                      // LightSource
    case 0x9209:                                                      // Flash
    case 0x0103:                                                      // Compression
    case 0xa217:                                                      // SensingMethod
    case 0x0106:
        return word ? QString::fromLatin1(word) : "Unknown " + digits; // PhotometricInterpreatation
    case 0xa001:
        return word ? QString::fromLatin1(word) : QStringLiteral("Uncalibrated "); // ColorSpace
    case 0xa002:                                                                   // ExifImageWidth
    case 0xa003:
        return fw::Str(qint64(n)) + " pixels"; // ExifImageHeight
    default:
        return digits;
    }
}

// A text of at most four bytes stands in the value field itself: up to its NUL.
QString shortText(const QByteArray& hexDigits) {
    const QByteArray raw = QByteArray::fromHex(hexDigits);
    const qsizetype end = raw.indexOf('\0');
    return QString::fromLatin1(end < 0 ? raw : raw.left(end));
}

} // namespace

QString IPTCpicture::Hex2(qint32 value) {
    QString digits = QString::number(quint32(value), 16);
    if (digits.size() < 2) digits.prepend(QLatin1Char('0'));
    return digits;
}

QString IPTCpicture::intel2Moto(const QString& text) {
    QString out;
    out.reserve(text.size());
    const qsizetype length = text.size();
    for (qsizetype i = 1; i <= length; i += 2) {
        const qsizetype start = length - i - 1; // 0-based start of the pair that ends at L - i + 1
        out += start < 0 ? text.left(start + 2) : text.mid(start, 2);
    }
    return out;
}

QString IPTCpicture::FormatData(QString& typeName, const QString& tagCode, bool intel,
                                QByteArray& valueData) {
    const bool inValueField = valueData.size() == 8 && isHexDigits(valueData);
    return FormatData(typeName, tagCode, intel, valueData, inValueField);
}

QString IPTCpicture::FormatData(QString& typeName, const QString& tagCode, bool intel, QByteArray& valueData,
                                bool inValueField) {
    const int tag = hexCode(tagCode, 4);
    switch (const TiffType type = typeNamed(typeName)) {
    case TiffType::Ascii: {
        // A longer text loses its terminating NUL, exactly one byte, whatever stands before it.
        const QString text = inValueField
                                 ? shortText(valueData)
                                 : QString::fromLatin1(valueData.chopped(valueData.isEmpty() ? 0 : 1));
        valueData = text.toLatin1();
        return text;
    }
    case TiffType::URational:
    case TiffType::SRational:
        return inValueField ? QString() : rationalText(tag, type == TiffType::SRational, intel, valueData);
    case TiffType::UShort:
    case TiffType::SShort:
    case TiffType::ULong:
    case TiffType::SLong:
    case TiffType::Float:
    case TiffType::Double:
        return integerText(tag, type, intel, valueData, inValueField);
    default:
        return {}; // bytes, undefined and unknown types have no text
    }
}
