#include "preparation/BatchFolder.h"

#include "framework/base/FolderItem.h"
#include "preparation/ModulePrepPhoto.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

namespace ModulePrepPhoto {

namespace {
// Folders an earlier run left behind under the next names are passed over, up to this many.
constexpr int kTries = 1000;

// The folders of the batches held now. The last holder of one may let go on a work thread.
struct Held {
    std::mutex mutex;
    std::set<std::filesystem::path> paths;
};
Held& held() {
    static Held h;
    return h;
}
} // namespace

std::shared_ptr<BatchFolder> BatchFolder::Make(const QString& workFolder) {
    if (workFolder.isEmpty()) return nullptr;
    static std::atomic<int> made{0};
    const std::filesystem::path work(workFolder.toStdString());
    for (int i = 0; i < kTries; ++i) {
        // Never a name of the photos' files (theirs hold ".jpg") or grid thumbnails ("MINIA-").
        std::filesystem::path path = work / ("lot-" + std::to_string(++made));
        std::error_code ec;
        if (std::filesystem::create_directory(path, ec)) {
            {
                const std::lock_guard lock(held().mutex);
                held().paths.insert(path.lexically_normal());
            }
            return std::shared_ptr<BatchFolder>(new BatchFolder(std::move(path)));
        }
        // Taken already; any other failure (no work folder) is the same for every name.
        if (ec && ec != std::errc::file_exists) return nullptr;
    }
    return nullptr;
}

BatchFolder::~BatchFolder() {
    RemoveTree(path_);
    const std::lock_guard lock(held().mutex);
    held().paths.erase(path_.lexically_normal());
}

bool BatchFolder::InUse(const std::filesystem::path& path) {
    const std::lock_guard lock(held().mutex);
    return held().paths.count(path.lexically_normal()) > 0;
}

QString BatchFolder::NativePath() const {
    return fw::FolderItem(path_).NativePath();
}

QString BatchFolder::PhotoFolder(int index) {
    return QString::number(index + 1);
}

} // namespace ModulePrepPhoto
