// The source list's rows: the flag rules, insertion and removal with their positions,
// parents and levels, the searches, and clones that share their children.
#include "gallery/sourcelist/AppleListboxRow.h"

#include <gtest/gtest.h>

namespace {
// Builds small trees straight from rows, without a list box or a window, and checks what the row
// class itself guarantees. Two helpers turn a row into a short string: one gives the order and
// numbering of its children, the other its flags, so one comparison covers several rules at once.
// A row holds its children through a shared list and knows its parent by a weak pointer, which is
// why the tests keep parents in local variables and why a clone can share children with its
// source.
AppleListboxRowPtr row(const QString& text, bool folder = false, bool category = false) {
    return std::make_shared<AppleListboxRow>(text, folder, category, nullptr);
}

// The children's texts in order, each with its Index when that is not its position.
QString texts(const AppleListboxRowPtr& parent) {
    // A child out of step shows up in the text: "b" at position 1 with Index 3 gives "b(Index 3)".
    // A plain "abc" therefore proves the numbering as well as the order.
    QString out;
    for (size_t i = 0; i < parent->Children->size(); ++i) {
        const auto& c = (*parent->Children)[i];
        out += c->Text;
        if (c->Index != int(i)) out += QString("(Index %1)").arg(c->Index);
    }
    return out;
}

// f: folder, x: expanded, c: category, e: eject, l: link, u: update.
QString flags(const AppleListboxRow& r) {
    // The letters come in a fixed order, so a folder that is open and a category reads "fxc"
    // whatever the order of the setters.
    QString s;
    if (r.IsFolder()) s += 'f';
    if (r.Expanded()) s += 'x';
    if (r.IsCategory()) s += 'c';
    if (r.Ejectable()) s += 'e';
    if (r.HasLinkButton()) s += 'l';
    if (r.HasUpdateButton()) s += 'u';
    return s;
}
} // namespace

TEST(SourceListRow, CountsOfTheExampleTree) {
    // A row with two children, one of which has three children; counts 1, 2, 3 and 0.
    auto top = row("top", true), a = row("a", true), b = row("b");
    top->AppendChild(a);
    top->AppendChild(b);
    for (auto name : {"x", "y", "z"})
        a->AppendChild(row(name));
    // The counts are set on the rows directly; the total for `top` is 1 + 2 + 3, with 0 from x, y
    // and z. CountAllChildren takes in every level but not the row itself: 2 + 3 = 5.
    top->NumberOfNewItems = 1;
    a->NumberOfNewItems = 2;
    b->NumberOfNewItems = 3;
    EXPECT_EQ(top->CountAllChildren(), 5);
    EXPECT_EQ(top->TotalNewItems(), 6);
    EXPECT_EQ(b->CountAllChildren(), 0);
    EXPECT_EQ(top->Version(), "1.06");
}

TEST(SourceListRow, FlagRules) {
    struct Case {
        const char* what;
        bool folder, category;
        std::function<void(AppleListboxRow&)> change;
        const char* expected;
    };
    // Two kinds of rule meet here. Being a category sets the folder flag only when the row is
    // made, and either flag can later be cleared alone. Of the eject, link and update buttons,
    // switching one on clears the others that these cases set, while switching one off changes no
    // other.
    const Case cases[] = {
        {"a category made without the folder flag", false, true, {}, "fc"},
        {"a folder that is not a category", true, false, {}, "f"},
        {"expanding a row that is not a folder", false, false, [](auto& r) { r.SetExpanded(true); }, ""},
        {"expanding a folder", true, false, [](auto& r) { r.SetExpanded(true); }, "fx"},
        {"a folder that stops being one closes", true, false,
         [](auto& r) {
             // Opened first, so that the closing seen afterwards comes from losing the folder
             // flag.
             r.SetExpanded(true);
             r.SetIsFolder(false);
         },
         ""},
        {"a category that stops being one stays a folder", false, true,
         [](auto& r) { r.SetIsCategory(false); }, "f"},
        {"a category that stops being a folder stays a category", false, true,
         [](auto& r) { r.SetIsFolder(false); }, "c"},
        {"an update button clears the eject button", false, false,
         [](auto& r) {
             r.SetEjectable(true);
             r.SetHasUpdateButton(true);
         },
         "u"},
        {"clearing the eject flag leaves the update button", false, false,
         [](auto& r) {
             r.SetHasUpdateButton(true);
             r.SetEjectable(false);
         },
         "u"},
        {"the eject button clears the link and update buttons", false, false,
         [](auto& r) {
             r.SetHasLinkButton(true);
             r.SetEjectable(true);
         },
         "e"},
        {"a link button clears the update button", false, false,
         [](auto& r) {
             r.SetHasUpdateButton(true);
             r.SetHasLinkButton(true);
         },
         "l"},
    };
    for (const Case& c : cases) {
        auto r = row("r", c.folder, c.category);
        // An empty `change` tests the flags as the constructor left them.
        if (c.change) c.change(*r);
        EXPECT_EQ(flags(*r), c.expected) << c.what;
    }
}

