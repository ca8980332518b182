#include "preparation/ModulePrepPhoto_Traite.h"

#include "framework/base/FileSum.h"
#include "framework/imaging/bound/MemoryBudget.h"
#include "preparation/ModulePrepPhoto.h"
#include "preparation/ModulePrepPhoto_FileNames.h"
#include "preparation/ModulePrepPhoto_HighResolution.h"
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

// Deletes what an earlier preparation left under a target's name, so that only this
// photo's files can be sent; false when something is still there. The photo file itself,
// should it be one of the targets, stays.
bool clearTarget(const fw::FolderItemPtr& target, const fw::FolderItem& photo) {
    if (!target) return false;
    if (!target->Exists() || target->SameFile(photo)) return true;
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
    // A marked copy is a JPEG whatever the photo's format, and is named so.
    const bool marked = settings.markHighResolution && settings.watermark;
    result.files = PreparedFilesOf(folder, name, settings.thumbnailPrefix, marked ? nullptr : photo);
    const PreparedFiles& files = result.files;
    bool webWritten = false, thumbnailWritten = false, copyReady = !marked;
    // Its header read once: its copy, the same bytes, is charged and decoded by it.
    const fw::Picture::Probe probe = photo ? fw::Picture::ProbeFile(*photo) : fw::Picture::Probe();
    // A photo too large to be opened is not sent, and no copy of it is left.
    if (photo && !probe.tooLarge && (subFolder.isEmpty() || folderReady(*folder)) &&
        clearTarget(files.highResolution, *photo) && clearTarget(files.webPhoto, *photo) &&
        clearTarget(files.thumbnail, *photo) && copyPhoto(*photo, files.highResolution)) {
        {
            // The whole work on the pictures within the memory budget, not only the decoding:
            // photos prepared at once never hold more than it together.
            const fw::MemoryReservation memory(WorkingSet(probe, options));
            fw::PicturePtr web =
                memory.Granted() ? MImageWeb(*files.highResolution, probe, options, settings.watermark.get())
                                 : nullptr;
            if (web) {
                webWritten = writeJpeg(*web, files.webPhoto, options);
                // The thumbnail is the finished web picture reduced, without a frame of its own.
                const ThumbnailFit& fit = settings.thumbnail;
                fw::PicturePtr thumbnail =
                    MTraitImage(web, fit.size, fit.larger, fit.height, fit.width, true);
                thumbnailWritten = thumbnail && writeJpeg(*thumbnail, files.thumbnail, options);
            }
        }
        // Once the web photo's share of the budget is given back: the copy takes its own.
        if (marked && webWritten && thumbnailWritten) {
            copyReady = MarkHighResolution(*files.highResolution, probe, options, *settings.watermark);
            // The photo's bytes are never sent in place of the marked copy.
            if (!copyReady) files.highResolution->Delete();
        }
    }
    result.ready = webWritten && thumbnailWritten && copyReady;
    if (result.ready && settings.sumHighResolution)
        result.files.highResolutionSum = fw::FileSum::Of(*files.highResolution);
    return result;
}

} // namespace ModulePrepPhoto
