// Files tagged by exiftool, compared with exiftool's own raw reading of them.
#include "JpegFixtures.h"
#include "metadata/IPTCpicture.h"
#include "support/TempRoot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Every tag of the test photo, as exiftool writes it.
const QStringList kAssignments = {
    "-Make=Vemarix",
    "-Model=Model 7",
    "-ModifyDate=2024:05:06 07:08:09",
    "-Orientation#=6",
    "-XResolution=300",
    "-YResolution=300",
    "-ResolutionUnit#=2",
    "-ExposureTime=1/60",
    "-FNumber=2.8",
    "-FocalLength=53",
    "-ExposureCompensation=-2",
    "-ShutterSpeedValue=1/64",
    "-ApertureValue=4",
    "-MaxApertureValue=2.8",
    "-ExifImageWidth=4000",
    "-ExifImageHeight=3000",
    "-ISO=100",
    "-MeteringMode#=5",
    "-EXIF:Flash#=16",
    "-ExposureProgram#=3",
    "-ColorSpace#=65535",
    "-LightSource#=17",
    "-UserComment=hello",
    "-InteropIndex=R98",
    "-IFD1:XResolution=96",
    "-IPTC:Keywords=one",
    "-IPTC:Keywords=two",
    "-IPTC:City=Lyon",
    "-XMP-dc:Title=Sunset",
};

// One value seen from both sides: raw checks that exiftool really stored what the test expects,
// text and intelText check what the reader makes of it.
struct Row {
    const char* key;         // the reader's name
    const char* exiftoolKey; // exiftool's name of the same value
    QJsonValue raw;          // what exiftool -n reads there
    const char* text;        // what the reader shows (Motorola order)
    const char* intelText;   // where an Intel file shows it otherwise
};

// These rows depend on kAssignments, so a changed assignment needs its row changed as well. Some
// values have no assignment of their own: the YResolution and Compression of IFD1 are there
// because exiftool adds them when it creates that directory. Where two directories hold the same
// tag, the reader keeps one text under one key: xResolution is 300 in IFD0 and 96 in IFD1, and 96
// is expected.
const Row kRows[] = {
    {"Make", "IFD0:Make", "Vemarix", "Vemarix", nullptr},
    {"Model", "IFD0:Model", "Model 7", "Model 7", nullptr},
    {"DateTime", "IFD0:ModifyDate", "2024:05:06 07:08:09", "2024:05:06 07:08:09", nullptr},
    {"Orientation", "IFD0:Orientation", 6, "90 deg CCW", nullptr},
    {"xResolution", "IFD1:XResolution", 96, "96", nullptr}, // IFD1 comes last and stays
    {"yResolution", "IFD1:YResolution", 72, "72", nullptr},
    {"ResultionUnit", "IFD0:ResolutionUnit", 2, "Inch", nullptr},
    {"ExposureTime", "ExifIFD:ExposureTime", 1.0 / 60, "1/60 sec", nullptr},
    {"FNumber", "ExifIFD:FNumber", 2.8, "f 2.8", nullptr},
    {"FocalLength", "ExifIFD:FocalLength", 53, "53 mm", nullptr},
    {"ExposureBiasValue", "ExifIFD:ExposureCompensation", -2, "-2 EV", nullptr},
    {"ShutterSpeedValue", "ExifIFD:ShutterSpeedValue", 1.0 / 64, "1/64 sec", nullptr},
    {"AperatureValue", "ExifIFD:ApertureValue", 4, "f 4", nullptr},
    {"MaxApertureValue", "ExifIFD:MaxApertureValue", 2.8, "f 2.8", nullptr},
    {"ExifImageWidth", "ExifIFD:ExifImageWidth", 4000, "4000 pixels", nullptr},
    {"ExifImageHeight", "ExifIFD:ExifImageHeight", 3000, "3000 pixels", nullptr},
    {"ISOSpeedRatings", "ExifIFD:ISO", 100, "0064", "00000064"},
    {"MeteringMode", "ExifIFD:MeteringMode", 5, "Multi-Segment", nullptr},
    {"Flash", "ExifIFD:Flash", 16, "No Flash", nullptr},
    {"ExposureProgram", "ExifIFD:ExposureProgram", 3, "Aperature Priority", nullptr},
    {"ColorSpace", "ExifIFD:ColorSpace", 65535, "Uncalibrated", nullptr},
    {"LightSource", "ExifIFD:LightSource", 17, "Standard Light A", nullptr},
    {"UserComment", "ExifIFD:UserComment", "hello", "", nullptr},
    {"InteroperabilityIndex", "InteropIFD:InteropIndex", "R98", "R98", nullptr},
    {"Compression", "IFD1:Compression", 6, "JPEG Compression", nullptr},
    {"City", "IPTC:City", "Lyon", "Lyon", nullptr},
    {"Keywords", "IPTC:Keywords", QJsonArray{"one", "two"}, "two", nullptr}, // the last one stays
};

