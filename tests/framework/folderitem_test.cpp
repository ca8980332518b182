/*
 * Checks the file and volume layer against a real file system: the tests that need a disk build a
 * TempRoot, reach items through root.folder() and Child, and compare what they report with what
 * was put there. The volume test depends on its order: it clears the source and reads the system's
 * list first, then makes a TempRoot, under which the list is empty until a fixed one is set. The
 * visibility test works from paths alone and creates nothing.
 */
#include "framework/base/FolderItem.h"
#include "framework/base/Streams.h"
#include "framework/base/Volumes.h"
#include "support/PhotoFifo.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fw;

TEST(FolderItem, ChildrenCountFromOneInNameOrder) {
    TempRoot root;
    root.write("d/b.txt", "bb");
    root.write("d/a.txt", "a");
    auto d = root.folder()->Child("d");
    ASSERT_TRUE(d->Directory());
    // Asserted, because items 1 and 2 are dereferenced below and a position outside the list gives
    // null.
    ASSERT_EQ(d->Count(), 2);
    // b.txt was written first, so this order cannot come from the order of creation.
    EXPECT_EQ(d->Item(1)->Name(), "a.txt");
    EXPECT_EQ(d->Item(2)->Length(), 2);
    EXPECT_EQ(d->Item(0), nullptr);
    EXPECT_EQ(d->Item(3), nullptr);
    // The same folder object must count 1 afterwards, so a count remembered from before the
    // deletion would fail.
    EXPECT_TRUE(d->Item(1)->Delete());
    EXPECT_EQ(d->Count(), 1);
    // A missing child is still an object, not null, so it can be asked anything: deleting it
    // reports false and its length is 0.
    EXPECT_FALSE(d->Child("missing")->Exists());
    EXPECT_FALSE(d->Child("missing")->Delete());
    EXPECT_EQ(d->Child("missing")->Length(), 0);
}

