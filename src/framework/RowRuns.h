#pragma once
// A set of row numbers kept as runs of consecutive rows: adding, removing and finding a
// row cost the logarithm of the runs, whatever the number of rows in them, and the run
// that holds a row is at hand. The list box keeps its selection so.
#include <map>
#include <utility>

namespace fw {

class RowRuns {
public:
    // False when the row was there already (Insert) or was not (Erase).
    bool Insert(int row);
    bool Erase(int row);
    bool Contains(int row) const;
    // The first and last row of the run holding `row`; {row, row - 1} when it holds none.
    std::pair<int, int> RunOf(int row) const;
    bool Empty() const { return runs_.empty(); }
    int Size() const { return size_; }
    int First() const { return runs_.empty() ? -1 : runs_.begin()->first; }
    void Clear() {
        runs_.clear();
        size_ = 0;
    }
    // Each run, in order, as its first and last row.
    template <class F> void ForEachRun(F&& f) const {
        for (const auto& [first, last] : runs_)
            f(first, last);
    }
    bool operator==(const RowRuns& other) const { return runs_ == other.runs_; }

private:
    // The run holding `row`, or end().
    std::map<int, int>::const_iterator find(int row) const;
    std::map<int, int> runs_; // first row -> last row
    int size_ = 0;
};

} // namespace fw