// Numbers are compared with a tolerance because fractions such as 1/60 are rounded in exiftool's
// JSON. A key that exiftool did not report is undefined, not a number, and so never equals an
// expected one.
bool sameRaw(const QJsonValue& actual, const QJsonValue& expected) {
    if (expected.isDouble())
        return actual.isDouble() && std::abs(actual.toDouble() - expected.toDouble()) < 1e-3;
    return actual == expected;
}

// The parameter is the byte order: true for Intel (II), false for Motorola (MM).
class ExiftoolPhoto : public ::testing::TestWithParam<bool> {
protected:
    // A real photo with IFD0, the EXIF sub-directory, IFD1 (with a thumbnail), the
    // interoperability directory, IPTC and XMP, in the byte order of the parameter.
    QString makePhoto(const TempRoot& root) {
        // The thumbnail has to be on disk before exiftool runs, since the "<=" assignment below
        // reads the tag's value from a file.
        const QString thumbnail = root.write("thumb.jpg", plainJpeg(8, 8));
        const QString path = root.write("photo.jpg", plainJpeg(64, 48));
        QStringList assignments = kAssignments;
        // exiftool applies this byte order only when it creates the EXIF block, which it does here
        // because plainJpeg has none.
        assignments << QString("-ExifByteOrder=%1").arg(GetParam() ? "II" : "MM")
                    << "-ThumbnailImage<=" + thumbnail;
        // An ASSERT cannot be used in a function that returns a value, so after a failed write the
        // test goes on with the untagged photo.
        EXPECT_TRUE(exiftoolWrite(path, assignments));
        return path;
    }
};

TEST_P(ExiftoolPhoto, GivesExiftoolsValuesAsDisplayTexts) {
    TempRoot root;
    const QString path = makePhoto(root);
    const QJsonObject raw = exiftoolRawValues(path);
    // If the file did not get the requested byte order, the expected texts below would be chosen
    // for the wrong one, so the test stops.
    ASSERT_EQ(raw.value("File:ExifByteOrder").toString(), GetParam() ? "II" : "MM");
    IPTCpicture reader;
    reader.ProcessHeader(fw::FolderItem::FromPath(path));
    ASSERT_TRUE(reader.imgEXIF);
    for (const Row& row : kRows) {
        // This checks the photo, not the reader: a failure here means exiftool stored something
        // else than the row says. The value is wrapped in an array for the message because
        // QJsonDocument holds only arrays and objects.
        EXPECT_TRUE(sameRaw(raw.value(row.exiftoolKey), row.raw))
            << row.exiftoolKey << " is "
            << QJsonDocument(QJsonArray{raw.value(row.exiftoolKey)}).toJson().constData();
        // The ISO row is the one that differs: 100 is shown as "0064" in a Motorola file and as
        // "00000064" in an Intel one.
        const char* text = GetParam() && row.intelText ? row.intelText : row.text;
        EXPECT_EQ(reader.imgEXIF->Value(row.key).toString(), QString::fromLatin1(text)) << row.key;
    }
}

