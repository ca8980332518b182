#pragma once
// The source list: a hierarchical list box that shows a tree of AppleListboxRow rows in
// the look of a sidebar (pale ground, gradient selection bar, category headings, a bubble
// with the count of new items of a closed row, and one eject, link or update button at a
// row's right end).
//
// The tree below the invisible Root is the only record of the rows: the list box holds
// the text of each visible row and nothing else, and a visible row is mapped to its tree
// row, and back, by walking the tree in display order (depth first, into a row's children
// only when the row has children and is Expanded). The open state lives twice, in the
// list box and in the tree; the expand and collapse handling keeps them equal. Editing
// methods change the tree and then bring the list box in line, most by a Rebuild, which
// keeps no selection.
//
// Events: the control overrides the list box's hooks for ExpandRow, CollapseRow, the two
// cell paints, GotFocus, LostFocus, DoubleClick, CellClick, MouseDown, MouseMove,
// CellTextChange, DragRow and DragReorderRows, and raises the base's slots of the same
// names to its owner after its own handling (not DragRow and DragReorderRows, which it
// answers itself). A double click also raises DoubleClickRow with the tree row, and a
// drop it carried out DragReorderTreeRows with the moved copy and both parents.
//
// Rows are 18 pixels high. The button pictures come from the resources folder; a button
// whose picture cannot be loaded is neither drawn nor clicked.
#include "framework/ListBox.h"
#include "gallery/sourcelist/AppleListboxRow.h"

#include <QRect>

class AppleListbox : public fw::ListBox {
public:
    AppleListbox();
    ~AppleListbox() override;

    bool ShowNewItems = false; // bubbles drawn; link and update buttons make room for them
    AppleListboxRowPtr Root;   // invisible folder "root"; its children are the top-level rows
    int Style = 0;             // colours of the focused selection bar and the bubbles: 0 or 1
    int MouseOverRow = 0;      // the visible row under the pointer, -1 below the last row

    // ---- events of its own for the owner (raised only when it handles them)
    std::function<void(const AppleListboxRowPtr& row)> DoubleClickRow; // nil: no row there
    std::function<void(int row)> DraggingRow;
    std::function<void(const AppleListboxRowPtr& moved, const AppleListboxRowPtr& newParent,
                       const AppleListboxRowPtr& formerParent)>
        DragReorderTreeRows; // `moved` is a new copy of the dragged row
    std::function<void(const AppleListboxRowPtr& row)> ClickedEjectButton;
    std::function<void(const AppleListboxRowPtr& row)> ClickedLinkButton;
    std::function<void(const AppleListboxRowPtr& row)> ClickedUpdateButton;
    // Raised from inside the painting of the row, each time the hovered button is drawn.
    std::function<void(const AppleListboxRowPtr& row)> HoveringOverEjectButton;
    std::function<void(const AppleListboxRowPtr& row)> HoveringOverUpdateButton;
    std::function<void(const AppleListboxRowPtr& row)> HoveringOverLinkButton;

    // ---- editing the tree
    virtual AppleListboxRowPtr LastAddedRow() const { return mLastAddedRow; }
    // A new top-level row, shown closed at the end; nothing for a row already in the tree.
    virtual void Append(const AppleListboxRowPtr& row);
    // Appends row to parent's children, rebuilds and selects again the row selected before.
    virtual void AppendRowToChild(const AppleListboxRowPtr& row, const AppleListboxRowPtr& parent);
    // Appends row to the sibling's parent; the tree only, shown at the next Rebuild.
    virtual void AddRowAsSibling(const AppleListboxRowPtr& row, const AppleListboxRowPtr& sibling);
    // Takes the row and its subtree out of the tree and rebuilds; no row stays selected.
    virtual void RemoveChild(const AppleListboxRowPtr& row);
    // As AppendRowToChild, at a position among parent's children.
    virtual void AddChildAtIndex(const AppleListboxRowPtr& row, const AppleListboxRowPtr& parent, int index);
    virtual void RemoveAllRows();

