#pragma once
// The folder of the work folder a batch prepares its photos in, each photo in a sub-folder
// of its own: no other batch, and no other photo of the batch, writes where the batch reads,
// whatever the photos' names and the thumbnail prefix. Shared by all that still need it
// (the pipeline, each preparation still writing there, a sender that reads the files after
// the pipeline is gone); the last of them to let go removes it with all it holds.
#include <QString>
#include <filesystem>
#include <memory>

namespace ModulePrepPhoto {

class BatchFolder {
public:
    // A new folder in the work folder `workFolder`, under a name no folder of this run had;
    // nil when none can be made there. The work folder itself is never made here.
    static std::shared_ptr<BatchFolder> Make(const QString& workFolder);
    ~BatchFolder();
    BatchFolder(const BatchFolder&) = delete;
    BatchFolder& operator=(const BatchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    QString NativePath() const;
    // The name of the sub-folder of the batch's photo at `index` (from 0).
    static QString PhotoFolder(int index);
    // `path` is the folder of a batch still held: emptying the work folder leaves it.
    static bool InUse(const std::filesystem::path& path);

private:
    explicit BatchFolder(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

} // namespace ModulePrepPhoto
