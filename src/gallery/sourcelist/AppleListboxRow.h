#pragma once
// One row of the source list: a node of a tree of rows with a caption, an icon, the
// owner's tag, a count of new items and the flags that decide how the row behaves and is
// drawn. Positions count from 0; rows are shared and compared by identity (except by
// GetChildWithName, which compares texts ignoring case).
//
// The flags keep these rules: Expanded only on a folder; a row that stops being a folder
// loses its children and closes; a category is a folder; at most one of the eject, link
// and update buttons. Only AppendChild, InsertChildAfter and InsertChildBefore refuse a
// row that is not a folder; InsertChildAtIndex inserts anyway.
//
// The Children list is an object of its own: a clone refers to the same list as its
// source, so a child added to one is in the other. Parent is a back reference that does
// not keep the parent alive; taking a row out of a list leaves its Parent, Index and
// IndentLevel as they were, and an inserted row's own descendants keep their levels.
#include "framework/imaging/Picture.h"

#include <QString>
#include <memory>
#include <vector>

class AppleListboxRow;
using AppleListboxRowPtr = std::shared_ptr<AppleListboxRow>;
using AppleListboxRowList = std::vector<AppleListboxRowPtr>;

class AppleListboxRow : public std::enable_shared_from_this<AppleListboxRow> {
public:
    AppleListboxRow(const QString& text, bool isFolder, bool isCategory, fw::PicturePtr icon);
    virtual ~AppleListboxRow() = default;

    QString Text;
    fw::PicturePtr Icon;
    std::shared_ptr<AppleListboxRowList> Children; // never nil
    bool Editable = false;
    int NumberOfNewItems = 0;
    std::weak_ptr<AppleListboxRow> Parent;
    int IndentLevel = 0;               // the receiving row's level + 1 at insertion
    int NewItemsBubbleWidth = 0;       // of the bubble last drawn
    int Index = 0;                     // position in the parent's Children
    int Top = 0, Left = 0, Height = 0; // window place of the cell last painted
    QString Tag;

    bool IsFolder() const { return mIsFolder; }
    void SetIsFolder(bool on);
    bool Expanded() const { return mExpanded; }
    void SetExpanded(bool on);
    bool IsCategory() const { return mIsCategory; }
    void SetIsCategory(bool on);
    bool Ejectable() const { return mEjectable; }
    void SetEjectable(bool on);
    bool HasLinkButton() const { return mHasLinkButton; }
    void SetHasLinkButton(bool on);
    bool HasUpdateButton() const { return mHasUpdateButton; }
    void SetHasUpdateButton(bool on);

    virtual void AppendChild(const AppleListboxRowPtr& child);
    virtual int CountAllChildren() const;
    virtual bool HasChild(const AppleListboxRowPtr& row) const;
    virtual void InsertChildAtIndex(const AppleListboxRowPtr& child, int index);
    virtual void RemoveChildAtIndex(int index);
    // Takes the row out of the list that holds it, wherever it lies below this row.
    virtual void RemoveChild(const AppleListboxRowPtr& row);
    virtual void InsertChildAfter(const AppleListboxRowPtr& existing, const AppleListboxRowPtr& newRow);
    virtual void InsertChildBefore(const AppleListboxRowPtr& existing, const AppleListboxRowPtr& newRow);
    // Nil: the first child; the last child or a row that is not a child: nil.
    virtual AppleListboxRowPtr GetNextChild(const AppleListboxRowPtr& current) const;
    virtual int TotalNewItems() const; // this row's count and all its descendants'
    // A copy that shares this row's Children list and leaves this row as it is; it is in
    // no list and has no tag.
    virtual AppleListboxRowPtr Clone() const;
    virtual QString Version() const { return "1.06"; }
    virtual AppleListboxRowPtr GetChildWithName(const QString& name) const;

private:
    // Makes a row this row's child at a position, renumbering the children from there.
    void adopt(const AppleListboxRowPtr& child, int position);
    void renumberFrom(int position);
    int positionOf(const AppleListboxRowPtr& row) const; // -1 when not a direct child

    bool mExpanded = false;
    bool mIsCategory = false;
    bool mIsFolder = false;
    bool mEjectable = false;
    bool mHasLinkButton = false;
    bool mHasUpdateButton = false;
};
