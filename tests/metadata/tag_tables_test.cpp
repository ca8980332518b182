/*
 * Pins the tables that turn hexadecimal codes into names: four digits for tags and value types,
 * two for IPTC datasets. Tag and dataset lookups are static and return the name directly. The type
 * lookup returns the component size and leaves the type name in the reader, so it needs an
 * instance and has to run before the name is read. Names are compared letter for letter, because
 * values are later looked up under them.
 */
#include "metadata/IPTCpicture.h"

#include <gtest/gtest.h>

namespace {

// Gives the tests the type name the lookup leaves behind.
struct Reader : IPTCpicture {
    using IPTCpicture::JType;
};

// A code must be exactly four hex digits. "1" is not padded to 0001, and "0x01" fails although it
// has four characters. Two codes may share a name, as a302 and 828e do.
TEST(TagTables, TagNamesIgnoreLetterCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"9c9b", "Title"},
        {"9C9B", "Title"},
        {"829A", "ExposureTime"},
        {"8769", "ExifOffset"},
        {"0128", "ResultionUnit"},
        {"9202", "AperatureValue"},
        {"0106", "PhotometricInterpreatation"},
        {"011a", "xResolution"},
        {"9290", "SubsecTime"},
        {"9291", "SubSecTimeOriginal"},
        {"a302", "CFAPattern"},
        {"828e", "CFAPattern"},
        {"0001", "InteroperabilityIndex"},
        {"a20b", "FlashEnergy"},
        {"00fe", "NewSubfileType"},
        {"0000", "unknown tag"},
        {"ffff", "unknown tag"},
        {"", "unknown tag"},
        {"1", "unknown tag"},
        {"0x01", "unknown tag"},
        {"010f0", "unknown tag"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(IPTCpicture::LookupTag(code), name) << code;
}

TEST(TagTables, TypeLookupGivesTheSizeAndLeavesTheName) {
    struct Case {
        const char* code;
        int size;
        const char* name;
    };
    const Case cases[] = {{"0001", 1, "UBYTE"},     {"0002", 1, "ASCII"},     {"0003", 2, "USHORT"},
                          {"0004", 4, "ULONG"},     {"0005", 8, "URATIONAL"}, {"0006", 1, "SBYTE"},
                          {"0007", 1, "UNDEFINED"}, {"0008", 2, "SSHORT"},    {"0009", 4, "SLONG"},
                          {"000A", 8, "SRATIONAL"}, {"000b", 4, "FLOAT"},     {"000c", 8, "DOUBLE"},
                          {"000d", 0, "UNKNOWN"},   {"0000", 0, "UNKNOWN"},   {"", 0, "UNKNOWN"}};
    // One reader serves all rows, so an unknown code must overwrite the name left by the row
    // before it, not just return 0.
    Reader reader;
    for (const Case& c : cases) {
        EXPECT_EQ(reader.LookUpType(c.code), c.size) << c.code;
        EXPECT_EQ(reader.JType, c.name) << c.code;
    }
}

// The codes are the dataset numbers in hex: 110 is 6e, 25 is 19 and 90 is 5a. An unlisted code
// gives an empty name, and "5" is not taken for "05".
TEST(TagTables, DatasetNames) {
    const std::pair<const char*, const char*> cases[] = {{"6e", "Credits"},
                                                         {"6E", "Credits"},
                                                         {"19", "Keywords"},
                                                         {"5a", "City"},
                                                         {"0f", "Category"},
                                                         {"05", "ObjectName"},
                                                         {"7A", "CaptionWriter"},
                                                         {"00", ""},
                                                         {"02", ""},
                                                         {"1c", ""},
                                                         {"5", ""}};
    for (const auto& [code, name] : cases)
        EXPECT_EQ(IPTCpicture::LookupIPTCTag(code), name) << code;
}

} // namespace
