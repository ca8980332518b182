#pragma once
// One running copy of the program per user: a lock file held for as long as the object
// lives. A lock left behind by a copy that ended without releasing it (a crash) is
// taken over; a lock of a copy that still runs is not.
#include "framework/base/FolderItem.h"

#include <memory>

class QLockFile;

namespace fw {

class RunLock {
public:
    explicit RunLock(const FolderItem& file);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    // True when this copy holds the lock.
    bool Held() const { return held_; }
    // True when another copy that still runs holds it. Neither held nor held by another:
    // the lock could not be had at all (a folder that cannot be written, a full disk).
    bool HeldByAnother() const { return heldByAnother_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
    bool heldByAnother_ = false;
};

} // namespace fw
