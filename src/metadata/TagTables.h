/*
 * Turns the numeric codes found in photo metadata into fixed texts, and field type codes into
 * component sizes, from constant arrays built at compile time. Each lookup scans its array from
 * the front and returns the first match, so row order matters only where a code is repeated. A
 * miss is reported to the caller, who picks the text to show: the tag lookup puts in the
 * unknown-tag text, the dataset lookup an empty string. Results point into static data, so they
 * stay valid for the whole run and are not to be freed. The assertions at the end run the type
 * lookup during compilation.
 */
#pragma once
// Names of EXIF/TIFF tags, TIFF field types and IPTC datasets, and the words of the
// enumerated tags. Plain data: adding a tag is one line. The names are the keys of the
// reader's result, so their spelling (typos included) is part of the interface.
#include <cstdint>

namespace tagtables {

struct TagName {
    std::uint16_t code;
    const char* name;
};

// Codes are unique here but names are not: "FlashEnergy" stands for both 0x920b and 0xa20b, so a
// name does not lead back to one code. The groups are for reading only, as the lookup is not told
// which directory an entry came from.
inline constexpr TagName kTagNames[] = {
    // IFD0
    {0x010e, "ImageDescription"},
    {0x010f, "Make"},
    {0x0110, "Model"},
    {0x0112, "Orientation"},
    {0x011a, "xResolution"},
    {0x011b, "yResolution"},
    {0x0128, "ResultionUnit"},
    {0x0131, "Software"},
    {0x0132, "DateTime"},
    {0x013e, "WhitePoint"},
    {0x013f, "PrimaryChromaticities"},
    {0x0211, "YCbCrCoefficients"},
    {0x0213, "YCbCrPositioning"},
    {0x0214, "ReferenceBlackWhite"},
    {0x8298, "Copyright"},
    {0x8769, "ExifOffset"},
    {0x9c9b, "Title"},
    {0x9c9c, "Comments"},
    {0x9c9d, "Author"},
    {0x9c9e, "Keywords"},
    {0x9c9f, "Subject"},
    // EXIF sub-directory
    {0x829a, "ExposureTime"},
    {0x829d, "FNumber"},
    {0x8822, "ExposureProgram"},
    {0x8827, "ISOSpeedRatings"},
    {0x9000, "ExifVersion"},
    {0x9003, "DateTimeOriginal"},
    {0x9004, "DateTimeDigitized"},
    {0x9101, "ComponentsConfiguration"},
    {0x9102, "CompressedBitsPerPixel"},
    {0x9201, "ShutterSpeedValue"},
    {0x9202, "AperatureValue"},
    {0x9203, "BrightnessValue"},
    {0x9204, "ExposureBiasValue"},
    {0x9205, "MaxApertureValue"},
    {0x9206, "SubjectDistance"},
    {0x9207, "MeteringMode"},
    {0x9208, "LightSource"},
    {0x9209, "Flash"},
    {0x920a, "FocalLength"},
    {0x927c, "MakerNote"},
    {0x9286, "UserComment"},
    {0x9290, "SubsecTime"},
    {0x9291, "SubSecTimeOriginal"},
    {0x9292, "SubsecTimeDigitized"},
    {0xa000, "FlashPixVersion"},
    {0xa001, "ColorSpace"},
    {0xa002, "ExifImageWidth"},
    {0xa003, "ExifImageHeight"},
    {0xa004, "RelatedSoundFile"},
    {0xa005, "ExifInteroperabilityOffset"},
    {0xa20e, "FocalPlaneXResolution"},
    {0xa20f, "FocalPlaneYResolution"},
    {0xa210, "FocalPlaneResolutionUnit"},
    {0xa215, "ExposureIndex"},
    {0xa217, "SensingMethod"},
    {0xa300, "FileSource"},
    {0xa301, "SceneType"},
    {0xa302, "CFAPattern"},
    // interoperability directory
    {0x0001, "InteroperabilityIndex"},
    {0x0002, "InteroperabilityVersion"},
    {0x1000, "RelatedImageFileFormat"},
    {0x1001, "RelatedImageWidth"},
    {0x1002, "RelatedImageLength"},
    // IFD1 and other TIFF tags
    {0x0100, "ImageWidth"},
    {0x0101, "ImageLength"},
    {0x0102, "BitsPerSample"},
    {0x0103, "Compression"},
    {0x0106, "PhotometricInterpreatation"},
    {0x0111, "StripOffsets"},
    {0x0115, "SamplesPerPixel"},
    {0x0116, "RowsPerStrip"},
    {0x0117, "StripByteCounts"},
    {0x011c, "PlanarConfiguration"},
    {0x0201, "JPEGIFOffset"},
    {0x0202, "JPEGIFByteCount"},
    {0x0212, "YCbCrSubSampling"},
    {0x00fe, "NewSubfileType"},
    {0x00ff, "SubfileType"},
    {0x012d, "TransferFunction"},
    {0x013b, "Artist"},
    {0x013d, "Predictor"},
    {0x0142, "TileWidth"},
    {0x0143, "TileLength"},
    {0x0144, "TileOffsets"},
    {0x0145, "TileByteCounts"},
    {0x014a, "SubIFDs"},
    {0x015b, "JPEGTables"},
    // TIFF/EP and miscellaneous
    {0x828d, "CFARepeatPatternDim"},
    {0x828e, "CFAPattern"},
    {0x828f, "BatteryLevel"},
    {0x83bb, "IPTC/NAA"},
    {0x8773, "InterColorProfile"},
    {0x8824, "SpectralSensitivity"},
    {0x8825, "GPSInfo"},
    {0x8828, "OECF"},
    {0x8829, "Interlace"},
    {0x882a, "TimeZoneOffset"},
    {0x882b, "SelfTimerMode"},
    {0x920b, "FlashEnergy"},
    {0x920c, "SpatialFrequencyResponse"},
    {0x920d, "Noise"},
    {0x9211, "ImageNumber"},
    {0x9212, "SecurityClassification"},
    {0x9213, "ImageHistory"},
    {0x9214, "SubjectLocation"},
    {0x9215, "ExposureIndex"},
    {0x9216, "TIFF/EPStandardID"},
    {0xa20b, "FlashEnergy"},
    {0xa20c, "SpatialFrequencyResponse"},
    {0xa214, "SubjectLocation"},
};
// Not a row and not returned by tagName: IPTCpicture::LookupTag puts it in for a nullptr, and also
// for a code text that does not parse.
inline constexpr const char* kUnknownTag = "unknown tag";

// The twelve TIFF 6.0 field types, numbered from 1, with their bytes per component.
enum class TiffType {
    // Holds 0, so that the enumerators after it equal their TIFF codes, UByte 1 up to Double 12.
    // The lookup compares TypeInfo::code and does not rely on this.
    Unknown,
    UByte,
    Ascii,
    UShort,
    ULong,
    URational,
    SByte,
    Undefined,
    SShort,
    SLong,
    SRational,
    Float,
    Double
};

struct TypeInfo {
    std::uint16_t code;
    TiffType type;
    // Also read in the other direction: the value formatting finds the type by this name, ignoring
    // case, so two rows must not share one.
    const char* name;
    // Bytes of one component, not of the whole value: three URATIONAL components take 3 * 8 = 24
    // bytes.
    int size;
};

inline constexpr TypeInfo kTypes[] = {
    {0x0001, TiffType::UByte, "UBYTE", 1},         {0x0002, TiffType::Ascii, "ASCII", 1},
    {0x0003, TiffType::UShort, "USHORT", 2},       {0x0004, TiffType::ULong, "ULONG", 4},
    {0x0005, TiffType::URational, "URATIONAL", 8}, {0x0006, TiffType::SByte, "SBYTE", 1},
    {0x0007, TiffType::Undefined, "UNDEFINED", 1}, {0x0008, TiffType::SShort, "SSHORT", 2},
    {0x0009, TiffType::SLong, "SLONG", 4},         {0x000a, TiffType::SRational, "SRATIONAL", 8},
    {0x000b, TiffType::Float, "FLOAT", 4},         {0x000c, TiffType::Double, "DOUBLE", 8},
};
// Kept out of kTypes. Its name is therefore not found when a type is looked up by name, which
// gives TiffType::Unknown again and so no display text. Size 0 is what LookUpType returns for such
// a code.
inline constexpr TypeInfo kUnknownType = {0, TiffType::Unknown, "UNKNOWN", 0};

// IPTC datasets of the application record (record 2), by dataset number.
struct DatasetName {
    // The dataset number alone, without its record: the caller has to know that the dataset
    // belongs to record 2 before it asks for a name.
    std::uint8_t number;
    const char* name;
};

// Numbers are decimal here, while LookupIPTCTag reads its code text as two hexadecimal digits:
// "78" is 120 and gives "Caption".
inline constexpr DatasetName kDatasetNames[] = {
    {80, "Byline"},
    {85, "BylineTitle"},
    {110, "Credits"},
    {115, "Source"},
    {5, "ObjectName"},
    {55, "DateCreated"},
    {90, "City"},
    {95, "State"},
    {101, "Country"},
    {103, "OriginalTransmissionReference"},
    {116, "CopyrightNotice"},
    {120, "Caption"},
    {122, "CaptionWriter"},
    {105, "Headline"},
    {40, "SpecialInstructions"},
    {15, "Category"},
    {20, "SupplementalCategories"},
    {25, "Keywords"},
};

// Words of the enumerated tags, by tag and value.
struct EnumText {
    std::uint16_t tag;
    // Compared as a whole number, not bit by bit, so a combination of flags needs its own row.
    std::uint32_t value;
    const char* text;
};

// Tag and value together are the key. A value without a row falls back by tag in the value
// formatting: a big-endian SHORT Flash value of 0x0018 has none and shows as "Unknown 0018".
inline constexpr EnumText kEnumTexts[] = {
    {0x0112, 1, "Normal (0 deg)"},
    {0x0112, 2, "Mirrored"},
    {0x0112, 3, "Upsidedown"},
    {0x0112, 4, "Upsidedown Mirrored"},
    {0x0112, 5, "90 deg CW Mirrored"},
    {0x0112, 6, "90 deg CCW"},
    {0x0112, 7, "90 deg CCW Mirrored"},
    {0x0112, 8, "90 deg CW"},
    {0x0128, 1, "No Unit"},
    {0x0128, 2, "Inch"},
    {0x0213, 1, "Center of Pixel Array"},
    {0x0213, 2, "Datum Point"},
    {0x8822, 1, "Manual"},
    {0x8822, 2, "Program"},
    {0x8822, 3, "Aperature Priority"},
    {0x8822, 4, "Shutter Priority"},
    {0x8822, 5, "Program Creative"},
    {0x8822, 6, "Program Action"},
    {0x8822, 7, "Portrait"},
    {0x8822, 8, "Landscape"},
    {0x9207, 1, "Average"},
    {0x9207, 2, "Center Weighted Average"},
    {0x9207, 3, "Spot"},
    {0x9207, 4, "Multi-Spot"},
    {0x9207, 5, "Multi-Segment"},
    {0x9207, 6, "Partial"},
    {0x9207, 255, "Other"},
    {0x9208, 0, "Unknown or Auto"},
    {0x9208, 1, "Daylight"},
    {0x9208, 2, "Flourescent"},
    {0x9208, 3, "Tungsten"},
    {0x9208, 10, "Flash"},
    {0x9208, 17, "Standard Light A"},
    {0x9208, 18, "Standard Light B"},
    {0x9208, 19, "Standard Light C"},
    {0x9208, 20, "D55"},
    {0x9208, 21, "D65"},
    {0x9208, 22, "D75"},
    {0x9208, 255, "Other"},
    {0x9209, 0, "No Flash"},
    {0x9209, 1, "Flash"},
    {0x9209, 5, "Flash but no strobe return light detected"},
    {0x9209, 7, "Flash and strobe return light detected"},
    {0x9209, 9, "Flash"},
    {0x9209, 16, "No Flash"},
    {0x9209, 89, "Red Eye"},
    {0xa001, 1, "sRGB"},
    {0x0103, 1, "No Compression"},
    {0x0103, 6, "JPEG Compression"},
    {0xa217, 2, "1 Chip Color Area Sensor"},
    {0x0106, 1, "Monochrome"},
    {0x0106, 2, "RGB"},
    {0x0106, 6, "YCbCr"},
};

// Lookups by number; a code outside a table gives nullptr (or the unknown type).
constexpr const char* tagName(std::uint16_t code) {
    for (const auto& t : kTagNames)
        if (t.code == code) return t.name;
    // Callers must test for this before making a string of it.
    return nullptr;
}

// Gives a reference to the table row itself, or to kUnknownType, so the result can be used without
// a null test.
constexpr const TypeInfo& typeInfo(std::uint16_t code) {
    for (const auto& t : kTypes)
        if (t.code == code) return t;
    return kUnknownType;
}

constexpr const char* datasetName(std::uint8_t number) {
    for (const auto& d : kDatasetNames)
        if (d.number == number) return d.name;
    return nullptr;
}

// The same value means different things under different tags: 2 is "Inch" for 0x0128 and "RGB" for
// 0x0106.
constexpr const char* enumText(std::uint16_t tag, std::uint32_t value) {
    for (const auto& e : kEnumTexts)
        if (e.tag == tag && e.value == value) return e.text;
    return nullptr;
}

// Adding or removing a tag row means changing this count too, or the build stops. It notices a
// lost row, but not a code entered twice.
static_assert(sizeof(kTagNames) / sizeof(kTagNames[0]) == 111);
// One hit and one miss: 5 is URATIONAL with 8 bytes, and 13, just past the last code, must reach
// the fallback.
static_assert(typeInfo(5).size == 8 && typeInfo(13).type == TiffType::Unknown);

} // namespace tagtables
