/*
 * Checks how a raw metadata value becomes the text shown to the user. Each table row goes through
 * FormatData with its type, tag and byte order, and the type is handled before the tag refines the
 * wording. Values arrive in two shapes, as the hex digits of an entry's value field or as raw
 * bytes, and the helpers build one or the other. Separate tests cover the write-back into the
 * data, the call without the shape flag and the two small hex helpers.
 */
#include "JpegFixtures.h"
#include "metadata/IPTCpicture.h"

#include <gtest/gtest.h>

using fixtures::u32;

namespace {

// The flag tells how to read the data: eight hex digits copied from the value field when true, the
// plain bytes of the value when false.
struct Value {
    QByteArray data;
    bool inValueField;
};

Value field(const char* digits) {
    return {QByteArray(digits), true};
}
Value bytes(const QByteArray& raw) {
    return {raw, false};
}
// The qint64 parameters accept both signed and large unsigned parts. The cast keeps the low 32
// bits, so -2 is stored as 0xfffffffe and 4294967295 stays as it is.
Value rational(qint64 n, qint64 d, bool intel = false) {
    return bytes(u32(quint32(n), intel) + u32(quint32(d), intel));
}

struct Case {
    const char* type;
    const char* tag;
    bool intel;
    Value value;
    const char* expected;
};

// GoogleTest finds this overload by the argument type and uses it to describe a row; without it,
// the struct would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.type << " " << c.tag << (c.intel ? " II" : " MM");
}

class ValueText : public ::testing::TestWithParam<Case> {};

TEST_P(ValueText, FollowsTypeThenTag) {
    const Case& c = GetParam();
    IPTCpicture reader;
    // FormatData takes the type and the data by reference and may change the data, so it gets
    // local copies and the shared parameter stays intact.
    QString type = QString::fromLatin1(c.type);
    QByteArray data = c.value.data;
    EXPECT_EQ(reader.FormatData(type, c.tag, c.intel, data, c.value.inValueField),
              QString::fromUtf8(c.expected))
        << c.type << " " << c.tag << " intel=" << c.intel;
    // The caller's type name must come back unchanged.
    EXPECT_EQ(type, QString::fromLatin1(c.type));
}

