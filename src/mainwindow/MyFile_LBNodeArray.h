#pragma once
// The photo list: photos in the order they were added, photo indexes from 1.
#include "mainwindow/MyFile_LBNode.h"
#include "mainwindow/zjxq_LBNodeArray.h"

class MyFile_LBNodeArray : public zjxq_LBNodeArray {
public:
    // Only photo records join the list: nil or a node of another kind is refused, so
    // every element read below is a photo.
    void Append(const zjxq_LBNodePtr& node) override;
    void Insert(int position, const zjxq_LBNodePtr& node) override;

    int FindByName(const QString& name) const; // -1 when absent
    // GetNode and GetFolder take a photo index 1..Count(); any other index is a caller's
    // error and gives nil rather than reading outside the list.
    fw::FolderItemPtr GetFolder(int index) const;
    MyFile_LBNodePtr GetNode(int index) const;
    int FindIndex(const MyFile_LBNodePtr& record) const; // 0 when absent
    bool CellSelected(int index) const;
    void DeselectAll();
    int CompteSelect() const;
    void SelectAll();
    void RemoveSelect();

private:
    void setAllSelected(bool selected);
    MyFile_LBNode* photo(size_t i) const { return static_cast<MyFile_LBNode*>(nodes[i].get()); }
};
