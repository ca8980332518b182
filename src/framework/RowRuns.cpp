/*
 * Keeps row numbers as disjoint runs in an ordered map, merging on insert and splitting on erase
 * so that no two runs ever touch; equality relies on that.
 */
#include "framework/RowRuns.h"

namespace fw {

std::map<int, int>::const_iterator RowRuns::find(int row) const {
    // Only the last run starting at or before the row can hold it.
    auto it = runs_.upper_bound(row);
    if (it == runs_.begin()) return runs_.end();
    --it;
    return it->second >= row ? it : runs_.end();
}

bool RowRuns::Contains(int row) const {
    return find(row) != runs_.end();
}

std::pair<int, int> RowRuns::RunOf(int row) const {
    const auto it = find(row);
    return it == runs_.end() ? std::pair{row, row - 1} : std::pair{it->first, it->second};
}

bool RowRuns::Insert(int row) {
    if (Contains(row)) return false;
    ++size_;
    int first = row, last = row;
    // Joins the run that ends just before it and the one that starts just after it.
    auto after = runs_.find(row + 1);
    // With 3-4 and 6-8 stored, inserting 5 drops 6-8, keeps 8 as last, then stretches 3-4 to 3-8.
    if (after != runs_.end()) {
        last = after->second;
        runs_.erase(after);
    }
    auto before = runs_.upper_bound(row);
    if (before != runs_.begin() && std::prev(before)->second == row - 1) {
        std::prev(before)->second = last;
        return true;
    }
    runs_.emplace(first, last);
    return true;
}

bool RowRuns::Erase(int row) {
    const auto found = find(row);
    if (found == runs_.end()) return false;
    --size_;
    // Copied first, as erasing the run invalidates the iterator.
    const int first = found->first, last = found->second;
    runs_.erase(found);
    if (first < row) runs_.emplace(first, row - 1);
    if (row < last) runs_.emplace(row + 1, last);
    return true;
}

} // namespace fw
