#pragma once
// The folder-listing plug-in: a folder's entries read once, with each entry's name,
// whether it is a folder and whether it is visible, counted from 0 in the order of their
// names. Entries are made into file references only when asked for. A missing folder, or
// a file, lists nothing.
//
// Its icon functions give a file's icon from the desktop's icon provider, as a picture
// and as a mask picture (white where the icon is transparent), or nil when the desktop
// has none.
#include "framework/base/FolderItem.h"
#include "framework/imaging/Picture.h"

#include <QString>
#include <memory>
#include <vector>

class FileListMBS;
using FileListMBSPtr = std::shared_ptr<FileListMBS>;

class FileListMBS {
public:
    explicit FileListMBS(const fw::FolderItemPtr& folder);
    // The listing of the entry at `index` of `parent`: nothing when it is no folder.
    FileListMBS(const FileListMBS& parent, int index);

    fw::FolderItemPtr Folder() const { return folder_; } // nil for a listing of nothing
    int Count() const { return int(entries_.size()); }
    QString Name(int index) const;
    bool Directory(int index) const; // a folder, or a link to one
    bool Visible(int index) const;   // not a dot-file
    fw::FolderItemPtr Item(int index) const;

private:
    struct Entry {
        QString name;
        bool directory;
    };
    bool valid(int index) const { return index >= 0 && index < Count(); }
    void read();

    fw::FolderItemPtr folder_;
    std::vector<Entry> entries_;
};

// `width` is the icon's side in pixels; `flags` is kept for the plug-in's signature and
// changes nothing.
fw::PicturePtr IconImageMBS(const fw::FolderItem& file, int width, int flags);
fw::PicturePtr IconMaskMBS(const fw::FolderItem& file, int width, int flags);
