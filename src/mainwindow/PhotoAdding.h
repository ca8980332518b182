#pragma once
// What adding a photo costs, done off the interface thread: each photo's grid thumbnail
// written and its metadata read on a pool of threads, the results handed back on the
// interface thread one by one in the order of the photos, so the grid fills from the top
// while the window keeps answering.
#include "framework/base/Dictionary.h"
#include "framework/base/FolderItem.h"
#include "framework/base/WorkQueue.h"
#include "framework/imaging/Picture.h"
#include "mainwindow/MyFile_LBNode.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PhotoAdding {
public:
    // What a photo's adding made: what its header tells (read once, then carried to the
    // thumbnail's making), its grid thumbnail file (nil when the photo could not be made
    // into one), its EXIF record (nil when it has none), and whether its picture decoded.
    struct Made {
        fw::Picture::Probe probe;
        fw::FolderItemPtr thumbnail;
        fw::DictionaryPtr exif;
        bool decoded = false;
        // A file no reader shows: not a picture of a format read here, or one whose
        // content does not decode. One too large to be decoded is still a photo.
        bool Refused() const { return probe.size.isEmpty() || (!probe.tooLarge && !decoded); }
    };
    // Makes them for one photo file, on whatever thread calls it; touches no window. Once
    // `cancelled` is set, nothing more is written into the work folder.
    static Made Make(const fw::FolderItemPtr& photo, const fw::FolderItemPtr& workFolder,
                     const std::atomic<bool>& cancelled);

    using Arrived = std::function<void(const MyFile_LBNodePtr& photo, const Made& made, int done, int total)>;
    // Starts on the photos; `arrived` runs for each, in their order, `finished` after the
    // last. Nothing runs when Cancel comes first.
    void Start(std::vector<MyFile_LBNodePtr> photos, const fw::FolderItemPtr& workFolder, Arrived arrived,
               std::function<void()> finished);
    bool Running() const { return running_; }
    // Drops what has not been made; what is being made ends apart, unwritten, and is not
    // waited for. Nothing more arrives.
    void Cancel();

private:
    void handBack();
    fw::WorkQueue queue_;
    std::vector<MyFile_LBNodePtr> photos_;
    std::vector<std::optional<Made>> made_; // by position, until handed back
    size_t next_ = 0;                       // the first photo not handed back
    Arrived arrived_;
    std::function<void()> finished_;
    bool running_ = false;
    std::shared_ptr<std::atomic<bool>> cancelled_; // the flag of the adding under way
};
