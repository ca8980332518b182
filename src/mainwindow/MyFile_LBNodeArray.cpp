/*
 * Keeps a list in which each node added through Append or Insert has passed one type check, which
 * lets the reading methods cast without checking again. Indexes taken and returned here count from
 * 1, while positions in nodes count from 0. The selection is a flag in each photo record, so
 * counting, setting or removing it means scanning the list.
 */
#include "mainwindow/MyFile_LBNodeArray.h"

#include "framework/base/EventLoop.h"
#include "framework/base/Text.h"

#include <algorithm>

namespace {
bool isPhoto(const zjxq_LBNodePtr& node) {
    // The cast of a nil node is null too, so this one test refuses both cases.
    if (dynamic_cast<MyFile_LBNode*>(node.get())) return true;
    qWarning("photo list: a node that is not a photo record was refused");
    return false;
}
} // namespace

void MyFile_LBNodeArray::Append(const zjxq_LBNodePtr& node) {
    if (isPhoto(node)) zjxq_LBNodeArray::Append(node);
}

void MyFile_LBNodeArray::Insert(int position, const zjxq_LBNodePtr& node) {
    if (isPhoto(node)) zjxq_LBNodeArray::Insert(position, node);
}

int MyFile_LBNodeArray::FindByName(const QString& wanted) const {
    const size_t n = nodes.size();
    for (size_t k = 0; k < n; ++k) {
        fw::backgroundTask();
        // The first match wins: of two photos with equal names the earlier is found, and one at
        // nodes[2] gives 3.
        if (fw::Equals(nodes[k]->name, wanted)) return int(k) + 1;
    }
    return -1;
}

MyFile_LBNodePtr MyFile_LBNodeArray::GetNode(int index) const {
    if (index < 1 || index > Count()) {
        qWarning("photo list: no photo at index %d of %d", index, Count());
        return nullptr;
    }
    return std::static_pointer_cast<MyFile_LBNode>(nodes[index - 1]);
}

fw::FolderItemPtr MyFile_LBNodeArray::GetFolder(int index) const {
    auto node = GetNode(index);
    return node ? node->NodeFolder : nullptr;
}

int MyFile_LBNodeArray::FindIndex(const MyFile_LBNodePtr& record) const {
    // Compares pointers, not contents: another record of the same file does not match.
    auto it = std::find(nodes.begin(), nodes.end(), std::static_pointer_cast<zjxq_LBNode>(record));
    return it == nodes.end() ? 0 : int(it - nodes.begin()) + 1;
}

bool MyFile_LBNodeArray::CellSelected(int index) const {
    // Unlike GetNode, this takes an index out of range quietly as not selected, so the 0 of
    // FindIndex may be passed in.
    if (index <= 0 || index > Count()) return false;
    return photo(size_t(index - 1))->Selected;
}

void MyFile_LBNodeArray::DeselectAll() {
    setAllSelected(false);
}

void MyFile_LBNodeArray::SelectAll() {
    setAllSelected(true);
}

void MyFile_LBNodeArray::setAllSelected(bool selected) {
    const size_t n = nodes.size();
    for (size_t k = 0; k < n; ++k) {
        fw::backgroundTask();
        photo(k)->Selected = selected;
    }
}

int MyFile_LBNodeArray::CompteSelect() const {
    int count = 0;
    const size_t n = nodes.size();
    for (size_t k = 0; k < n; ++k) {
        fw::backgroundTask();
        if (photo(k)->Selected) ++count;
    }
    return count;
}

void MyFile_LBNodeArray::RemoveSelect() {
    // One selected photo at a time, each removal followed by a fresh scan from the start.
    for (bool removed = true; removed;) {
        removed = false;
        const size_t n = nodes.size();
        for (size_t k = 0; k < n; ++k) {
            fw::backgroundTask();
            if (photo(k)->Selected) {
                zjxq_LBNodeArray::Remove(nodes[k]);
                // The removal makes n and k out of date, hence the new scan. With two photos
                // selected there are three scans, the last finding none and ending the loop.
                removed = true;
                break;
            }
        }
    }
}
