#include "framework/base/RunLock.h"

#include <QLockFile>
#include <cerrno>
#include <csignal>

namespace fw {

namespace {
// A lock left by a copy that is gone stays where it cannot be removed (a folder made
// read-only since): the lock is refused, but no other copy runs.
bool ownerRuns(const QLockFile& lock) {
    qint64 pid = 0;
    QString host, app;
    if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0) return true;
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}
} // namespace

RunLock::RunLock(const FolderItem& file) : lock_(std::make_unique<QLockFile>(file.NativePath())) {
    // Only a lock whose copy is gone counts as stale, however long the other copy runs.
    lock_->setStaleLockTime(0);
    held_ = lock_->tryLock(0);
    heldByAnother_ = !held_ && lock_->error() == QLockFile::LockFailedError && ownerRuns(*lock_);
}

RunLock::~RunLock() = default; // QLockFile releases a lock it holds

} // namespace fw
