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

private:
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

} // namespace fw