TEST_P(ExiftoolPhoto, LogsFourDirectoriesThenTheIptcSegmentThenTheTicks) {
    TempRoot root;
    IPTCpicture reader;
    reader.ProcessHeader(fw::FolderItem::FromPath(makePhoto(root)));
    const QString log = reader.EXIFOverview;
    const QString stars(31, '*');
    qsizetype at = 0;
    for (const char* directory : {"IFD0", "SubIFD", "IFD1", "interOperabilityIFD"}) {
        // Each search starts at the footer found before, so the four directories must end in this
        // order. The first footer must also lie beyond position 0, with some text before it.
        const qsizetype footer = log.indexOf(stars + "End of " + directory + stars + "\n", at);
        EXPECT_GT(footer, at) << directory;
        at = footer;
    }
    // at is now the footer of the last directory, so the first City line has to come after all
    // four of them.
    EXPECT_GT(log.indexOf("Tag Name = City\t TagValue = Lyon\n"), at);
    EXPECT_TRUE(log.contains("Tag Name = Make\t Tag type = ASCII\t TagValue = Vemarix\n"));
    // The log must end in a line made only of digits; on a failure its last 40 characters are
    // shown.
    EXPECT_TRUE(QRegularExpression("\n\\d+$").match(log).hasMatch()) << log.right(40).toStdString();
}

// Bool() runs both byte orders, and the lambda names them in the test's name instead of numbering
// them.
INSTANTIATE_TEST_SUITE_P(ByteOrders, ExiftoolPhoto, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Intel" : "Motorola"; });

TEST(ExiftoolFiles, AnXmpBlockBeforeTheExifOneIsSkipped) {
    TempRoot root;
    const QString tagged = root.write("tagged.jpg", plainJpeg());
    ASSERT_TRUE(exiftoolWrite(tagged, {"-Make=Vemarix", "-ExifImageWidth=640", "-XMP-dc:Title=Sunset"}));
    QByteArray rest;
    QList<QByteArray> segments = headerSegments(root.read("tagged.jpg"), &rest);
    // EXIF and XMP blocks share the marker 0xffe1, so only the payload tells them apart; it starts
    // after 4 bytes, two of marker and two of length.
    const auto isXmp = [](const QByteArray& s) {
        return s.startsWith("\xff\xe1") && s.mid(4).startsWith("http://ns.adobe.com/xap");
    };
    const auto xmp = std::find_if(segments.begin(), segments.end(), isXmp);
    ASSERT_NE(xmp, segments.end());
    // The copy is needed because erase() removes the element and makes the iterator invalid.
    const QByteArray xmpSegment = *xmp;
    segments.erase(xmp);
    segments.insert(1, xmpSegment); // after the JFIF segment, before the EXIF one
    const QString path = root.write("xmp-first.jpg", joinJpeg(segments, rest));
    // exiftool still finds the EXIF block after the move, so a failure further down comes from the
    // reader and not from a broken file.
    ASSERT_EQ(exiftoolRawValues(path).value("IFD0:Make").toString(), "Vemarix");

    IPTCpicture reader;
    reader.ProcessHeader(fw::FolderItem::FromPath(path));
    ASSERT_TRUE(reader.imgEXIF);
    EXPECT_EQ(reader.imgEXIF->Value("Make").toString(), "Vemarix");
    // The width is stored in the EXIF sub-directory, so this also shows that the reader gets
    // beyond IFD0 when the block is not the first of its marker.
    EXPECT_EQ(reader.imgEXIF->Value("ExifImageWidth").toString(), "640 pixels");
}

// Without metadata the reader still provides imgEXIF, with no entries, and puts "no data" into the
// log; callers can tell this from a null pointer.
TEST(ExiftoolFiles, FilesWithoutMetadata) {
    TempRoot root;
    struct Case {
        const char* name;
        QByteArray content;
    };
    // The cases are a JPEG without records, another image format, plain text, and a file of zero
    // bytes that has a JPEG's name.
    const Case cases[] = {{"plain.jpg", plainJpeg()},
                          {"image.png", pngImage()},
                          {"notes.txt", "just words\n"},
                          {"empty.jpg", {}}};
    for (const Case& c : cases) {
        // A new reader for each file keeps the entries and the log of one case out of the next.
        IPTCpicture reader;
        reader.ProcessHeader(fw::FolderItem::FromPath(root.write(c.name, c.content)));
        ASSERT_TRUE(reader.imgEXIF) << c.name;
        EXPECT_EQ(reader.imgEXIF->Count(), 0) << c.name;
        EXPECT_EQ(reader.EXIFOverview, "no data") << c.name;
    }
}

} // namespace
