#include "preparation/PhotoPipeline.h"

#include <QEventLoop>

namespace ModulePrepPhoto {

namespace {

// The loop waiting for a photo ends with this code when the photo may be there; any other
// code (the program quitting ends every loop) stops the wait.
constexpr int kLookAgain = 1;

// The settings with the batch's folder in place of the work folder; none (no photo can be
// prepared) without one.
PreparationSettings preparingInto(PreparationSettings settings, const std::shared_ptr<BatchFolder>& folder) {
    settings.workFolder = folder ? folder->NativePath() : QString();
    return settings;
}

} // namespace

PhotoPipeline::PhotoPipeline(std::vector<Photo> photos, PreparationSettings settings)
    : photos_(std::move(photos)), folder_(BatchFolder::Make(settings.workFolder)),
      settings_(std::make_shared<const PreparationSettings>(preparingInto(std::move(settings), folder_))),
      ready_(photos_.size()),
      // As many at once as the queue has threads: the others stay cancellable.
      limit_(fw::WorkPool::Threads()) {
    startMore();
}

PhotoPipeline::~PhotoPipeline() {
    Cancel();
}

void PhotoPipeline::startMore() {
    while (!cancelled_ && running_ < limit_ && started_ < Count()) {
        const int index = started_++;
        ++running_;
        const Photo photo = photos_[size_t(index)];
        const QString subFolder = BatchFolder::PhotoFolder(index);
        std::shared_ptr<const PreparationSettings> settings = settings_;
        // The folder stays while the preparation writes into it, also once the pipeline
        // is released.
        queue_.Run<PreparedPhoto>(
            [photo, subFolder, settings, folder = folder_]() mutable {
                PreparedPhoto prepared = photo.file.empty()
                                             ? PreparePhoto(photo.path, photo.name, *settings, subFolder)
                                             : PreparePhoto(photo.file, photo.name, *settings, subFolder);
                folder.reset();
                return prepared;
            },
            [this, index](PreparedPhoto prepared) { finished(index, std::move(prepared)); });
    }
}

void PhotoPipeline::finished(int index, PreparedPhoto photo) {
    --running_;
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
    // What is being prepared stops between its steps; its folder goes once it has.
    queue_.Cancel();
    if (waiting_) waiting_->exit(kLookAgain);
}

} // namespace ModulePrepPhoto
