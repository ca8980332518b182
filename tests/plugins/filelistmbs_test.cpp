// The folder listing: entries in the order of their names, with kind and visibility
// read once, a listing made from an entry of another, and the desktop's file icons.
#include "plugins/FileListMBS.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Flattens a listing to one string per entry, in index order: a folder gets a trailing slash and
// an invisible entry the word hidden, so one comparison checks order, kind and visibility
// together.
QStringList entries(const FileListMBS& list) {
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << QString("%1%2%3").arg(list.Name(i), list.Directory(i) ? "/" : "",
                                     list.Visible(i) ? "" : " hidden");
    return out;
}
} // namespace

TEST(FileListMBS, ListsNamesKindsAndVisibilityInTheOrderOfTheNames) {
    TempRoot root;
    const QString base = root.path() + "/f";
    // Making f/b/inner also makes f and f/b, so b has a child to be found through the link below.
    for (const char* folder : {"f/b/inner", "f/.hid", "f/A"})
        QDir().mkpath(root.path() + "/" + folder);
    root.write("f/c.jpg", "x");
    ASSERT_TRUE(QFile::link(base + "/b", base + "/toB"));
    // Neither this link nor the one to itself resolves to anything; both must still be listed, as
    // plain entries without a slash.
    ASSERT_TRUE(QFile::link(base + "/gone", base + "/broken"));
    ASSERT_TRUE(QFile::link(base + "/self", base + "/self"));
    FileListMBS list(fw::FolderItem::FromPath(base));
    EXPECT_EQ(entries(list), QStringList({".hid/ hidden", "A/", "b/", "broken", "c.jpg", "self", "toB/"}));
    EXPECT_EQ(list.Item(2)->NativePath(), base + "/b");
    // Seven entries take indices 0 to 6, so 7 is the first past the end.
    EXPECT_EQ(list.Item(7), nullptr);
    EXPECT_EQ(list.Item(-1), nullptr);
    EXPECT_EQ(list.Name(7), "");

    const FileListMBS inside(list, 6); // through the link
    EXPECT_EQ(entries(inside), QStringList({"inner/"}));
    // The folder keeps the path of the link, not that of its target b.
    EXPECT_EQ(inside.Folder()->NativePath(), base + "/toB");
    EXPECT_EQ(FileListMBS(list, 4).Count(), 0) << "a file lists nothing";
    EXPECT_EQ(FileListMBS(list, 9).Count(), 0);
}

TEST(FileListMBS, AMissingFolderOrNoneListsNothing) {
    TempRoot root;
    EXPECT_EQ(FileListMBS(fw::FolderItem::FromPath(root.path() + "/missing")).Count(), 0);
    EXPECT_EQ(FileListMBS(nullptr).Count(), 0);
    EXPECT_EQ(FileListMBS(nullptr).Folder(), nullptr);
}

TEST(FileListMBS, AnIconAndItsMaskAreOfTheAskedSideOrBothNil) {
    TempRoot root;
    const auto folder = root.folder();
    const auto icon = IconImageMBS(*folder, 18, 0);
    const auto mask = IconMaskMBS(*folder, 18, 0);
    // Past this check and the skip, a non-null icon means a non-null mask, so both can be
    // dereferenced.
    ASSERT_EQ(icon == nullptr, mask == nullptr);
    if (!icon) GTEST_SKIP() << "the desktop has no icon theme here";
    EXPECT_EQ(icon->Width(), 18);
    EXPECT_EQ(mask->Width(), 18);
    // The mask is the icon's alpha inverted: black (grey 0) where alpha is 255, white (255) where
    // it is 0.
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            ASSERT_EQ(255 - qGray(mask->image().pixel(x, y)), qAlpha(icon->image().pixel(x, y)));
}
