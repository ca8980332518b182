#include "mainwindow/PhotoAdding.h"

#include "framework/base/Picture.h"
#include "metadata/IPTCpicture.h"
#include "plugins/GMImageMBS.h"

#include <algorithm>

namespace {
constexpr int kSide = 128;

// The size a picture fitted into the box takes, rounded as the image library rounds it;
// a picture that already fits keeps its size (the library makes it grow afterwards).
QSize fittedInBox(const QSize& full) {
    if (full.width() <= kSide && full.height() <= kSide) return full;
    const double ratio = std::min(double(kSide) / full.width(), double(kSide) / full.height());
    return QSize(std::max(1, int(full.width() * ratio + 0.5)), std::max(1, int(full.height() * ratio + 0.5)));
}
} // namespace

fw::FolderItemPtr PhotoAdding::MakeGridThumbnail(const fw::FolderItem& photo,
                                                 const fw::FolderItem& workFolder) {
    // Opened straight at the size it takes in the grid: a large JPEG is decoded at a
    // fraction of its size rather than whole.
    const QSize full = fw::Picture::SizeOf(photo);
    if (full.isEmpty()) return nullptr;
    const fw::PicturePtr picture = fw::Picture::Open(photo, fittedInBox(full));
    if (!picture) return nullptr;

    GMGeometryMBS size(uint32_t(picture->Width()), uint32_t(picture->Height()), 0, 0, false, false);
    GMColorRGBMBS red(1.0, 0.0, 0.0);
    GMImageMBS image(size, red);
    image.modifyImage();
    image.setType(6); // true colour
    image.SetPicture(*picture, 0, 0);
    image.scale(GMGeometryMBS(kSide, kSide, 0, 0, false, false));

    const fw::FolderItemPtr thumbnail = workFolder.Child("MINIA-" + photo.Name());
    return thumbnail && image.write(*thumbnail, "PNG") ? thumbnail : nullptr;
}

PhotoAdding::Made PhotoAdding::Make(const fw::FolderItemPtr& photo, const fw::FolderItemPtr& workFolder) {
    Made made;
    if (!photo) return made;
    if (workFolder) made.thumbnail = MakeGridThumbnail(*photo, *workFolder);
    IPTCpicture reader;
    reader.ProcessHeader(photo);
    made.exif = reader.imgEXIF;
    made.opened = fw::Picture::SizeOf(*photo);
    return made;
}

void PhotoAdding::Start(std::vector<MyFile_LBNodePtr> photos, const fw::FolderItemPtr& workFolder,
                        Arrived arrived, std::function<void()> finished) {
    Cancel();
    photos_ = std::move(photos);
    made_.assign(photos_.size(), std::nullopt);
    next_ = 0;
    arrived_ = std::move(arrived);
    finished_ = std::move(finished);
    running_ = true;
    for (size_t i = 0; i < photos_.size(); ++i) {
        const fw::FolderItemPtr file = photos_[i]->NodeFolder;
        queue_.Run<Made>([file, workFolder] { return Make(file, workFolder); },
                         [this, i](Made made) {
                             made_[i] = std::move(made);
                             handBack();
                         });
    }
    if (photos_.empty()) handBack();
}

void PhotoAdding::handBack() {
    // In the photos' order: one made early waits for those before it.
    while (running_ && next_ < photos_.size() && made_[next_]) {
        const size_t i = next_++;
        const Made made = std::move(*made_[i]);
        made_[i].reset();
        // Copies: the window may cancel from inside, which empties these.
        const Arrived arrived = arrived_;
        const MyFile_LBNodePtr photo = photos_[i];
        arrived(photo, made, int(next_), int(photos_.size()));
    }
    if (running_ && next_ == photos_.size()) {
        running_ = false;
        photos_.clear();
        made_.clear();
        const auto finished = std::move(finished_);
        finished_ = nullptr;
        arrived_ = nullptr;
        if (finished) finished();
    }
}

void PhotoAdding::Cancel() {
    queue_.Cancel();
    running_ = false;
    photos_.clear();
    made_.clear();
    arrived_ = nullptr;
    finished_ = nullptr;
}
