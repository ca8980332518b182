/*
 * Writes a password as a marker followed by four hexadecimal digits per MacRoman byte, and reads
 * that form back. MEncodePassword puts a three-digit length and, for short passwords, filler
 * before the text; MEncodCar then replaces each hex digit of a byte by one of its positions in the
 * table. MDecodePassword picks the format by the marker, and MDecodCar turns two positions back
 * into two digits and those into a character. Both directions share the table and the layout, so
 * they must change together.
 */
#include "core/PassCodage.h"

#include "framework/base/Encoding.h"
#include "framework/base/Text.h"

namespace PassCodage {

std::unique_ptr<fw::Random> PRd;

namespace {

// Both markers are 12 characters long; the reader counts on it when it takes the payload from
// character 13.
const QString kMarker = QStringLiteral("-EncodTavun-");
const QString kOldMarker = QStringLiteral("<EncodTavun>");
const QString kFiller = QStringLiteral("Vx7kQ2mRz9LpT4wB");
constexpr int kMaxLength = 999;

// Each of the sixteen hexadecimal digits stands here 16 times. Stored passwords depend
// on this exact order: never change it.
const QString kTable = QStringLiteral(
    "206956EF7DF29C31A37E34BA43578E41030DE4FEF820A67CBB65658583D3D2F1"
    "A281E7DACC04370596795F62F5781EE8DF4E66ADBD04C1B18F329DD77C3FA278"
    "47B742269C0967C7A6F9445FF9C3699B55B021ECBB83A0DB55248168BEDC295C"
    "BD36404ADDB9B751A93A3CFAC8CA0E121CF6809BE911E08A08D41AEF230E1542");

// A character that is no hexadecimal digit counts as 0, so MDesHex stays within 0 to 255 and can
// index the table.
int digitValue(QChar c) {
    if (c >= '0' && c <= '9') return c.unicode() - '0';
    QChar u = c.toUpper();
    if (u >= 'A' && u <= 'F') return u.unicode() - 'A' + 10;
    return 0;
}

QString twoHex(int value) { return fw::Right("0" + fw::Hex(quint64(value)), 2); }

QString decodeGroups(const QString& payload) {
    QString out;
    const int groups = payload.size() / 4;
    // Mid counts from 1: the groups start at characters 1, 5, 9 and so on. One to three characters
    // left over at the end are ignored.
    for (int k = 1; k <= groups; ++k) out += MDecodCar(fw::Mid(payload, 4 * k - 3, 4));
    return out;
}

} // namespace

std::optional<QString> MEncodePassword(const QString& password, QString* error) {
    const int n = password.size();
    if (n > kMaxLength) {
        if (error) *error = QStringLiteral("Le mot de passe est trop long (999 caractères au plus).");
        return std::nullopt;
    }
    if (!fw::CanEncode(password, fw::Encoding::MacRoman)) {
        if (error)
            *error = QStringLiteral("Le mot de passe contient un caractère qui ne peut pas être enregistré.");
        return std::nullopt;
    }
    const fw::Date now;
    PRd = std::make_unique<fw::Random>();
    QString text = password;
    if (n < 16) {
        const QString longDate = now.LongDate();
        text = fw::Right(kFiller + longDate + longDate + password, 16);
    }
    // For 5 characters: "005", 11 of filler, then the password, so 19 bytes and 76 digits after
    // the marker.
    text = QString::number(n).rightJustified(3, '0') + text;
    // The filler comes from the system's date text and may hold characters MacRoman
    // lacks; it is never read back, so only the password had to be checked above.
    const QByteArray bytes = fw::ConvertEncoding(text, fw::Encoding::MacRoman);
    QString out = kMarker;
    for (unsigned char b : bytes) {
        const QString hex = twoHex(b);
        out += MEncodCar(hex.mid(0, 1)) + MEncodCar(hex.mid(1, 1));
    }
    return out;
}

QString MEncodCar(const QString& digit) {
    if (!PRd) PRd = std::make_unique<fw::Random>();
    int s = PRd->InRange(1, 256);
    // The walk starts at a random place and wraps from 256 to 1, so one digit can be written in
    // several ways.
    for (int tries = 0; tries < 256; ++tries) {
        if (fw::Equals(kTable.mid(s - 1, 1), digit)) break;
        s = s == 256 ? 1 : s + 1;
    }
    return twoHex(s - 1);
}

QString MDecodCar(const QString& group) {
    const int a = MDesHex(fw::Left(group, 2));
    const int b = MDesHex(fw::Right(group, 2));
    const int c = MDesHex(QString(kTable[a]) + kTable[b]);
    return fw::DefineEncoding(QByteArray(1, char(c)), fw::Encoding::MacRoman);
}

int MDesHex(const QString& pair) {
    if (pair.isEmpty()) return 0;
    return digitValue(pair.front()) * 16 + digitValue(pair.back());
}

QString MDecodePassword(const QString& stored) {
    const QString head = fw::Left(stored, 12);
    if (fw::Equals(head, kOldMarker)) return decodeGroups(fw::Mid(stored, 13));
    if (fw::Equals(head, kMarker)) {
        const QString plain = decodeGroups(fw::Mid(stored, 13));
        const int length = int(fw::Val(fw::Left(plain, 3)));
        QString v = fw::Mid(plain, 4);
        // Below 16 the password sits at the right end, behind the filler.
        if (length < 16) v = fw::Right(v, length);
        return v;
    }
    return stored;
}

} // namespace PassCodage
