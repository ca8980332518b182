#include "mainwindow/SelectedPhotos.h"

#include "framework/base/Text.h"
#include "mainwindow/MyFile_LBNodeArray.h"

std::vector<ModulePrepPhoto::PhotoBatch::Photo> SelectedPhotos(const MyFile_LBNodeArray& photos) {
    std::vector<ModulePrepPhoto::PhotoBatch::Photo> selected;
    for (int i = 1; i <= photos.Count(); ++i) {
        const MyFile_LBNodePtr node = photos.CellSelected(i) ? photos.GetNode(i) : nullptr;
        if (!node) continue;
        const fw::FolderItemPtr& file = node->NodeFolder;
        // The file as the file system names it too: a name that is not UTF-8 only survives
        // as these bytes.
        selected.push_back({{file ? file->NativePath() : QString(), node->NewName,
                             file ? file->Path() : std::filesystem::path()},
                            file ? file->Name() : fw::Trim(node->NewName),
                            node->NewComment,
                            node->NewAuthor,
                            node->NewDate});
    }
    return selected;
}