TEST(SourceListRow, AFolderThatStopsBeingOneLosesItsChildren) {
    auto f = row("f", true);
    f->AppendChild(row("a"));
    f->SetExpanded(true);
    // Clearing the flag drops the children as well as the open state; a caller who wants to keep
    // them has to hold them elsewhere.
    f->SetIsFolder(false);
    EXPECT_TRUE(f->Children->empty());
    EXPECT_FALSE(f->Expanded());
}

TEST(SourceListRow, InsertionsSetParentLevelAndIndexes) {
    auto p = row("p", true);
    // A level other than 0 shows that an inserted child gets its parent's level plus one, here 3.
    p->IndentLevel = 2;
    auto c = row("c"), a = row("a"), e = row("e"), b = row("b");
    p->InsertChildAtIndex(c, 7); // an empty list: appends
    // Positions out of range are moved to the nearest end: -5 puts a first and 9 puts e last. The
    // list goes c, ac, ace, and then abce once b is put before c.
    p->InsertChildAtIndex(a, -5);
    p->InsertChildAtIndex(e, 9);
    p->InsertChildBefore(c, b);
    EXPECT_EQ(texts(p), "abce");
    auto d = row("d", true);
    // The inner row gets level 1 here, while d is still at level 0. Moving d to level 3 later does
    // not touch it, so a caller who moves a subtree has to renew the levels below it.
    d->AppendChild(row("inner"));
    p->InsertChildAfter(c, d);
    EXPECT_EQ(texts(p), "abcde");
    p->InsertChildAfter(e, row("f")); // after the last
    EXPECT_EQ(texts(p), "abcdef");
    EXPECT_EQ(d->Parent.lock(), p);
    EXPECT_EQ(d->IndentLevel, 3);
    EXPECT_EQ((*d->Children)[0]->IndentLevel, 1) << "descendants keep their levels";

    // A reference row that is not a direct child, a null reference and a null row each leave the
    // list unchanged.
    p->InsertChildAfter((*d->Children)[0], row("g")); // a grandchild is not a child
    p->InsertChildBefore(nullptr, row("g"));
    p->AppendChild(nullptr);
    EXPECT_EQ(texts(p), "abcdef");
}

TEST(SourceListRow, OnlyInsertChildAtIndexAddsToARowThatIsNotAFolder) {
    auto r = row("r");
    auto a = row("a");
    r->AppendChild(a);
    r->InsertChildAfter(a, row("b"));
    r->InsertChildBefore(a, row("b"));
    EXPECT_TRUE(r->Children->empty());
    // Insertion by index does not ask for the folder flag, so a plain row can hold children.
    r->InsertChildAtIndex(a, 0);
    EXPECT_EQ(texts(r), "a");
}

