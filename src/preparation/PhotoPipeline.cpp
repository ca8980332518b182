#include "preparation/PhotoPipeline.h"

#include "preparation/ModulePrepPhoto_FileNames.h"

#include <QEventLoop>
#include <QHash>
#include <QTimer>

namespace ModulePrepPhoto {

namespace {

// The loop waiting for a photo ends with this code when the photo may be there; any other
// code (the program quitting ends every loop) stops the wait.
constexpr int kLookAgain = 1;

// Where each photo's files go: the work folder itself for the first photo of a name, a
// sub-folder of its own for each later photo of that name, so that photos prepared at once
// never write the same files and each is sent with its own bytes.
std::vector<QString> subFoldersOf(const std::vector<PhotoPipeline::Photo>& photos) {
    std::vector<QString> folders;
    QHash<QString, int> seen;
    for (const PhotoPipeline::Photo& photo : photos) {
        const int times = ++seen[SafeFileName(BaseName(photo.name)).toCaseFolded()];
        folders.push_back(times == 1 ? QString() : QStringLiteral("repeat-%1").arg(times));
    }
    return folders;
}

} // namespace

PhotoPipeline::PhotoPipeline(std::vector<Photo> photos, PreparationSettings settings)
    : photos_(std::move(photos)), subFolders_(subFoldersOf(photos_)),
      settings_(std::make_shared<const PreparationSettings>(std::move(settings))), ready_(photos_.size()),
      // As many at once as the queue has threads: the others stay cancellable.
      limit_(std::max(1, fw::WorkPool::Cores() - 1)) {
    startMore();
}

PhotoPipeline::~PhotoPipeline() {
    cancelled_ = true;
    if (waiting_) waiting_->exit(kLookAgain);
}

void PhotoPipeline::startMore() {
    while (!cancelled_ && running_ < limit_ && started_ < Count()) {
        const int index = started_++;
        ++running_;
        const Photo photo = photos_[size_t(index)];
        const QString subFolder = subFolders_[size_t(index)];
        std::shared_ptr<const PreparationSettings> settings = settings_;
        queue_.Run<PreparedPhoto>(
            [photo, subFolder, settings] {
                return photo.file.empty() ? PreparePhoto(photo.path, photo.name, *settings, subFolder)
                                          : PreparePhoto(photo.file, photo.name, *settings, subFolder);
            },
            [this, index](PreparedPhoto prepared) { finished(index, std::move(prepared)); });
    }
}

void PhotoPipeline::finished(int index, PreparedPhoto photo) {
    --running_;
    if (released_) {
        if (running_ == 0) QTimer::singleShot(0, [self = released_.release()] { delete self; });
        return;
    }
    ready_[size_t(index)] = std::move(photo);
    startMore();
    if (waiting_) waiting_->exit(kLookAgain);
}

std::optional<PreparedPhoto> PhotoPipeline::Take(int index) {
    if (index < 0 || index >= Count()) return std::nullopt;
    while (!cancelled_ && !ready_[size_t(index)]) {
        QEventLoop loop;
        waiting_ = &loop;
        const int code = loop.exec();
        waiting_ = nullptr;
        if (code != kLookAgain) Cancel();
    }
    if (cancelled_) return std::nullopt;
    std::optional<PreparedPhoto> photo = std::move(ready_[size_t(index)]);
    ready_[size_t(index)].reset();
    return photo;
}

void PhotoPipeline::Cancel() {
    cancelled_ = true;
    if (waiting_) waiting_->exit(kLookAgain);
}

void PhotoPipeline::Release(std::unique_ptr<PhotoPipeline> pipeline) {
    if (!pipeline) return;
    pipeline->Cancel();
    if (pipeline->running_ == 0) return; // deleted here
    PhotoPipeline* self = pipeline.get();
    self->released_ = std::move(pipeline);
}

} // namespace ModulePrepPhoto
