#pragma once
// One photo sent as the batch of a transfer window sends it: what the batch is asked read
// now, the photo prepared on the work queue with it and handed to the batch's sender (the
// one given, unless a test watches it). The prepared files go with the batch: they are
// there as long as it is kept.
#include "preparation/PhotoBatch.h"

#include <QString>
#include <memory>
#include <optional>

struct BatchOfOne {
    std::unique_ptr<ModulePrepPhoto::PhotoBatch> batch;
    // The photo as it was prepared; nothing when the batch gave it up.
    std::optional<ModulePrepPhoto::PreparedPhoto> prepared;

    // The folder the photo's files were prepared in.
    QString Folder() const {
        const auto folder = batch ? batch->Folder() : nullptr;
        return folder ? folder->NativePath() + "/" + ModulePrepPhoto::BatchFolder::PhotoFolder(0) : QString();
    }
};

// Sends the photo under `name` with the texts its site publishes; a photo whose files could
// not all be made is not handed on.
inline BatchOfOne SendAsABatch(const std::shared_ptr<ModulePrepPhoto::PhotoSender>& sender,
                               const fw::FolderItemPtr& photo, const QString& name,
                               const QString& tagIds = {}, const QString& comment = {},
                               const QString& author = {}, const QString& date = {}) {
    ModulePrepPhoto::PhotoBatch::Photo one;
    one.file = {photo ? photo->NativePath() : QString(), name,
                photo ? photo->Path() : std::filesystem::path()};
    BatchOfOne sent;
    sent.batch = std::make_unique<ModulePrepPhoto::PhotoBatch>(sender, std::vector{one},
                                                               ModulePrepPhoto::BatchChoices::Read());
    sent.prepared = sent.batch->Take(0);
    if (sent.prepared && sent.prepared->ready)
        sent.batch->Send(0, *sent.prepared, tagIds, comment, author, date);
    return sent;
}
