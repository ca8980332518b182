// A JPEG is decoded within bounded work: coded data that is corrupt or missing is refused
// at the first sign rather than decoded as zeros scan after scan, and the scans of a file
// go over its picture a bounded number of times; a file cut short still shows what it
// holds, and what cameras leave behind (bytes before a marker) stays harmless.
#include "framework/base/JPEGReader.h"
#include "framework/base/Picture.h"
#include "support/CraftedJpegs.h"
#include "support/PictureFixtures.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

QStringList logged;

void logInto(QtMsgType, const QMessageLogContext&, const QString& message) {
    logged << message;
}

// The reader's messages while it lives.
struct LogCapture {
    LogCapture() : previous(qInstallMessageHandler(logInto)) { logged.clear(); }
    ~LogCapture() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

// A photo's bytes with `inserted` put at `at`.
QByteArray withInserted(QByteArray bytes, qsizetype at, const QByteArray& inserted) {
    return bytes.insert(at, inserted);
}

// The place half way through the coded data of a photo of one scan, between two bytes
// that are no marker or stuffing.
qsizetype middleOfData(const QByteArray& jpeg) {
    qsizetype at = (jpeg.indexOf("\xFF\xDA") + jpeg.size()) / 2;
    while (uchar(jpeg[at - 1]) == 0xFF || uchar(jpeg[at]) == 0xFF)
        ++at;
    return at;
}

// The second scan turned into a refinement of the coefficient it begins.
QByteArray refiningWhatNoScanBegan(QByteArray jpeg) {
    const qsizetype scan = jpeg.lastIndexOf("\xFF\xDA");
    jpeg[scan + 9] = char(0x10); // one component: marker, length, count, selector, band, then Ah | Al
    return jpeg;
}

} // namespace

TEST(JpegDamage, CorruptOrMissingDataIsRefusedAtTheFirstSignAndACutFileOpens) {
    TempRoot root;
    using S = JpegSampling;
    const QImage picture = quadrantPicture(400, 240);
    const QByteArray photo = encodedPicture(picture, "JPEG"), progressive = progressiveJpeg(picture);
    const auto crafted = [](const CraftedJpeg& c) { return craftedJpeg(c); };
    const struct {
        const char* name;
        QByteArray bytes;
        const char* refusal; // what the reader says; none for a file that opens
    } cases[] = {
        {"scans without data", crafted({2000, 2000, S::Grey, true, false, 200}),
         "premature end of data segment"},
        {"arithmetic, restart markers missing, 200 scans",
         crafted({4000, 4000, S::Grey, true, false, 200, false, false, true, 1}),
         "found marker 0xda instead of RST0"},
        {"arithmetic, restart markers missing, 201 scans",
         crafted({4000, 4000, S::Grey, true, false, 201, false, false, true, 1}),
         "found marker 0xda instead of RST0"},
        {"Huffman, coded, restart markers missing",
         crafted({4000, 4000, S::Grey, true, false, 200, false, true, false, 1}),
         "found marker 0xda instead of RST0"},
        {"one arithmetic CMYK scan of 65500 a side, restart markers missing",
         crafted({65500, 65500, S::CMYK, false, false, 1, false, false, true, 1}),
         "found marker 0xd9 instead of RST0"},
        {"a refinement of what no scan began",
         refiningWhatNoScanBegan(crafted({64, 48, S::Grey, true, false, 2, false, true})),
         "Inconsistent progression sequence for component 0 coefficient 1"},
        {"a marker amid a photo's data", withInserted(photo, middleOfData(photo), "\xFF\xD3"),
         "premature end of data segment"},
        {"a photo cut short", photo.left(photo.size() * 2 / 3), nullptr},
        {"a progressive photo cut in its last scan",
         progressive.left(progressive.lastIndexOf("\xFF\xDA") + 40), nullptr},
        {"bytes before a marker", withInserted(photo, photo.size() - 2, "\x12\x34\x56"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FolderItem file(root.write("damaged.jpg", c.bytes).toStdString());
        ASSERT_TRUE(Picture::ProbeFile(file).Opens()) << "its header reads";
        const LogCapture log;
        const PicturePtr opened = Picture::Open(file, QSize(128, 128));
        EXPECT_EQ(!opened, c.refusal != nullptr) << logged.join('\n').toStdString();
        if (c.refusal) {
            EXPECT_TRUE(logged.join('\n').contains(QString(c.refusal) + "; refused"))
                << logged.join('\n').toStdString();
        }
    }
    // What cameras leave before a marker changes nothing of the photo.
    const FolderItem clean(root.write("clean.jpg", photo).toStdString()),
        left(root.write("left.jpg", withInserted(photo, photo.size() - 2, "\x12\x34\x56")).toStdString());
    EXPECT_EQ(Picture::Open(left)->image(), Picture::Open(clean)->image());
}

// Each scan costs its blocks, whatever it codes: a file whose scans go over its picture
// more often than any encoder's is refused before the scan that goes beyond.
TEST(JpegDamage, AFileWhoseScansGoOverItsPictureTooOftenIsRefused) {
    TempRoot root;
    using S = JpegSampling;
    for (const int scans : {kMaxJPEGPasses, kMaxJPEGPasses + 1}) {
        SCOPED_TRACE(scans);
        // Grey: each scan goes over the whole picture.
        const FolderItem file(
            root.write("passes.jpg", craftedJpeg({640, 480, S::Grey, true, false, scans, false, true}))
                .toStdString());
        const LogCapture log;
        const PicturePtr opened = Picture::Open(file, QSize(80, 60));
        EXPECT_EQ(bool(opened), scans <= kMaxJPEGPasses);
        if (opened) {
            EXPECT_TRUE(showsColourAt(opened->image(), {40, 30}, QColor(128, 128, 128)));
        } else {
            EXPECT_TRUE(logged.join('\n').contains(
                QString("its scans go over its picture more than %1 times; refused").arg(kMaxJPEGPasses)));
        }
    }
}