TEST(SourceListRow, RemovalsRenumberTheListThatHeldTheRowAndKeepItsParent) {
    auto top = row("top", true), f = row("f", true), g = row("g", true);
    top->AppendChild(f);
    top->AppendChild(g);
    for (auto name : {"a", "b", "c"})
        f->AppendChild(row(name));
    auto b = (*f->Children)[1];
    // Called on `top` although b sits in f: the removal searches the subtree and renumbers the
    // list where it finds the row, so c moves from Index 2 to 1.
    top->RemoveChild(b);
    EXPECT_EQ(texts(f), "ac");
    EXPECT_EQ(texts(top), "fg");
    // The removed row keeps its old parent and index, so a parent that is set does not prove that
    // a row is still in the tree.
    EXPECT_EQ(b->Parent.lock(), f);
    EXPECT_EQ(b->Index, 1);

    top->RemoveChild(row("stranger"));
    // With two children only 0 and 1 are valid, so both calls leave the list as it is.
    top->RemoveChildAtIndex(-1);
    top->RemoveChildAtIndex(2);
    EXPECT_EQ(texts(top), "fg");
    top->RemoveChildAtIndex(0);
    EXPECT_EQ(texts(top), "g");
    EXPECT_EQ(f->Parent.lock(), top);
}

TEST(SourceListRow, SearchesAndSteps) {
    auto top = row("top", true), f = row("folder", true), last = row("last");
    top->AppendChild(f);
    top->AppendChild(last);
    auto grandchild = row("deep");
    f->AppendChild(grandchild);

    EXPECT_TRUE(top->HasChild(grandchild));
    EXPECT_FALSE(top->HasChild(top));
    EXPECT_FALSE(top->HasChild(nullptr));
    EXPECT_FALSE(last->HasChild(top));

    // Null asks for the first child, so a loop can start from null and stop when null comes back.
    // Null is also the answer for a row that is not a direct child.
    EXPECT_EQ(top->GetNextChild(nullptr), f);
    EXPECT_EQ(top->GetNextChild(f), last);
    EXPECT_EQ(top->GetNextChild(last), nullptr);
    EXPECT_EQ(top->GetNextChild(grandchild), nullptr);
    EXPECT_EQ(last->GetNextChild(nullptr), nullptr);

    // The search by name ignores case.
    EXPECT_EQ(top->GetChildWithName("FOLDER"), f);
    EXPECT_EQ(top->GetChildWithName("deep"), nullptr) << "direct children only";
}

TEST(SourceListRow, ACloneSharesTheChildrenAndLeavesItsSourceAsItWas) {
    auto p = row("p", true);
    auto f = row("f", true, true);
    p->AppendChild(f);
    f->SetExpanded(true);
    f->SetHasLinkButton(true);
    f->NumberOfNewItems = 4;
    f->NewItemsBubbleWidth = 17;
    f->Tag = "12";
    f->AppendChild(row("a"));

    auto copy = f->Clone();
    EXPECT_EQ(flags(*copy), flags(*f));
    EXPECT_EQ(copy->Text, "f");
    // The tag is not carried over, so code that copies a row and needs its tag has to set it on
    // the copy.
    EXPECT_EQ(copy->Tag, "");
    EXPECT_EQ(copy->Parent.lock(), p);
    EXPECT_EQ(copy->IndentLevel, f->IndentLevel);
    EXPECT_EQ(copy->NumberOfNewItems, 4);
    EXPECT_EQ(copy->NewItemsBubbleWidth, 17);
    EXPECT_EQ(texts(p), "f") << "the clone is in no list";
    // Both rows point to one list of children, so a row added through the copy appears in the
    // source too.
    copy->AppendChild(row("b"));
    EXPECT_EQ(texts(f), "ab");

    // A row that is not a folder may hold children (inserted by index): its clone keeps
    // them in the source too.
    auto plain = row("plain");
    // Only insertion by index can give this plain row a child. Cloning must not go through the
    // step that empties a row when its folder flag is cleared, or the shared list would lose
    // "kept" in the source as well.
    plain->InsertChildAtIndex(row("kept"), 0);
    auto plainCopy = plain->Clone();
    EXPECT_EQ(texts(plain), "kept");
    EXPECT_EQ(texts(plainCopy), "kept");
    EXPECT_FALSE(plainCopy->IsFolder());
}
