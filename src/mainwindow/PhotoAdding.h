#pragma once
// What adding a photo costs, done off the interface thread: each photo's grid thumbnail
// written and its metadata read on a pool of threads, the results handed back on the
// interface thread one by one in the order of the photos, so the grid fills from the top
// while the window keeps answering.
#include "framework/base/Dictionary.h"
#include "framework/base/FolderItem.h"
#include "framework/base/WorkQueue.h"
#include "mainwindow/MyFile_LBNode.h"

#include <functional>
#include <optional>
#include <vector>

class PhotoAdding {
public:
    // What a photo's adding made: its grid thumbnail file (nil when the photo could not
    // be made into one), its EXIF record (nil when it has none) and the size it opens at,
    // upright (empty when no reader can open it).
    struct Made {
        fw::FolderItemPtr thumbnail;
        fw::DictionaryPtr exif;
        QSize opened;
    };
    // Makes them for one photo file, on whatever thread calls it; touches no window.
    static Made Make(const fw::FolderItemPtr& photo, const fw::FolderItemPtr& workFolder);
    // The grid thumbnail alone: the photo fitted into 128 by 128, written as PNG bytes into
    // the work folder under "MINIA-" and the photo's name; nil when it cannot be.
    static fw::FolderItemPtr MakeGridThumbnail(const fw::FolderItem& photo, const fw::FolderItem& workFolder);

    using Arrived = std::function<void(const MyFile_LBNodePtr& photo, const Made& made, int done, int total)>;
    // Starts on the photos; `arrived` runs for each, in their order, `finished` after the
    // last. Nothing runs when Cancel comes first.
    void Start(std::vector<MyFile_LBNodePtr> photos, const fw::FolderItemPtr& workFolder, Arrived arrived,
               std::function<void()> finished);
    bool Running() const { return running_; }
    // Drops what has not been made and waits for what is being made; nothing more arrives.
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
};
