#include "mainwindow/PhotoPreview.h"

#include "preparation/ModulePrepPhoto.h"

using ModulePrepPhoto::DecodedPhoto;

fw::PicturePtr PhotoPreview::OpenPhoto(const fw::FolderItem& file, bool decodeLarge,
                                       const ModulePrepPhoto::OptionControls& options, DecodedPhoto& kept) {
    const QSize full = kept.FullSize(file);
    if (full.isEmpty() || fw::Picture::TooLarge(file)) return nullptr;
    const QSize web = ModulePrepPhoto::WebSize(full, options);
    if (web.width() >= full.width() && web.height() >= full.height()) return fw::Picture::Open(file);
    // A large photo is never held whole: what the preview needs of it stands for it.
    if (!decodeLarge) return nullptr;
    return fw::Picture::StandIn(kept.At(file, web), file, full);
}

void PhotoPreview::Open(const fw::FolderItemPtr& file, bool decodeLarge,
                        std::shared_ptr<const ModulePrepPhoto::OptionValues> options, Made opened) {
    start(
        [file, decodeLarge, options](DecodedPhoto kept) {
            fw::PicturePtr picture =
                file && options ? OpenPhoto(*file, decodeLarge, *options, kept) : nullptr;
            return Result{std::move(picture), std::move(kept)};
        },
        std::move(opened));
}

void PhotoPreview::Preview(const fw::PicturePtr& photo, ModulePrepPhoto::PreparationSettings settings,
                           Made previewed) {
    start(
        [photo, settings = std::move(settings)](DecodedPhoto kept) {
            if (!photo || !settings.options) return Result{nullptr, std::move(kept)};
            // This thread's frame colour, for the routines that read it.
            ModulePrepPhoto::PCouleurCadre = settings.frameColour;
            fw::PicturePtr web =
                ModulePrepPhoto::MImageWeb(photo, *settings.options, settings.watermark.get(), &kept);
            return Result{std::move(web), std::move(kept)};
        },
        std::move(previewed));
}

void PhotoPreview::start(std::function<Result(DecodedPhoto)> work, Made made) {
    // What the requests before would hand back is dropped: this one is what is shown now.
    queue_.Cancel();
    running_ = true;
    queue_.Run<Result>([work = std::move(work), kept = kept_] { return work(kept); },
                       [this, made = std::move(made)](Result result) {
                           running_ = false;
                           kept_ = std::move(result.kept);
                           made(result.picture);
                       });
}

void PhotoPreview::Cancel() {
    queue_.Cancel();
    running_ = false;
}
