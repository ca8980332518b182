#pragma once
// The hierarchical list box that shows a tree of site tree nodes, one row per visible
// node: the nodes below the invisible top folder `root`, depth first, entering a folder
// only when it is expanded. The rows hold nothing but each node's name: the node of a
// row, and the row of a node, are found by walking the tree in the order of the rows.
// The expanded state lives twice, in the rows and in the folder nodes; the expand and
// collapse handlers keep them equal, and every change of the tree brings the rows up to
// date at once.
//
// The list overrides the framework list box's hooks for Open, Change, CellLostFocus,
// CellClick, MouseMove, MouseEnter, MouseExit, ExpandRow and CollapseRow. It raises the
// Open, Change and CellLostFocus slots for its owner; the other six it keeps to itself, so
// an owner that binds them (on the list or through a fw::ListBox*) leaves the tree intact.
// Problems go to ErrMsg: -1 the node is already in the tree, -2 the target is not a
// folder; the list never shows a message.
#include "framework/ListBox.h"
#include "framework/base/Timer.h"
#include "sites/xq_LBNode.h"

class xq_ListBox;

// Ends a drag-reorder when the button is up and scrolls the list while the pointer is
// held above or below it: every 100 milliseconds while a row is pressed.
class xq_LBDragTimer : public fw::Timer {
public:
    explicit xq_LBDragTimer(xq_ListBox* list); // period 100 ms, switched off
    void Event_Action() override;

protected:
    xq_ListBox* mylistbox;
};

class xq_ListBox : public fw::ListBox {
public:
    xq_ListBox();
    ~xq_ListBox() override;

    // ---- events of its own for the owner (raised only when it handles them); the owner
    // binds the base's Open, Change and CellLostFocus as well
    std::function<void(const QString& text)> DebugMsg; // declared, never raised
    std::function<void(int code)> ErrMsg;

    // ---- handlers of the framework list box's events
    bool Event_CellClick(int row, int column, int x, int y) override;
    void Event_MouseMove(int x, int y) override;
    void Event_MouseExit() override;
    void Event_MouseEnter() override;
    void Event_CollapseRow(int row) override;
    void Event_ExpandRow(int row) override;
    void Event_Open() override;
    void Event_Change() override;
    void Event_CellLostFocus(int row, int column) override;

    // ---- tree and rows
    virtual void SetRoot(const xq_LBNodePtr& node);
    virtual void Rebuild(bool redraw);
    virtual void ExpandAll();
    virtual xq_LBNodePtr GetSelectedNode() const;
    virtual xq_LBNodePtr GetNodeAtRow(int row) const;
    virtual int GetNodeRow(const xq_LBNodePtr& node) const;
    virtual void AddSampleData();
    virtual void CellReleased();

    // ---- adding, inserting, removing, finding and selecting
    virtual void Append(const xq_LBNodePtr& node);
    virtual void Append(const QString& name, bool folder);
    virtual void AddChildToSelection(const xq_LBNodePtr& node);
    virtual void AddChildToSelection(const QString& name, bool folder);
    virtual void InsertAfterSelection(const xq_LBNodePtr& node);
    virtual void InsertAfterSelection(const QString& name, bool folder);
    virtual void InsertBeforeSelection(const xq_LBNodePtr& node);
    virtual void InsertBeforeSelection(const QString& name, bool folder);
    virtual void RemoveSelected();
    virtual void InsertAfterLastAdded(const xq_LBNodePtr& node);
    virtual void InsertAfterLastAdded(const QString& name, bool folder);
    virtual void InsertBeforeLastAdded(const xq_LBNodePtr& node);
    virtual void InsertBeforeLastAdded(const QString& name, bool folder);
    virtual void AddChildToLastAdded(const xq_LBNodePtr& node);
    virtual void AddChildToLastAdded(const QString& name, bool folder);
    virtual void RemoveAllNodes();
    virtual void RemoveLastAddedNode();
    virtual void Insert(int row, const xq_LBNodePtr& node, int depth);
    virtual void Insert(int row, const QString& name, int depth, bool folder);
    virtual xq_LBNodePtr GetLastAddedNode() const { return lastAddedNode; }
    virtual void InsertAfter(const xq_LBNodePtr& existing, const xq_LBNodePtr& node);
    virtual void InsertBefore(const xq_LBNodePtr& existing, const xq_LBNodePtr& node);
    virtual void InsertAfter(const xq_LBNodePtr& existing, const QString& name, bool folder);
    virtual void InsertBefore(const xq_LBNodePtr& existing, const QString& name, bool folder);
    virtual int RowDepth(int row) const;
    virtual xq_LBNodePtr ParentOf(const xq_LBNodePtr& node) const { return root->ParentOf(node); }
    virtual void AddChildToNode(const xq_LBNodePtr& parent, const xq_LBNodePtr& node);
    virtual void AddChildToNode(const xq_LBNodePtr& parent, const QString& name, bool folder);
    virtual void SelectNode(const xq_LBNodePtr& node);
    virtual xq_LBNodePtr GetRoot() const { return root; }
    virtual void CollapseAll();
    virtual xq_LBNodePtr FindByNameNode(const QString& name) const;

    // ---- drag-reorder
    virtual void SetDragReorderOption(bool on) { doCustomDragReorder = on; }
    virtual bool GetDragReorderOption() const { return doCustomDragReorder; }
    virtual bool IsMouseInside() const { return mouseInside; }
    virtual void DoCellDrag(int x, int y);
    virtual bool PrepareDragMove(int row);
    virtual void FinalizeDragMove(int row, bool expanded);

    // The drag state, for the drag timer and for tests.
    int CellMouseMode() const { return cellMouseMode; }
    xq_LBDragTimer* DragTimer() const { return dTimer.get(); }

protected:
    virtual void AddToHierarchy(const xq_LBNodePtr& node);
    virtual void AddToHierarchy(const QString& name);
    virtual void FixExpandedStates();
    virtual void SetRowHeight();

    xq_LBNodePtr root;
    int lastMouseX = 0;
    int lastMouseY = 0;
    int cellMouseMode = 0; // 0 no row pressed, 1 a row pressed, 2 a row dragged
    int mouseDownRow = 0;
    xq_LBNodePtr lastAddedNode;
    std::unique_ptr<xq_LBNodeArray> tempExpanded;
    bool doCustomDragReorder = false;
    xq_LBNodePtr draggingNode;
    std::unique_ptr<xq_LBDragTimer> dTimer;
    bool mouseInside = false;

private:
    // Whether a node may be added: not nil and not in the tree yet (-1 reported).
    bool acceptsNew(const xq_LBNodePtr& node);
    // Shows a node that went into the tree at the top level as a row of its own.
    void showTopLevel(const xq_LBNodePtr& node);
    // Lays out again the rows below a folder whose row is shown and expanded.
    void refreshFolder(const xq_LBNodePtr& folder);
    void raiseError(int code);
    void added(const xq_LBNodePtr& node, const xq_LBNodePtr& selected);

    xq_LBNodePtr savedNode;
};
