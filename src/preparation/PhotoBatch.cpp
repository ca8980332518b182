/*
 * Ties a batch's photos to their preparation and their sender. The constructor settles the sender,
 * then starts the pipeline on the photo files; Send later passes a prepared photo's files on under
 * the name kept at the same index.
 */
#include "preparation/PhotoBatch.h"

namespace ModulePrepPhoto {

namespace {

// The photo files, to be prepared.
std::vector<PhotoPipeline::Photo> filesOf(const std::vector<PhotoBatch::Photo>& photos) {
    std::vector<PhotoPipeline::Photo> files;
    files.reserve(photos.size());
    for (const PhotoBatch::Photo& photo : photos)
        files.push_back(photo.file);
    // Same order and count as the batch's photos, so one index serves both lists.
    return files;
}

// The sender of the batch `window` runs: the window, or the watcher a test stands before it.
std::shared_ptr<PhotoSender> senderOfBatch(const std::shared_ptr<PhotoSender>& window) {
    const auto& watcher = PrepWindows().BatchSender;
    return watcher ? watcher(window) : window;
}

} // namespace

// The pipeline reads photos_ and choices_ after they are moved into place, so both must stay
// declared before pipeline_.
PhotoBatch::PhotoBatch(const std::shared_ptr<PhotoSender>& window, std::vector<Photo> photos,
                       BatchChoices choices)
    : choices_(std::move(choices)), sender_(senderOfBatch(window)), photos_(std::move(photos)),
      pipeline_(filesOf(photos_), choices_.preparation) {}

void PhotoBatch::Send(int index, const PreparedPhoto& prepared, const QString& tagIds, const QString& comment,
                      const QString& author, const QString& date) {
    if (!sender_ || index < 0 || index >= Count()) return;
    const PreparedFiles& files = prepared.files;
    sender_->SendPhoto(files.highResolution, files.webPhoto, files.thumbnail, At(index).file.name, tagIds,
                       comment, author, date, files.highResolutionSum);
}

} // namespace ModulePrepPhoto
