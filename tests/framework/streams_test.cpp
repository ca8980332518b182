#include "framework/base/Streams.h"
#include "framework/imaging/Picture.h"
#include "support/FileSizeLimit.h"
#include "support/TempRoot.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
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
        int error = 0;
        EXPECT_FALSE(SaveWholeFile(*file, bigger, false, &error));
        EXPECT_EQ(error, EFBIG);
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

// A file the user keeps read-only is neither replaced nor touched: refused whoever
// runs the program (the superuser included, as the mode says), with the reason.
TEST(SaveWholeFile, AFileTheUserMadeReadOnlyIsNotReplaced) {
    TempRoot root;
    auto file = FolderItem::FromPath(root.write("p.txt", "kept"));
    QFile::setPermissions(file->NativePath(), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    int error = 0;
    EXPECT_FALSE(SaveWholeFile(*file, "new", false, &error));
    EXPECT_EQ(error, EACCES);
    auto out = TextOutputStream::Create(*file);
    ASSERT_TRUE(out);
    out->Write("new");
    EXPECT_FALSE(out->Close());
    EXPECT_EQ(out->LastErrorCode(), EACCES);
    EXPECT_EQ(root.read("p.txt"), "kept");
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.txt"});
}

// A file kept as a link into another folder stays a link, and the file it names gets
// the content: a link to a link too, and a link whose file is not made yet.
TEST(SaveWholeFile, ALinkStaysALinkAndTheFileItNamesIsWritten) {
    TempRoot root;
    QDir().mkpath(root.path() + "/synced");
    root.write("synced/p.txt", "old");
    QFile::link(root.path() + "/synced/p.txt", root.path() + "/p.txt");
    QFile::link("p.txt", root.path() + "/second");              // relative, to the link
    QFile::link("synced/later.txt", root.path() + "/dangling"); // its file not made yet
    for (const char* name : {"p.txt", "second", "dangling"}) {
        SCOPED_TRACE(name);
        auto link = root.folder()->Child(name);
        ASSERT_TRUE(SaveWholeFile(*link, name, true));
        EXPECT_TRUE(QFileInfo(root.path() + "/" + name).isSymLink());
        EXPECT_EQ(root.read(name), name);
    }
    EXPECT_EQ(root.read("synced/p.txt"), "second");
    EXPECT_EQ(root.read("synced/later.txt"), "dangling");
    QFile::link("loop", root.path() + "/loop");
    EXPECT_FALSE(SaveWholeFile(*root.folder()->Child("loop"), "x"));
}

// Names as long as the system allows, and names that are not UTF-8 (reached by their
// own bytes, not by their text), are saved; the new file's name stays within the limit.
TEST(SaveWholeFile, LongNamesAndNamesOfOtherEncodingsAreSaved) {
    TempRoot root;
    const std::string latin1Folder = root.path().toStdString() + "/\xe9t\xe9";
    ASSERT_EQ(::mkdir(latin1Folder.c_str(), 0700), 0);
    const std::vector<std::filesystem::path> targets = {
        root.path().toStdString() + "/" + std::string(245, 'a') + ".jpg",
        root.path().toStdString() + "/" + std::string(255, 'b'),
        latin1Folder + "/photo.jpg",
    };
    for (const auto& target : targets) {
        SCOPED_TRACE(target.filename().string().size());
        FolderItem file(target);
        ASSERT_TRUE(SaveWholeFile(file, "content"));
        QFile in;
        ASSERT_TRUE(file.Open(in, QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), "content");
        auto out = TextOutputStream::Create(file);
        ASSERT_TRUE(out);
        out->Write("again");
        EXPECT_TRUE(out->Close());
    }
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(TextOutputStream, AStreamNotClosedWritesNothing) {
    TempRoot root;
    auto file = FolderItem::FromPath(root.write("p.txt", "old"));
    {
        auto out = TextOutputStream::Create(*file);
        ASSERT_TRUE(out);
        out->WriteLine("half of it");
    }
    EXPECT_EQ(root.read("p.txt"), "old");
    {
        auto out = TextOutputStream::Create(*root.folder()->Child("new.txt"));
        ASSERT_TRUE(out);
        out->WriteLine("half of it");
    }
    EXPECT_FALSE(QFile::exists(root.path() + "/new.txt"));
}

// What a save cut short by a crash left: its unfinished files go, nothing else does.
TEST(SaveWholeFile, UnfinishedFilesOfAnEarlierRunAreRemoved) {
    TempRoot root;
    const QStringList left = {".p.txt.part-123-0", "." + QString(200, 'x') + ".part-9-17"};
    const QStringList kept = {"p.txt",       ".p.txt",    "p.txt.part-1-2",
                              ".p.part-x-1", ".p.part-1", ".p.part-1-2-3"};
    for (const QString& name : left + kept)
        root.write(name, "x");
    QDir().mkpath(root.path() + "/.d.part-1-2");
    RemoveUnfinishedFiles(*root.folder());
    QStringList rest = QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList expected = kept;
    expected << ".d.part-1-2";
    rest.sort();
    expected.sort();
    EXPECT_EQ(rest, expected);
}
