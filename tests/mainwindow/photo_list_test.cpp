/*
 * Checks the photo list's searches, selection and removals. Each photo carries its own Selected
 * flag, which the list sets, counts and uses to decide what RemoveSelect takes out. Positions
 * count from 1, and a search that fails gives -1 by name but 0 by node. Null nodes and nodes of
 * the plain tree type never enter the list, so its operations deal with photos alone.
 */
#include "mainwindow/MyFile_LBNodeArray.h"

#include <gtest/gtest.h>

namespace {
// NewName starts equal to name, as long as a test does not edit it. The path is only a label here,
// as no file is written for it.
MyFile_LBNodePtr photo(const QString& name, bool selected = false) {
    auto p = std::make_shared<MyFile_LBNode>();
    p->Constructor(name, false);
    p->NewName = name;
    p->NodeFolder = fw::FolderItem::FromPath("/photos/" + name);
    p->Selected = selected;
    return p;
}
// Gives the names in list order, which shows both what is left and that nothing moved.
QString names(const MyFile_LBNodeArray& list) {
    QStringList out;
    for (int i = 1; i <= list.Count(); ++i)
        out << list.GetNode(i)->name;
    return out.join(',');
}
} // namespace

TEST(PhotoList, AnEmptyListAnswersWithoutErrors) {
    MyFile_LBNodeArray list;
    EXPECT_EQ(list.FindByName("x"), -1);
    EXPECT_EQ(list.CompteSelect(), 0);
    EXPECT_FALSE(list.CellSelected(1));
    list.SelectAll();
    list.DeselectAll();
    list.RemoveSelect();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetNode(1), nullptr); // checked, never read outside the list
    EXPECT_EQ(list.GetFolder(0), nullptr);
}

TEST(PhotoList, FindByNameIgnoresCaseAndTheEditedName) {
    MyFile_LBNodeArray list;
    list.Append(photo("IMG_0001.JPG"));
    list.Append(photo("b.png"));
    EXPECT_EQ(list.FindByName("img_0001.jpg"), 1);
    EXPECT_EQ(list.FindByName("B.PNG"), 2);
    // The search goes by name, so the photo is still found under its original name and not under
    // the edited one.
    list.GetNode(1)->NewName = "holiday";
    EXPECT_EQ(list.FindByName("IMG_0001.JPG"), 1);
    EXPECT_EQ(list.FindByName("holiday"), -1);
    EXPECT_EQ(list.GetFolder(2)->Name(), "b.png");
}

TEST(PhotoList, RemoveSelectKeepsTheOthersInOrder) {
    struct Case {
        const char* selected;
        const char* left;
    };
    // Each digit is one photo's selection: "10110" removes 1, 3 and 4 and leaves "2,5". Neighbours
    // selected together matter, since taking one out shifts the next into its place, where a
    // simple forward walk would skip it.
    const Case cases[] = {{"10110", "2,5"}, {"11111", ""}, {"00000", "1,2,3,4,5"}, {"01100", "1,4,5"}};
    for (const auto& c : cases) {
        MyFile_LBNodeArray list;
        std::vector<MyFile_LBNodePtr> all;
        for (int i = 0; i < 5; ++i) {
            all.push_back(photo(QString::number(i + 1), c.selected[i] == '1'));
            list.Append(all.back());
        }
        EXPECT_EQ(list.CompteSelect(), QString(c.selected).count('1'));
        list.RemoveSelect();
        EXPECT_EQ(names(list), c.left) << c.selected;
        EXPECT_EQ(list.CompteSelect(), 0);
        // The first photo was removed, so looking it up by node must give 0, the value for absent.
        if (c.selected[0] == '1') {
            EXPECT_EQ(list.FindIndex(all[0]), 0);
        }
    }
}

TEST(PhotoList, SelectionByIndex) {
    MyFile_LBNodeArray list;
    auto third = photo("c");
    for (auto p : {photo("a"), photo("b"), third})
        list.Append(p);
    EXPECT_EQ(list.FindIndex(third), 3);
    list.SelectAll();
    EXPECT_EQ(list.CompteSelect(), 3);
    // Everything is selected at this point, so false can come only from the index being outside 1
    // to 3.
    for (int i : {0, -1, 4})
        EXPECT_FALSE(list.CellSelected(i)) << i;
    EXPECT_TRUE(list.CellSelected(3));
    list.DeselectAll();
    EXPECT_EQ(list.CompteSelect(), 0);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(PhotoList, NilAndForeignNodesAreRefusedSoEveryOperationStaysSafe) {
    MyFile_LBNodeArray list;
    // A node of the base type, without a photo's fields. It is named "a" so that the search below
    // would find it if it had got in.
    auto foreign = std::make_shared<zjxq_LBNode>();
    foreign->Constructor("a", false);
    list.Append(photo("b", true));
    for (const zjxq_LBNodePtr& bad : {zjxq_LBNodePtr(), foreign}) {
        list.Append(bad);
        list.Insert(1, bad);
    }
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.FindByName("a"), -1);
    EXPECT_EQ(list.FindByName("b"), 1);
    EXPECT_EQ(list.CompteSelect(), 1);
    // Run after the refused additions, these walk the whole list and end by removing its one real
    // photo.
    list.DeselectAll();
    list.SelectAll();
    list.RemoveSelect();
    EXPECT_EQ(list.Count(), 0);
}