// Only a regular file opens, a link to one included: a folder, or a FIFO that no writer opens
// (named itself or through a link), is refused at once, for reading and for writing, without
// being opened at all (opening a device may act on it), and nothing is left waiting on the FIFO.
TEST(FolderItem, OnlyARegularFileOpensAndAFifoIsRefusedUnopened) {
    TempRoot root;
    root.write("photo.jpg", "bytes");
    ASSERT_EQ(::symlink("photo.jpg", (root.path() + "/link.jpg").toUtf8().constData()), 0);
    QDir().mkpath(root.path() + "/folder.jpg");
    PhotoFifo fifo(root.path() + "/pipe.jpg");
    ASSERT_TRUE(fifo.Made());
    ASSERT_EQ(::symlink("pipe.jpg", (root.path() + "/pipe-link.jpg").toUtf8().constData()), 0);
    // Every opening of the FIFO, by whatever name, is told.
    const int opened = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(opened, 0);
    // The watch follows the inode, not the name, so an opening through pipe-link.jpg is reported
    // as well.
    ASSERT_GE(::inotify_add_watch(opened, (root.path() + "/pipe.jpg").toUtf8().constData(), IN_OPEN), 0);
    const struct {
        const char* name;
        bool opens;
    } cases[] = {{"photo.jpg", true},
                 {"link.jpg", true},
                 {"folder.jpg", false},
                 {"pipe.jpg", false},
                 {"pipe-link.jpg", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both modes matter: on Linux a read-only open of a FIFO blocks until a writer comes,
        // while a read-write open succeeds at once.
        for (const QIODevice::OpenMode mode : {QIODevice::ReadOnly, QIODevice::ReadWrite}) {
            QFile file;
            EXPECT_EQ(root.folder()->Child(c.name)->Open(file, mode), c.opens);
            if (c.opens) EXPECT_EQ(file.readAll(), "bytes");
        }
    }
    char events[4096];
    // The descriptor is non-blocking, so read fails at once when no event is queued; an opening
    // would return a positive number of bytes.
    EXPECT_LT(::read(opened, events, sizeof events), 0) << "the FIFO was opened";
    ::close(opened);
    EXPECT_FALSE(fifo.Held());
}

TEST(FolderItem, CreateAsFolderCanBeOwnerOnlyWithEveryFolderItMakes) {
    TempRoot root;
    auto mode = [&](const QString& relative) {
        // A failed stat gives 0, which matches none of the modes expected below.
        struct stat st {};
        return ::stat((root.path() + "/" + relative).toUtf8().constData(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    QDir().mkpath(root.path() + "/shared");
    // Owner 7, group 0 and others 5 make 0705, which differs from 0700, so tightening this folder
    // would show.
    QFile::setPermissions(root.path() + "/shared", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadOther | QFile::ExeOther);
    ASSERT_TRUE(root.folder()->Child("shared")->Child("home")->Child("private")->CreateAsFolder(true));
    EXPECT_EQ(mode("shared/home/private"), 0700u);
    EXPECT_EQ(mode("shared/home"), 0700u) << "a missing parent (a data home, say) is made owner-only";
    EXPECT_EQ(mode("shared"), 0705u) << "an existing parent is left as it was";
}

TEST(FolderItem, SpecialFoldersAreRedirectedIntoTheTestRoot) {
    TempRoot root;
    for (auto f :
         {SpecialFolder::SharedDocuments(), SpecialFolder::ApplicationData(), SpecialFolder::Preferences(),
          SpecialFolder::Desktop(), SpecialFolder::Documents(), SpecialFolder::Pictures(),
          SpecialFolder::Temporary(), SpecialFolder::Home(), SpecialFolder::Applications()}) {
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->NativePath().startsWith(root.path())) << f->NativePath().toStdString();
        EXPECT_TRUE(f->Directory());
    }
}

TEST(Volumes, TheSystemGivesRealFileSystemsAndATestAFixedList) {
    fw::SetVolumeSource(nullptr);
    ASSERT_GT(fw::VolumeCount(), 0) << "at least the root";
    for (int i = 0; i < fw::VolumeCount(); ++i) {
        const auto volume = fw::Volume(i);
        ASSERT_TRUE(volume);
        EXPECT_FALSE(volume->Name().isEmpty());
        EXPECT_TRUE(volume->Directory()) << volume->NativePath().toStdString();
        EXPECT_FALSE(volume->NativePath().startsWith("/proc")) << "no pseudo file system";
        EXPECT_FALSE(volume->NativePath().startsWith("/sys"));
    }
    // Volumes count from 0, unlike a folder's items, so VolumeCount() itself is already past the
    // end.
    EXPECT_EQ(fw::Volume(-1), nullptr);
    EXPECT_EQ(fw::Volume(fw::VolumeCount()), nullptr);

    TempRoot root;
    EXPECT_EQ(fw::VolumeCount(), 0) << "none while a test root lives";
    auto data = root.folder();
    // This changes what Name returns but not where the item points: NativePath is still
    // root.path() below.
    data->SetName("Data");
    fw::SetVolumeSource(std::make_shared<fw::FixedVolumes>(std::vector<fw::FolderItemPtr>{data}));
    ASSERT_EQ(fw::VolumeCount(), 1);
    EXPECT_EQ(fw::Volume(0)->Name(), "Data");
    EXPECT_EQ(fw::Volume(0)->NativePath(), root.path());
}

TEST(FolderItem, DotFilesAreNotVisible) {
    EXPECT_FALSE(fw::FolderItem::FromPath("/tmp/.hidden")->Visible());
    EXPECT_TRUE(fw::FolderItem::FromPath("/tmp/shown.txt")->Visible());
    // Nothing follows the trailing slash, so the name judged has to be the part before it; the
    // root has no such part and still counts as visible.
    EXPECT_TRUE(fw::FolderItem::FromPath("/tmp/shown/")->Visible());
    EXPECT_TRUE(fw::FolderItem::FromPath("/")->Visible());
}
