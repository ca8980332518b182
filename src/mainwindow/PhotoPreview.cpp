#include "mainwindow/PhotoPreview.h"

#include "preparation/ModulePrepPhoto.h"

using ModulePrepPhoto::DecodedPhoto;

fw::PicturePtr PhotoPreview::OpenPhoto(const fw::FolderItem& file, bool decodeLarge,
                                       const ModulePrepPhoto::OptionControls& options, DecodedPhoto& kept) {
    const fw::Picture::Probe& probe = kept.ProbeOf(file);
    if (!probe.Opens()) return nullptr;
    const QSize full = probe.size;
    const QSize web = ModulePrepPhoto::WebSize(full, options);
    // The photo whole, kept as its preview takes it, which then does not decode it again.
    if (web.width() >= full.width() && web.height() >= full.height())
        return fw::Picture::StandIn(kept.At(file, full), file, full);
    // A large photo is never held whole: what the preview needs of it stands for it.
    if (!decodeLarge) return nullptr;
    return fw::Picture::StandIn(kept.At(file, web), file, full);
}

void PhotoPreview::Open(const fw::FolderItemPtr& file, bool decodeLarge,
                        std::shared_ptr<const ModulePrepPhoto::OptionValues> options, const QSize& well,
                        Made opened) {
    start(
        [file, decodeLarge, options](DecodedPhoto& kept) {
            return file && options ? OpenPhoto(*file, decodeLarge, *options, kept) : nullptr;
        },
        well, std::move(opened));
}

void PhotoPreview::Preview(const fw::PicturePtr& photo, ModulePrepPhoto::PreparationSettings settings,
                           const QSize& well, Made previewed) {
    start(
        [photo, settings = std::move(settings)](DecodedPhoto& kept) -> fw::PicturePtr {
            if (!photo || !settings.options) return nullptr;
            // This thread's frame colour, for the routines that read it.
            ModulePrepPhoto::PCouleurCadre = settings.frameColour;
            return ModulePrepPhoto::MImageWeb(photo, *settings.options, settings.watermark.get(), &kept);
        },
        well, std::move(previewed));
}

void PhotoPreview::start(std::function<fw::PicturePtr(DecodedPhoto&)> work, const QSize& well, Made made) {
    // What the requests before would hand back is dropped: this one is what is shown now.
    queue_.Cancel();
    running_ = true;
    queue_.Run<Result>(
        [work = std::move(work), kept = kept_, well]() mutable {
            Result result;
            result.picture = work(kept);
            // Not shown any more: nothing more is made of it.
            if (fw::WorkQueue::Dropped()) return result;
            result.kept = std::move(kept);
            if (!well.isEmpty()) result.shown = ClChampImage::Prepare(result.picture, well);
            return result;
        },
        [this, made = std::move(made)](Result result) {
            running_ = false;
            kept_ = std::move(result.kept);
            made(result.picture, result.shown);
        });
}

void PhotoPreview::Cancel() {
    queue_.Cancel();
    running_ = false;
}
