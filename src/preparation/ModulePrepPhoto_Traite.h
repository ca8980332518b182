#pragma once
// The preparation of one photo for transfer: its high-resolution copy, web photo and
// thumbnail file in the work folder.
#include "framework/base/FolderItem.h"
#include "preparation/ModulePrepPhoto_FileNames.h"

#include <QString>
#include <filesystem>

namespace ModulePrepPhoto {

struct PreparationSettings;

// What the preparation of one photo made.
struct PreparedPhoto {
    PreparedFiles files;
    bool ready = false; // the three files are there: the photo can be sent
};

// Prepares the photo file at `photoPath` under `name` into its three files in the folder
// of `settings`, or in its sub-folder `subFolder` when one is given (the photo's own in its
// batch's folder, so that no other photo's files replace its own before they are sent,
// whatever their names). A sub-folder is made only where its parent still is: once the
// folder was given up nothing is written. The high-resolution copy is the photo's bytes, or
// its marked picture when the settings ask for one: a photo that cannot be made so (too
// large to be made whole within the memory budget, say) is not ready. Shows nothing and reads nothing but its
// arguments and the files: it runs on any thread.
PreparedPhoto PreparePhoto(const QString& photoPath, const QString& name, const PreparationSettings& settings,
                           const QString& subFolder = {});
// The same for the photo file as the file system names it: a name that is not UTF-8 (a
// Latin-1 one, say) only survives as these bytes, not through a QString.
PreparedPhoto PreparePhoto(const std::filesystem::path& photoFile, const QString& name,
                           const PreparationSettings& settings, const QString& subFolder = {});

// The JPEG writer's quality (0 to 1023) for the quality slider's value (0 to 100).
int MQualiteJpeg(int slider);

} // namespace ModulePrepPhoto
