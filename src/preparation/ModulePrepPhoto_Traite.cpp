#include "preparation/ModulePrepPhoto_Traite.h"

#include "core/App.h"
#include "framework/base/FileSum.h"
#include "framework/base/MemoryBudget.h"
#include "framework/base/Testing.h"
#include "preparation/ModulePrepPhoto.h"
#include "preparation/ModulePrepPhoto_FileNames.h"
#include "preparation/ModulePrepPhoto_Image.h"
#include "preparation/ModulePrepPhoto_Web.h"
#include "preparation/ModulePrepPhoto_Windows.h"
#include "preparation/PreparationSettings.h"

#include <filesystem>
#include <system_error>

namespace ModulePrepPhoto {

int MQualiteJpeg(int slider) {
    return slider == 100 ? 1023 : int(slider * 1024 / 100.0);
}

namespace {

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

// The folder, made when missing, but only where its parent still is: a preparation still
// running when its batch's folder went (the work folder emptied as the program ends) makes
// none of it again, and writes nothing.
bool folderReady(const fw::FolderItem& folder) {
    std::error_code ec;
    std::filesystem::create_directory(folder.Path(), ec);
    return folder.Directory();
}

// Writes the picture as JPEG at the quality the slider gave; false when it could not be saved.
bool writeJpeg(const fw::Picture& picture, const fw::FolderItemPtr& file, const OptionControls& options) {
    if (!file) return false;
    auto folder = file->Parent();
    if (folder && !folderReady(*folder)) return false;
    return picture.SaveAsJPEG(*file, MQualiteJpeg(options.SliderValue("SLQualite"))) && file->Exists();
}

std::shared_ptr<PhotoSender> senderOfTheChosenSite() {
    auto& accessor = App().PPBase_TypeSite == 1 ? PrepWindows().FTPWindow : PrepWindows().UploadWindow;
    return accessor ? accessor() : nullptr;
}

} // namespace

PreparedPhoto PreparePhoto(const QString& photoPath, const QString& name, const PreparationSettings& settings,
                           const QString& subFolder) {
    return PreparePhoto(photoPath.isEmpty() ? std::filesystem::path()
                                            : std::filesystem::path(photoPath.toStdString()),
                        name, settings, subFolder);
}

PreparedPhoto PreparePhoto(const std::filesystem::path& photoFile, const QString& name,
                           const PreparationSettings& settings, const QString& subFolder) {
    PreparedPhoto result;
    if (settings.workFolder.isEmpty() || !settings.options) return result;
    // This thread's frame colour, for the routines that read it.
    PCouleurCadre = settings.frameColour;
    const OptionControls& options = *settings.options;
    fw::FolderItemPtr folder = fw::FolderItem::FromPath(settings.workFolder);
    if (!subFolder.isEmpty()) folder = folder->Child(subFolder);
    const fw::FolderItemPtr photo = photoFile.empty() ? nullptr : std::make_shared<fw::FolderItem>(photoFile);
    result.files = PreparedFilesOf(folder, name, settings.thumbnailPrefix, photo);
    const PreparedFiles& files = result.files;
    bool webWritten = false, thumbnailWritten = false;
    // A photo too large to be opened is not sent, and no copy of it is left.
    if (photo && !fw::Picture::TooLarge(*photo) && (subFolder.isEmpty() || folderReady(*folder)) &&
        clearTarget(files.highResolution, *photo) && clearTarget(files.webPhoto, *photo) &&
        clearTarget(files.thumbnail, *photo) && copyPhoto(*photo, files.highResolution)) {
        // The whole work on the pictures within the memory budget, not only the decoding:
        // photos prepared at once never hold more than it together.
        const fw::MemoryReservation memory(WorkingSet(*files.highResolution, options));
        fw::PicturePtr web =
            memory.Granted() ? MImageWeb(*files.highResolution, options, settings.watermark.get()) : nullptr;
        if (web) {
            webWritten = writeJpeg(*web, files.webPhoto, options);
            result.saveFailures += !webWritten;
            // The thumbnail is the finished web picture reduced, without a frame of its own.
            fw::PicturePtr thumbnail = MTraitImage(web, kThumbnailSize, true, false, false, true);
            thumbnailWritten = thumbnail && writeJpeg(*thumbnail, files.thumbnail, options);
            result.saveFailures += thumbnail && !thumbnailWritten;
        }
    }
    result.ready = webWritten && thumbnailWritten;
    if (result.ready && settings.sumHighResolution)
        result.files.highResolutionSum = fw::FileSum::Of(*files.highResolution);
    return result;
}

void Do_TraiteFichier(const fw::FolderItemPtr& photo, const QString& name, const QString& tagIds,
                      const QString& comment, const QString& author, const QString& date) {
    const PreparedPhoto prepared =
        PreparePhoto(photo ? photo->Path() : std::filesystem::path(), name, PreparationSettings::Now());
    if (!prepared.ready) {
        for (int i = 0; i < prepared.saveFailures; ++i)
            fw::MsgBox(App().Dico("KSaufOff", "Sauvegarde plantée !"));
        fw::MsgBox(App().Dico("KNoFileToSend", "PB : Rien à transférer !"));
        return;
    }
    if (std::shared_ptr<PhotoSender> sender = senderOfTheChosenSite())
        SendPrepared(*sender, prepared.files, name, tagIds, comment, author, date);
}

std::shared_ptr<PhotoSender> SenderOfBatch(const std::shared_ptr<PhotoSender>& window) {
    const auto& watcher = PrepWindows().BatchSender;
    return watcher ? watcher(window) : window;
}

void SendPrepared(PhotoSender& sender, const PreparedFiles& files, const QString& name, const QString& tagIds,
                  const QString& comment, const QString& author, const QString& date) {
    sender.SendPhoto(files.highResolution, files.webPhoto, files.thumbnail, name, tagIds, comment, author,
                     date, files.highResolutionSum);
}

} // namespace ModulePrepPhoto
