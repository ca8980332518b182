/*
 * Lists the mounted volumes as root folders, taken from a replaceable source. VolumeCount and
 * Volume each ask the source afresh, so with the system's source an index may mean another volume
 * once something is mounted or unmounted.
 */
#include "framework/base/Volumes.h"

#include <QDir>
#include <QSet>
#include <QStorageInfo>

namespace fw {

namespace {
// File systems that hold no user's files, whatever Qt lets through; squashfs holds the
// read-only images of installed packages (snaps), one mount each.
bool pseudoFileSystem(const QByteArray& type) {
    static const QSet<QByteArray> pseudo = {
        "proc",     "sysfs",       "tmpfs",    "devtmpfs",  "devpts", "cgroup",     "cgroup2", "securityfs",
        "debugfs",  "tracefs",     "mqueue",   "hugetlbfs", "pstore", "bpf",        "autofs",  "fusectl",
        "configfs", "binfmt_misc", "efivarfs", "ramfs",     "nsfs",   "rpc_pipefs", "squashfs"};
    return pseudo.contains(type);
}

class SystemVolumes : public VolumeSource {
public:
    std::vector<FolderItemPtr> Mounted() const override {
        std::vector<FolderItemPtr> out;
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
            if (!volume.isValid() || !volume.isReady() || pseudoFileSystem(volume.fileSystemType())) continue;
            auto root = FolderItem::FromPath(volume.rootPath());
            if (!root || !root->Directory()) continue; // a single file mounted over another
            // The label comes first, then the folder's own name, then the whole path, so that an
            // unlabelled volume still has something to show.
            QString name = volume.name();
            if (name.isEmpty()) name = root->Name();
            if (name.isEmpty()) name = QDir::toNativeSeparators(volume.rootPath()); // the root "/"
            root->SetName(name);
            out.push_back(root);
        }
        return out;
    }
};

std::shared_ptr<VolumeSource>& source() {
    static std::shared_ptr<VolumeSource> s;
    return s;
}

std::vector<FolderItemPtr> volumes() {
    // The system's source is made on demand, so SetVolumeSource only has to store nil to bring it
    // back.
    if (!source()) source() = std::make_shared<SystemVolumes>();
    return source()->Mounted();
}
} // namespace

int VolumeCount() {
    return int(volumes().size());
}

FolderItemPtr Volume(int index) {
    const auto all = volumes();
    // The list is newer than any count the caller took before, so an index that was valid then can
    // be past the end now and gives nil.
    if (index < 0 || index >= int(all.size())) return nullptr;
    return all[size_t(index)];
}

void SetVolumeSource(std::shared_ptr<VolumeSource> given) {
    source() = std::move(given);
}

} // namespace fw
