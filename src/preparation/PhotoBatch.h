#pragma once
// The batch of a transfer window from its start: what it was asked (BatchChoices), the
// photos it was asked to send, the sender every photo goes to, and their preparation on the
// work queue. It is the one road of a photo to a site: prepared with the batch's choices,
// then handed to the batch's sender, whatever site is chosen, whatever transfer window opens
// and whatever the main window does meanwhile. On the interface thread.
#include "preparation/BatchChoices.h"
#include "preparation/ModulePrepPhoto_Windows.h"
#include "preparation/PhotoPipeline.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace ModulePrepPhoto {

class PhotoBatch {
public:
    // A photo as the batch was asked to send it; later changes to its record change
    // nothing for the batch.
    struct Photo {
        PhotoPipeline::Photo file; // the photo file and the name it is published under
        QString shown;             // the name the batch's messages give it
        QString comment, author;
        QString date; // as the record holds it: DD/MM/YYYY, or empty
    };

    // Starts preparing `photos` with `choices` for the batch that `window` runs: every photo
    // goes to the sender of that batch (the window itself, unless a test watches it).
    PhotoBatch(const std::shared_ptr<PhotoSender>& window, std::vector<Photo> photos, BatchChoices choices);

    const BatchChoices& Choices() const { return choices_; }
    int Count() const { return int(photos_.size()); }
    const Photo& At(int index) const { return photos_.at(size_t(index)); }
    // Where the photos are prepared; see PhotoPipeline::Folder.
    std::shared_ptr<BatchFolder> Folder() const { return pipeline_.Folder(); }

    // The photo at `index` once it is prepared, the event loop running meanwhile; nothing
    // once the batch is cancelled (see PhotoPipeline::Take).
    std::optional<PreparedPhoto> Take(int index) { return pipeline_.Take(index); }
    // The photos still to be prepared are not; see PhotoPipeline::Cancel.
    void Cancel() { pipeline_.Cancel(); }

    // Hands photo `index`, prepared, to the batch's sender under its name, with the texts
    // its site publishes (none by FTP): the tag ids, its comment and author, and its date
    // as the site writes it.
    void Send(int index, const PreparedPhoto& prepared, const QString& tagIds = {},
              const QString& comment = {}, const QString& author = {}, const QString& date = {});

private:
    BatchChoices choices_;
    std::shared_ptr<PhotoSender> sender_;
    std::vector<Photo> photos_;
    PhotoPipeline pipeline_;
};

} // namespace ModulePrepPhoto