    // ---- visible rows and tree rows
    virtual AppleListboxRowPtr GetSelectedRow() const;
    virtual AppleListboxRowPtr GetChildAtRowNumber(int row) const;      // nil when none shows there
    virtual int GetChildRowNumber(const AppleListboxRowPtr& row) const; // -1 when not shown
    virtual void SelectRow(const AppleListboxRowPtr& row);              // nil or hidden: no row selected
    virtual void Expand(int row); // other numbers than 0 to ListCount-1 ignored
    virtual void Collapse(int row);
    // The nearest ancestor that is a category; nil when none stands below Root.
    virtual AppleListboxRowPtr GetRowCategory(const AppleListboxRowPtr& row) const;
    virtual void Rebuild();
    virtual QString Version() const { return "1.06"; }

protected:
    void Event_CollapseRow(int row) override;
    void Event_ExpandRow(int row) override;
    bool Event_CellBackgroundPaint(fw::Graphics& g, int row, int column) override;
    void Event_GotFocus() override;
    void Event_LostFocus() override;
    void Event_DoubleClick() override;
    bool Event_CellTextPaint(fw::Graphics& g, int row, int column, int x, int y) override;
    bool Event_DragRow(int row) override;
    void Event_CellTextChange(int row, int column) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseMove(int x, int y) override;
    bool Event_CellClick(int row, int column, int x, int y) override;
    bool Event_DragReorderRows(int newPosition, int parentRow) override;

private:
    // Adds the visible row of a tree row where the list box adds rows now, and opens it
    // when the tree row is an open folder (its subtree follows).
    void AddToHierarchy(const AppleListboxRowPtr& row);
    // Runs `visit` on the visible tree rows in display order with their numbers until it
    // answers True.
    void walk(const std::function<bool(const AppleListboxRowPtr& row, int number)>& visit) const;
    // AppendRowToChild and AddChildAtIndex: `insert` puts the row into the parent.
    void addUnder(const AppleListboxRowPtr& row, const AppleListboxRowPtr& parent,
                  const std::function<void()>& insert);
    // Sets MouseOverRow and, over a row, MouseX and MouseY from a point in the list.
    void trackPointer(int x, int y);

    // drawing
    void HighlightRowWithGradient(fw::Graphics& g);
    void DrawCategory(fw::Graphics& g, bool selected, const QString& text);
    void DrawRow(fw::Graphics& g, bool selected, const AppleListboxRowPtr& row);
    void DrawNewItems(const AppleListboxRowPtr& row, fw::Graphics& g, bool selected);
    void DrawGradient(fw::Graphics& g);
    void DrawEjectButton(fw::Graphics& g, bool selected, const AppleListboxRowPtr& row);
    void DrawLinkButton(fw::Graphics& g, bool selected, const AppleListboxRowPtr& row);
    void DrawUpdateButton(fw::Graphics& g, bool selected, const AppleListboxRowPtr& row);
    bool activeLook() const; // the window is active and the list enabled
    // How far a link or update button stands from the right end: 5, or left of the bubble
    // of the row's own count; -1 when it is not drawn.
    int buttonMargin(const AppleListboxRowPtr& row) const;

    // dragging
    bool DragCategory(int position);
    bool DragRow(int position, int parentRow);
    // Whether a drop onto `target` may go on: it exists and lies outside the dragged subtree.
    bool acceptsTarget(const AppleListboxRowPtr& target) const;
    void dropped(const AppleListboxRowPtr& copy, const AppleListboxRowPtr& newParent,
                 const AppleListboxRowPtr& formerParent);

    AppleListboxRowPtr mLastAddedRow;
    bool mHasFocus = false; // from focus gained to focus lost; chooses the selection colours
    int LastClickedRow = 0;
    bool JustExpanded = false;
    AppleListboxRowPtr mRowBeingDragged;
    int MouseX = 0; // pointer x in the text area of the row under it
    int MouseY = 0;
};
