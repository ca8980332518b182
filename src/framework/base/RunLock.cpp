#include "framework/base/RunLock.h"

#include <QLockFile>

namespace fw {

RunLock::RunLock(const FolderItem& file) : lock_(std::make_unique<QLockFile>(file.NativePath())) {
    // Only a lock whose copy is gone counts as stale, however long the other copy runs.
    lock_->setStaleLockTime(0);
    held_ = lock_->tryLock(0);
}

RunLock::~RunLock() = default; // QLockFile releases a lock it holds

} // namespace fw
