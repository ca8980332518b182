#pragma once
// The photos of a batch prepared on the work queue, several at once, and taken back in the
// batch's order: the transfer of the first photo can start as soon as it is prepared while
// the next ones are being prepared. Waiting for a photo runs the event loop, user input
// included, so the windows answer during the whole batch. The files go into a folder of
// the batch's own in the work folder, each photo's into a sub-folder of it.
#include "framework/base/WorkQueue.h"
#include "preparation/BatchFolder.h"
#include "preparation/ModulePrepPhoto_Traite.h"
#include "preparation/PreparationSettings.h"

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class QEventLoop;

namespace ModulePrepPhoto {

class PhotoPipeline {
public:
    struct Photo {
        QString path; // the photo file
        QString name; // the name it is published under
        // The photo file as the file system names it, when given: a name that is not
        // UTF-8 only survives as these bytes.
        std::filesystem::path file = {};
    };

    // Starts preparing the first photos with `settings`, taken on the interface thread.
    PhotoPipeline(std::vector<Photo> photos, PreparationSettings settings);
    // Cancels (see Cancel) and waits for nothing: the preparations that still run stop on
    // their threads, writing into the pipeline's folder only, which goes after them when
    // nothing else holds it.
    ~PhotoPipeline();
    PhotoPipeline(const PhotoPipeline&) = delete;
    PhotoPipeline& operator=(const PhotoPipeline&) = delete;

    int Count() const { return int(photos_.size()); }
    // The folder the photos are prepared in (nil when none could be made): it goes once its
    // last holder lets go, so a sender that reads the files after the pipeline is gone holds
    // it until then.
    std::shared_ptr<BatchFolder> Folder() const { return folder_; }

    // The photo at `index` (from 0, each taken once, in order) once it is prepared, the
    // event loop running meanwhile. Nothing once the pipeline is cancelled, also when that
    // happens while waiting, or when the program is quitting.
    std::optional<PreparedPhoto> Take(int index);

    // The photos not started yet never are, and nothing more is handed back. Returns at once:
    // the preparations that run stop between their steps on their threads.
    void Cancel();
    bool Cancelled() const { return cancelled_; }

private:
    void startMore();
    void finished(int index, PreparedPhoto photo);

    std::vector<Photo> photos_;
    std::shared_ptr<BatchFolder> folder_;
    std::shared_ptr<const PreparationSettings> settings_; // preparing into folder_
    std::vector<std::optional<PreparedPhoto>> ready_;
    fw::WorkQueue queue_;
    int started_ = 0, running_ = 0;
    int limit_;
    bool cancelled_ = false;
    QEventLoop* waiting_ = nullptr;
};

} // namespace ModulePrepPhoto
