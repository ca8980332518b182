#include "mainwindow/PhotoAdding.h"

#include "framework/base/Streams.h"
#include "framework/imaging/Picture.h"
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

PhotoAdding::Made PhotoAdding::Make(const fw::FolderItemPtr& photo, const fw::FolderItemPtr& workFolder,
                                    const std::atomic<bool>& cancelled) {
    Made made;
    if (!photo) return made;
    made.probe = fw::Picture::ProbeFile(*photo);
    if (made.probe.size.isEmpty()) return made; // no picture: nothing more is read of it
    IPTCpicture reader;
    reader.ProcessHeader(photo);
    made.exif = reader.imgEXIF;
    if (!made.probe.Opens() || cancelled) return made;

    // Opened straight at the size it takes in the grid: a large JPEG is decoded at a
    // fraction of its size rather than whole; in the colours the preview shows.
    const fw::PicturePtr picture = fw::Picture::OpenInSRGB(*photo, fittedInBox(made.probe.size), made.probe);
    made.decoded = picture != nullptr;
    if (!picture || !workFolder || cancelled) return made;

    GMGeometryMBS size(uint32_t(picture->Width()), uint32_t(picture->Height()), 0, 0, false, false);
    GMColorRGBMBS red(1.0, 0.0, 0.0);
    GMImageMBS image(size, red);
    image.modifyImage();
    image.setType(6); // true colour
    // Laid on white, as its web photo and thumbnail show a transparent photo.
    image.SetPicture(fw::Picture(fw::Picture::OnWhite(picture->masked())), 0, 0);
    image.scale(GMGeometryMBS(kSide, kSide, 0, 0, false, false));

    // The grid thumbnail: the photo fitted into 128 by 128, written as PNG bytes into the
    // work folder under "MINIA-" and the photo's name.
    const fw::FolderItemPtr thumbnail = workFolder->Child("MINIA-" + photo->Name());
    const QByteArray png = image.writeBlob("PNG");
    if (!thumbnail || png.isEmpty() || cancelled || !fw::SaveWholeFile(*thumbnail, png)) return made;
    // The flag is set before the work folder is emptied: a file written after both goes
    // here, one written before is emptied with the folder.
    if (cancelled)
        thumbnail->Delete();
    else
        made.thumbnail = thumbnail;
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
    cancelled_ = std::make_shared<std::atomic<bool>>(false);
    for (size_t i = 0; i < photos_.size(); ++i) {
        const fw::FolderItemPtr file = photos_[i]->NodeFolder;
        queue_.Run<Made>(
            [file, workFolder, cancelled = cancelled_] { return Make(file, workFolder, *cancelled); },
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
    if (cancelled_) *cancelled_ = true;
    queue_.Cancel();
    running_ = false;
    photos_.clear();
    made_.clear();
    arrived_ = nullptr;
    finished_ = nullptr;
}
