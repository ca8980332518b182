#pragma once
// The preparation of one photo for transfer: its high-resolution copy, web photo and
// thumbnail file in the work folder, handed to the photo sender of the chosen site's kind.
#include "framework/base/FolderItem.h"
#include "preparation/ModulePrepPhoto_FileNames.h"

#include <QString>
#include <filesystem>
#include <memory>

namespace ModulePrepPhoto {

// Prepares `photo` under `name` with the main window's options of this moment and hands
// the three files, with the five texts as given, to the FTP window's sender when the chosen
// site is an FTP site, else to the upload window's. A photo whose web photo or thumbnail
// could not be made is reported and not sent. Reports nothing to the caller: the batch
// goes on with the next photo.
void Do_TraiteFichier(const fw::FolderItemPtr& photo, const QString& name, const QString& tagIds,
                      const QString& comment, const QString& author, const QString& date);

struct PreparationSettings;

// What the preparation of one photo made.
struct PreparedPhoto {
    PreparedFiles files;
    bool ready = false;   // the three files are there: the photo can be sent
    int saveFailures = 0; // JPEG files that could not be written
};

// Prepares the photo file at `photoPath` under `name` into its three files in the folder
// of `settings`, or in its sub-folder `subFolder` when one is given (the photo's own in its
// batch's folder, so that no other photo's files replace its own before they are sent,
// whatever their names). A sub-folder is made only where its parent still is: once the
// folder was given up nothing is written. Shows nothing and reads nothing but its arguments
// and the files: it runs on any thread.
PreparedPhoto PreparePhoto(const QString& photoPath, const QString& name, const PreparationSettings& settings,
                           const QString& subFolder = {});
// The same for the photo file as the file system names it: a name that is not UTF-8 (a
// Latin-1 one, say) only survives as these bytes, not through a QString.
PreparedPhoto PreparePhoto(const std::filesystem::path& photoFile, const QString& name,
                           const PreparationSettings& settings, const QString& subFolder = {});

class PhotoSender;

// The sender a batch run by `window` hands every photo to, from its first to its last,
// whatever site is chosen and whatever transfer window opens meanwhile: the window itself.
std::shared_ptr<PhotoSender> SenderOfBatch(const std::shared_ptr<PhotoSender>& window);

// Hands prepared files, with the five texts as given, to `sender`.
void SendPrepared(PhotoSender& sender, const PreparedFiles& files, const QString& name, const QString& tagIds,
                  const QString& comment, const QString& author, const QString& date);

// The JPEG writer's quality (0 to 1023) for the quality slider's value (0 to 100).
int MQualiteJpeg(int slider);

// The side of the square every thumbnail file fits in.
constexpr int kThumbnailSize = 128;

} // namespace ModulePrepPhoto
