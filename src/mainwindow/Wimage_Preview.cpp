// The preview: the shown photo as the batch options make it, computed by the same routine
// as the web photo the preparation sends, and shown on the page "Pré-Visu". The photo is
// opened and the preview computed on the work queue: the window answers meanwhile, and
// shows the preview when it is made.
#include "core/App.h"
#include "mainwindow/ClChampImage.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/PhotoPreview.h"
#include "mainwindow/Wimage.h"
#include "preparation/ModulePrepPhoto.h"

void Wimage::mPrevisu() {
    // The photo being opened is previewed with the options of the moment it arrives.
    if (opening_) {
        previewAfterOpening_ = true;
        return;
    }
    if (!PImage) {
        preview_->Cancel(); // a preview still to come is of a photo no longer shown
        showPreview(nullptr, {}, nullptr);
        return;
    }
    const fw::FolderItemPtr file = PImageTemp ? PImageTemp->SourceFile() : nullptr;
    previewing_ = file;
    preview_->Preview(PImageTemp, previewSettings(), ChImage->Size(),
                      [this, file](const fw::PicturePtr& result, const ClChampImage::Shown& shown) {
                          showPreview(result, shown, file);
                      });
}

void Wimage::showPreview(const fw::PicturePtr& result, const ClChampImage::Shown& shown,
                         const fw::FolderItemPtr& file) {
    PImageResult = result;
    previewedFile_ = result ? file : nullptr;
    ChImage->MOuvrir(shown);
    BtnExport->SetEnabled(PImageResult != nullptr);
    if (exportWaiting_) {
        exportWaiting_ = false;
        exportPreview();
    }
}

std::shared_ptr<const ModulePrepPhoto::OptionValues> Wimage::optionsNow() {
    // The window outlives the reading of its controls, made here on its own thread.
    const std::shared_ptr<fw::Window> self(std::shared_ptr<fw::Window>(), this);
    return std::make_shared<ModulePrepPhoto::OptionValues>(ModulePrepPhoto::WindowOptionControls(self));
}

ModulePrepPhoto::PreparationSettings Wimage::previewSettings() {
    // The mark is drawn here, for the photo shown, and kept in PimageWaterMark.
    const std::shared_ptr<fw::Window> self(std::shared_ptr<fw::Window>(), this);
    return ModulePrepPhoto::PreparationSettings::Of(ModulePrepPhoto::WindowOptionControls(self), [this] {
        return std::shared_ptr<ModulePrepPhoto::WatermarkSource>(std::shared_ptr<Wimage>(), this);
    });
}

void Wimage::stopPreview() {
    preview_->Cancel();
    opening_ = nullptr;
    previewAfterOpening_ = false;
    exportWaiting_ = false;
}

bool Wimage::Previewing() const {
    return opening_ || preview_->Running();
}

fw::FolderItemPtr Wimage::shownPhotoFile() const {
    const auto& list = App().PPListeFichiers;
    return list && ListeIndexSelect >= 1 ? list->GetFolder(ListeIndexSelect) : nullptr;
}

bool Wimage::previewShownPhoto() {
    const fw::FolderItemPtr shown = shownPhotoFile();
    // Without a shown photo the preview there is stands, once the one under way is made.
    if (!shown) return Previewing();
    const auto isShown = [&](const fw::FolderItemPtr& file) { return file && file->Path() == shown->Path(); };
    if (isShown(opening_)) {
        previewAfterOpening_ = true;
        return true;
    }
    if (!opening_ && preview_->Running() && isShown(previewing_)) return true; // the one under way
    if (!Previewing() && PImageResult && isShown(previewedFile_)) return false;
    openShownPhoto(shown, true, true);
    return true;
}

void Wimage::openShownPhoto(const fw::FolderItemPtr& file, bool decodeLarge, bool thenPreview) {
    opening_ = file;
    previewAfterOpening_ = thenPreview;
    // Shown as it is in the well unless it is previewed.
    const QSize well = thenPreview ? QSize() : ChImage->Size();
    preview_->Open(file, decodeLarge, optionsNow(), well,
                   [this, file](const fw::PicturePtr& picture, const ClChampImage::Shown& shown) {
                       if (opening_ != file) return; // another photo was shown meanwhile
                       opening_ = nullptr;
                       PImage = picture;
                       PImageTemp = picture;
                       if (previewAfterOpening_) {
                           previewAfterOpening_ = false;
                           mPrevisu();
                       } else {
                           // The page "Pré-Visu" shows the photo as it is until a preview is computed.
                           ChImage->MOuvrir(shown);
                       }
                   });
}
