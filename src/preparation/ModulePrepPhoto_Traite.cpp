#include "preparation/ModulePrepPhoto_Traite.h"

#include "core/App.h"
#include "framework/base/Testing.h"
#include "preparation/ModulePrepPhoto.h"
#include "preparation/ModulePrepPhoto_FileNames.h"
#include "preparation/ModulePrepPhoto_Image.h"
#include "preparation/ModulePrepPhoto_Web.h"
#include "preparation/ModulePrepPhoto_Windows.h"

#include <filesystem>
#include <system_error>

namespace ModulePrepPhoto {

int MQualiteJpeg(int slider) {
    return slider == 100 ? 1023 : int(slider * 1024 / 100.0);
}

namespace {

// Without a main window every option reads as off, empty or 0.
class NoOptions : public OptionControls {
public:
    bool Value(const QString&) const override { return false; }
    QString Text(const QString&) const override { return {}; }
    int SliderValue(const QString&) const override { return 0; }
};

std::shared_ptr<OptionControls> mainWindowOptions() {
    auto& accessor = PrepWindows().MainWindowOptions;
    std::shared_ptr<OptionControls> options = accessor ? accessor() : nullptr;
    return options ? options : std::make_shared<NoOptions>();
}

bool sameFile(const fw::FolderItem& a, const fw::FolderItem& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a.Path(), b.Path(), ec);
}

// Deletes what an earlier preparation left under a target's name, so that only this
// photo's files can be sent; false when something is still there. The photo file itself,
// should it be one of the targets, stays.
bool clearTarget(const fw::FolderItemPtr& target, const fw::FolderItem& photo) {
    if (!target) return false;
    if (!target->Exists() || sameFile(*target, photo)) return true;
    target->Delete();
    return !target->Exists();
}

// The photo's bytes, unchanged, as the high-resolution copy; no partial copy is left.
bool copyPhoto(const fw::FolderItem& photo, const fw::FolderItemPtr& copy) {
    if (photo.Directory() || copy->Exists()) return false;
    fw::FolderItem source(photo);
    if (source.CopyFileTo(*copy)) return true;
    copy->Delete();
    return false;
}

// The main window's watermark, asked for only when the options want one.
std::shared_ptr<WatermarkSource> watermarkOf(const OptionControls& options) {
    auto& accessor = PrepWindows().MainWindowWatermark;
    return accessor && options.Value("CheckWatermark") ? accessor() : nullptr;
}

// Writes the picture as JPEG at the quality the slider gives now; a failed save is reported.
bool writeJpeg(const fw::Picture& picture, const fw::FolderItemPtr& file, const OptionControls& options) {
    if (file) {
        auto folder = file->Parent();
        if (folder && !folder->Exists()) folder->CreateAsFolder(true);
        if (picture.SaveAsJPEG(*file, MQualiteJpeg(options.SliderValue("SLQualite"))) && file->Exists())
            return true;
    }
    fw::MsgBox(App().Dico("KSaufOff", "Sauvegarde plantée !"));
    return false;
}

std::shared_ptr<PhotoSender> senderOfTheChosenSite() {
    auto& accessor = App().PPBase_TypeSite == 1 ? PrepWindows().FTPWindow : PrepWindows().UploadWindow;
    return accessor ? accessor() : nullptr;
}

} // namespace

void Do_TraiteFichier(const fw::FolderItemPtr& photo, const QString& name, const QString& tagIds,
                      const QString& comment, const QString& author, const QString& date) {
    const std::shared_ptr<OptionControls> options = mainWindowOptions();
    const PreparedFiles files = PreparedFilesOf(PChildRep, name, App().PPRedPrefix, photo);
    bool webWritten = false, thumbnailWritten = false;
    // A photo too large to be opened is not sent, and no copy of it is left.
    if (photo && !fw::Picture::TooLarge(*photo) && clearTarget(files.highResolution, *photo) &&
        clearTarget(files.webPhoto, *photo) && clearTarget(files.thumbnail, *photo) &&
        copyPhoto(*photo, files.highResolution)) {
        if (fw::PicturePtr web = MImageWeb(*files.highResolution, *options, watermarkOf(*options).get())) {
            webWritten = writeJpeg(*web, files.webPhoto, *options);
            // The thumbnail is the finished web picture reduced, without a frame of its own.
            fw::PicturePtr thumbnail = MTraitImage(web, kThumbnailSize, true, false, false, true);
            thumbnailWritten = thumbnail && writeJpeg(*thumbnail, files.thumbnail, *options);
        }
    }
    if (!webWritten || !thumbnailWritten) {
        fw::MsgBox(App().Dico("KNoFileToSend", "PB : Rien à transférer !"));
        return;
    }
    if (std::shared_ptr<PhotoSender> sender = senderOfTheChosenSite())
        sender->SendPhoto(files.highResolution, files.webPhoto, files.thumbnail, name, tagIds, comment,
                          author, date);
}

} // namespace ModulePrepPhoto