// Motorola fields show their first four digits, while Intel fields are reversed as a whole:
// 64000000 becomes 00000064, which is why unknown codes have four digits in one order and eight in
// the other. Exposure tags hold base-2 logarithms: shutter 6 gives 1/64 sec, 6.64 gives 2^6.64 =
// 99.7 and so 1/100, and -1 gives 2 sec. An aperture of 3 gives 2^(3/2) = 2.83, shown as f 2.8. A
// zero denominator must not stop the formatting, and a value cut short gives an empty text.
const Case kCases[] = {
    // texts lose their terminating NUL, and only that
    {"ASCII", "010f", false, bytes(QByteArray("Canon\0", 6)), "Canon"},
    {"ASCII", "0132", true, bytes(QByteArray("2024:05:06 07:08:09\0", 20)), "2024:05:06 07:08:09"},
    {"ASCII", "010f", false, bytes(QByteArray("Fuji \0", 6)), "Fuji "},
    {"ASCII", "0001", false, field("52393800"), "R98"}, // a short text inside the value field
    {"ASCII", "010f", false, bytes({}), ""},            // a value beyond the end of the file
    // enumerated tags, in both byte orders
    {"USHORT", "0112", false, field("00060000"), "90 deg CCW"},
    {"USHORT", "0112", true, field("06000000"), "90 deg CCW"},
    {"USHORT", "0112", false, field("00000000"), "0000"},
    {"USHORT", "0112", true, field("00000000"), "00000000"},
    {"USHORT", "0128", false, field("00030000"), "0003"},
    {"USHORT", "0128", true, field("03000000"), "00000003"},
    {"USHORT", "0128", false, field("00020000"), "Inch"},
    {"USHORT", "0213", false, field("00010000"), "Center of Pixel Array"},
    {"USHORT", "9207", false, field("00000000"), "Unknown 0000"},
    {"USHORT", "9207", true, field("00000000"), "Unknown 00000000"},
    {"USHORT", "9207", false, field("00ff0000"), "Other"},
    {"USHORT", "9208", false, field("00110000"), "Standard Light A"},
    {"USHORT", "9208", false, field("00170000"), "Unknown 0017"},
    {"USHORT", "9209", false, field("00100000"), "No Flash"},
    {"USHORT", "9209", true, field("59000000"), "Red Eye"},
    {"USHORT", "9209", false, field("00180000"), "Unknown 0018"},
    {"USHORT", "8822", false, field("00040000"), "Shutter Priority"},
    {"USHORT", "8822", false, field("00080000"), "Landscape"},
    {"USHORT", "8822", false, field("00000000"), "Unknown0000"},
    {"USHORT", "a001", false, field("ffff0000"), "Uncalibrated "},
    {"USHORT", "a001", true, field("01000000"), "sRGB"},
    {"USHORT", "0103", false, field("00060000"), "JPEG Compression"},
    {"USHORT", "a217", false, field("00020000"), "1 Chip Color Area Sensor"},
    {"USHORT", "0106", false, field("00020000"), "RGB"},
    // pixel sizes, the sub-directory pointer, plain integers
    {"USHORT", "a002", false, field("02800000"), "640 pixels"},
    {"ULONG", "a003", true, field("a00f0000"), "4000 pixels"},
    {"ULONG", "8769", true, field("2a010000"), "298"},
    {"ULONG", "8769", false, field("0000012a"), "298"},
    {"USHORT", "8827", false, field("00640000"), "0064"},
    {"USHORT", "8827", true, field("64000000"), "00000064"},
    {"ULONG", "0201", false, field("000001f4"), "000001f4"},
    // values longer than the field show their first component
    {"USHORT", "0102", false, bytes(QByteArray("\0\x08\0\x08\0\x08", 6)), "0008"},
    {"DOUBLE", "9999", true, bytes(QByteArray("\0\0\0\0\0\0\xf8\x3f", 8)), "1.5"},
    {"DOUBLE", "9999", false, bytes(QByteArray("\x3f\xf8", 2)), ""},
    // rationals
    {"URATIONAL", "829a", false, rational(1, 60), "1/60 sec"},
    {"URATIONAL", "829a", true, rational(10, 600, true), "10/600 sec"},
    {"URATIONAL", "829a", false, rational(5, 0), "5/0 sec"},
    {"URATIONAL", "829a", false, rational(0, 0), "0/0 sec"},
    {"URATIONAL", "829d", false, rational(28, 10), "f 2.8"},
    {"URATIONAL", "829d", true, rational(4, 1, true), "f 4"},
    {"URATIONAL", "829d", false, rational(0, 0), "f 0"},
    {"URATIONAL", "920a", false, rational(50, 1), "50 mm"},
    {"URATIONAL", "920a", false, rational(530, 10), "53 mm"},
    {"URATIONAL", "011a", false, rational(72, 1), "72"},
    {"URATIONAL", "011b", true, rational(300, 1, true), "300"},
    {"URATIONAL", "011a", false, rational(720000, 10000), "72"},
    {"URATIONAL", "011a", false, rational(7, 0), "7/0"},
    {"SRATIONAL", "9204", false, rational(0, 1), "0 EV"},
    {"SRATIONAL", "9204", true, rational(-2, 1, true), "-2 EV"},
    {"SRATIONAL", "9204", false, rational(-1, 3), "-0.3333 EV"},
    {"URATIONAL", "9202", false, rational(4, 1), "f 4"},
    {"URATIONAL", "9205", false, rational(3, 1), "f 2.8"},
    {"SRATIONAL", "9201", false, rational(6, 1), "1/64 sec"},
    {"SRATIONAL", "9201", true, rational(664, 100, true), "1/100 sec"},
    {"SRATIONAL", "9201", false, rational(-1, 1), "2 sec"},
    {"SRATIONAL", "9201", false, rational(0, 0), "0 sec"},
    {"URATIONAL", "9206", false, rational(0, 0), "0"},
    {"URATIONAL", "9206", false, rational(4294967295u, 1), "4294967295"},
    {"URATIONAL", "829d", false, bytes(QByteArray("\0\0\0\x1c", 4)), ""}, // cut short
    // types without a text
    {"UNDEFINED", "9286", false, bytes("ASCII\0\0\0hello"), ""},
    {"UBYTE", "9c9e", true, bytes(QByteArray("k\0e\0y\0\0\0", 8)), ""},
    {"SBYTE", "0112", false, field("06000000"), ""},
    {"UNKNOWN", "0112", false, field("00060000"), ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, ValueText, ::testing::ValuesIn(kCases));

// The text handed back has lost its NUL, and the same shortening reaches the caller's buffer, from
// six bytes to five; numeric data stays untouched. The lower-case type and upper-case tag also
// show that letter case does not matter.
TEST(ValueText, ATextIsWrittenBackIntoTheValueData) {
    IPTCpicture reader;
    QString type = "ascii";
    QByteArray data("Nikon\0", 6);
    EXPECT_EQ(reader.FormatData(type, "010F", false, data), "Nikon");
    EXPECT_EQ(data, "Nikon");
    QByteArray number("00060000");
    type = "USHORT";
    reader.FormatData(type, "0112", false, number);
    EXPECT_EQ(number, "00060000");
}

// Without the last argument the shape has to be recognised: eight hex digits are a value field,
// six binary bytes are a list of shorts. Both have 6 as their first component and must read the
// same.
TEST(ValueText, TheShapeOfTheDataTellsTheValueFieldFromBytes) {
    IPTCpicture reader;
    QString type = "USHORT";
    QByteArray field("00060000");
    QByteArray raw("\0\x06\0\x01\0\x02", 6);
    EXPECT_EQ(reader.FormatData(type, "0112", false, field), "90 deg CCW");
    EXPECT_EQ(reader.FormatData(type, "0112", false, raw), "90 deg CCW");
}

// Two is a minimum width, not a fixed one: 4096 keeps all four digits.
TEST(Hex2, WritesAtLeastTwoLowerCaseDigits) {
    const std::pair<int, const char*> cases[] = {{0, "00"}, {10, "0a"}, {255, "ff"}, {4096, "1000"}};
    for (const auto& [value, digits] : cases)
        EXPECT_EQ(IPTCpicture::Hex2(value), digits) << value;
}

// Pairs are counted from the end, so an odd length leaves a single character in front: "abc"
// splits into "a" and "bc" and becomes "bca".
TEST(Intel2Moto, ReversesTheTwoCharacterGroups) {
    const std::pair<const char*, const char*> cases[] = {
        {"0a0b0c0d", "0d0c0b0a"}, {"0100", "0001"}, {"", ""}, {"abc", "bca"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(IPTCpicture::intel2Moto(in), out) << in;
}

} // namespace
