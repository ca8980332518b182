// The names of the prepared files: the base name, names made safe, and where each file goes.
#include "preparation/ModulePrepPhoto_FileNames.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

using namespace ModulePrepPhoto;

TEST(PreparedFileNames, TheBaseNameGetsJpgUnlessTheNameHoldsIt) {
    const struct {
        const char* name;
        const char* base;
    } cases[] = {
        {"Plage", "Plage.jpg"},
        {"IMG_0001.JPG", "IMG_0001.JPG"},
        {"photo.jpeg", "photo.jpeg.jpg"},
        {".jpg", ".jpg.jpg"},
        {" vue ", "vue.jpg"},
        {"", ".jpg"},
        {" .jpg", ".jpg"}, // found at the second character before the blank goes
        {"a.JpG.png", "a.JpG.png"},
    };
    // A ".jpg" counts in either case and anywhere past the first character, so "a.JpG.png" gains
    // nothing while ".jpg" alone becomes ".jpg.jpg". The search comes before the trim: in " .jpg"
    // it is found at index 1, and the blank is removed afterwards.
    for (const auto& c : cases)
        EXPECT_EQ(BaseName(c.name), c.base) << c.name;
}

TEST(PreparedFileNames, ANameBecomesOneSafeFileName) {
    const struct {
        // A QString, since one case holds a zero character, at which a plain C string would end.
        // That case has four control characters in a row, each giving its own underscore.
        QString name, safe;
    } cases[] = {
        {"../escape.jpg", ".._escape.jpg"},
        {"a\\b/c.jpg", "a_b_c.jpg"},
        {QString("x") + QChar(0) + "\x01\x7f" + QChar(0x85) + "y", "x____y"},
        {".", "_."},
        {"..", "_.."},
        {"Été à Nice.jpg", "Été à Nice.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name.toStdString();

    // Too long: shortened before the extension, whole characters only.
    const QString longName = QString(200, QChar(0xE9)) + ".jpg"; // 404 bytes
    const QString shortened = SafeFileName(longName);
    EXPECT_LE(shortened.toUtf8().size(), 255);
    // The lower bound shows that no more is cut than needed: each é takes two bytes and ".jpg"
    // four, so 125 of them make 254 bytes and one more would make 256.
    EXPECT_GE(shortened.toUtf8().size(), 254);
    EXPECT_TRUE(shortened.endsWith(QString(QChar(0xE9)) + ".jpg"));
    EXPECT_EQ(QString::fromUtf8(shortened.toUtf8()), shortened) << "no character cut in two";
}

TEST(PreparedFileNames, TheThumbnailNeverTakesTheNameOfAnotherFile) {
    TempRoot root;
    const auto folder = root.folder();
    const QString work = folder->NativePath();
    const struct {
        QString prefix, thumbnail;
    } cases[] = {
        {"TN-", work + "/TN-Plage.jpg"},
        {"", work + "/thumbs/Plage.jpg"},         // the web photo's name
        {"ORG_", work + "/thumbs/ORG_Plage.jpg"}, // the copy's name
        {"../", work + "/.._Plage.jpg"},
    };
    // The slash of a "../" prefix turns into an underscore, which keeps the thumbnail in the work
    // folder. A prefix that would give the name of the web photo or of the copy sends it to the
    // thumbs subfolder instead.
    for (const auto& c : cases) {
        const PreparedFiles files = PreparedFilesOf(folder, "Plage", c.prefix);
        EXPECT_EQ(files.highResolution->NativePath(), work + "/ORG_Plage.jpg");
        EXPECT_EQ(files.webPhoto->NativePath(), work + "/Plage.jpg");
        EXPECT_EQ(files.thumbnail->NativePath(), c.thumbnail) << c.prefix.toStdString();
    }
    // Without a folder, each of the three pointers must be null: the condition fails if a single
    // one is set.
    const PreparedFiles nowhere = PreparedFilesOf(nullptr, "Plage", "TN-");
    EXPECT_FALSE(nowhere.highResolution || nowhere.webPhoto || nowhere.thumbnail);
}

TEST(PreparedFileNames, TheCopyCarriesTheExtensionOfItsBytesFormat) {
    const struct {
        const char* name;
        const char* extension;
        const char* copy;
    } cases[] = {
        {"Plage.jpg", "jpg", "Plage.jpg"},
        {"photo.jpeg.jpg", "jpg", "photo.jpeg.jpg"}, // a JPEG keeps its name
        {"dessin.png.jpg", "png", "dessin.png"},
        {"Dessin.PNG.jpg", "png", "Dessin.PNG"},
        {"dessin.jpg", "png", "dessin.png"}, // the content decides, not the name
        {"scan.tiff.jpg", "tif", "scan.tiff"},
        {"anim.gif.jpg", "gif", "anim.gif"},
        {"a.jpg.x", "png", "a.jpg.x.png"},
        {"vue.jpg", "", "vue.jpg"}, // not a picture the readers know
    };
    // Only a ".jpg" at the end gives way to the content's extension, and that extension is not
    // added twice: "dessin.png.jpg" ends as "dessin.png", and "scan.tiff" stands for "tif". An
    // empty extension leaves the name as it is.
    for (const auto& c : cases)
        EXPECT_EQ(HighResolutionBase(c.name, c.extension), c.copy) << c.name << " " << c.extension;
}

TEST(PreparedFileNames, ThePhotosContentNamesTheCopy) {
    TempRoot root;
    const auto folder = root.folder();
    const struct {
        const char* file;
        // Lengths are given where the bytes hold zeros, as a literal would stop at the first:
        // "MM\0*" would shrink to "MM". The PICT's opcodes start at 522, after 512 bytes of header
        // and ten of size and frame.
        QByteArray bytes;
        const char* name;
        const char* copy;
    } cases[] = {
        {"a.png", QByteArray("\x89PNG\r\n\x1A\n....", 12), "dessin.png", "ORG_dessin.png"},
        {"b.jpg", QByteArray("\x89PNG\r\n\x1A\n....", 12), "b.jpg", "ORG_b.png"},
        {"c.png", QByteArray("\xFF\xD8\xFF\xE0....", 8), "c.png", "ORG_c.png.jpg"},
        {"d.gif", "GIF89a....", "d.gif", "ORG_d.gif"},
        {"e.webp", "RIFF....WEBPVP8 ", "e.webp", "ORG_e.webp.jpg"}, // not a format read here
        {"h.pict", QByteArray(522, '\0') + QByteArray("\x00\x11\x02\xFF\x0C\x00", 6), "h.pict", "ORG_h.pict"},
        {"i.png", "%!PS-Adobe-3.0 EPSF", "i.png", "ORG_i.png.jpg"}, // PostScript is no picture
        {"f.bmp", "BM......", "f", "ORG_f.bmp"},
        {"g.tif", QByteArray("MM\0*....", 8), "g.tif", "ORG_g.tif"},
    };
    for (const auto& c : cases) {
        const auto photo = fw::FolderItem::FromPath(root.write(QString("photos/") + c.file, c.bytes));
        // The name given, not the file's name on disk, is the one carried over: a.png named
        // "dessin.png" yields ORG_dessin.png.
        const PreparedFiles files = PreparedFilesOf(folder, c.name, "TN-", photo);
        EXPECT_EQ(files.highResolution->Name(), c.copy) << c.file;
        // The content changes the copy's name alone: PNG bytes named "b.jpg" give ORG_b.png beside
        // a web photo still called b.jpg.
        EXPECT_EQ(files.webPhoto->Name(), BaseName(c.name)) << "the web photo is a JPEG";
    }
}
