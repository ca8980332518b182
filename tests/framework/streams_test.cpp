#include "framework/base/Picture.h"
#include "framework/base/Streams.h"
#include "support/FileSizeLimit.h"
#include "support/TempRoot.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace fw;

TEST(BinaryStream, ReadsBytesAndStaysAtEndPastIt) {
    TempRoot root;
    auto file = FolderItem::FromPath(root.write("b.bin", QByteArray("\x01\x02\x03\x04\x05", 5)));
    auto s = BinaryStream::Open(*file);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ReadByte(), 1);
    EXPECT_EQ(s->ReadUInt16(), 0x0203);
    s->LittleEndian = true;
    s->SetPosition(1);
    EXPECT_EQ(s->ReadUInt16(), 0x0302);
    EXPECT_EQ(s->Position(), 3);
    EXPECT_EQ(s->Read(10), QByteArray("\x04\x05", 2));
    EXPECT_TRUE(s->EndOfFile());
    EXPECT_EQ(s->ReadByte(), 0);
    EXPECT_TRUE(s->EndOfFile());
    EXPECT_TRUE(s->Read(3).isEmpty());
    s->SetPosition(4);
    EXPECT_FALSE(s->EndOfFile());
    EXPECT_FALSE(BinaryStream::Open(*root.folder()->Child("missing")));
}

TEST(TextInputStream, LinesEndAtCrLfOrCrLf) {
    TempRoot root;
    auto file = FolderItem::FromPath(root.write("t.txt", "one\rtwo\nthree\r\nfour\xc3\xa9"));
    auto s = TextInputStream::Open(*file);
    ASSERT_TRUE(s);
    QStringList lines;
    while (!s->EndOfFile()) lines << s->ReadLine();
    EXPECT_EQ(lines, (QStringList{"one", "two", "three", QString::fromUtf8("fouré")}));
}

TEST(TextOutputStream, ReplacesTheFileOnlyWhenClosedAndOwnerOnlyWhenAsked) {
    TempRoot root;
    auto file = FolderItem::FromPath(root.write("p.txt", "old"));
    {
        auto out = TextOutputStream::Create(*file, true);
        ASSERT_TRUE(out);
        out->WriteLine("new");
        EXPECT_EQ(root.read("p.txt"), "old"); // nothing replaced before Close
        EXPECT_TRUE(out->Close());
    }
    EXPECT_EQ(root.read("p.txt"), "new\n");
    struct stat st {};
    ::stat(file->NativePath().toUtf8().constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(TextOutputStream, AReadOnlyFolderKeepsTheOldFile) {
    TempRoot root;
    auto file = FolderItem::FromPath(root.write("ro/p.txt", "old"));
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
    QFile::setPermissions(root.path(), readable | QFileDevice::WriteOwner);
    QFile::setPermissions(root.path() + "/ro", readable);
    const int failures = runUnprivileged([&] {
        int failed = 0;
        if (auto out = TextOutputStream::Create(*file)) {
            out->WriteLine("new");
            failed += out->Close() ? 0 : 1;
        } else {
            ++failed;
        }
        failed += SaveWholeFile(*file, "new") ? 0 : 1;
        return failed;
    });
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(root.read("ro/p.txt"), "old");
}

// A disk that fills up during the write: the old file stays byte for byte, no stray
// file is left beside it, and the next save with room again succeeds.
TEST(SaveWholeFile, AFullDiskKeepsTheOldFileAndTheNextSaveSucceeds) {
    TempRoot root;
    const QByteArray old(1540, 'o');
    auto file = FolderItem::FromPath(root.write("data/p.txt", old));
    const QByteArray bigger(4000, 'n');
    const auto saveText = [&] {
        auto out = TextOutputStream::Create(*file, true);
        if (!out) return false;
        out->Write(QString::fromLatin1(bigger));
        return out->Close();
    };
    {
        FileSizeLimit full(2048);
        EXPECT_FALSE(saveText());
        EXPECT_FALSE(SaveWholeFile(*file, bigger));
        Picture picture(200, 200); // noise: far more than 2 KB as a JPEG
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) picture.image().setPixel(x, y, qRgb(x * 37 % 256, y * 91 % 256, (x * y) % 256));
        EXPECT_FALSE(picture.SaveAsJPEG(*file, 1024));
    }
    EXPECT_EQ(root.read("data/p.txt"), old);
    EXPECT_EQ(QDir(root.path() + "/data").entryList(QDir::Files | QDir::Hidden), QStringList{"p.txt"});
    EXPECT_TRUE(saveText());
    EXPECT_EQ(root.read("data/p.txt"), bigger);
}

// A replaced file keeps its permissions; a new one is made as any new file is.
TEST(SaveWholeFile, KeepsTheModeOfTheFileItReplaces) {
    TempRoot root;
    auto file = FolderItem::FromPath(root.write("m.txt", "old"));
    QFile::setPermissions(file->NativePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup);
    ASSERT_TRUE(SaveWholeFile(*file, "new"));
    struct stat st {};
    ::stat(file->NativePath().toUtf8().constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(root.read("m.txt"), "new");
}
