#pragma once
// What the batch of a transfer window was asked as it starts: everything it uses to prepare
// and send its photos, read once on the interface thread and carried with the batch to its
// last photo. No window is asked again while the batch runs, so a window closed or changed
// meanwhile changes nothing for it; the next batch reads them anew. A choice added later is
// a field here, read in Read(); or, when the preparation of a photo reads it, a field of
// `preparation` read in PreparationSettings::Now(), as the work threads get only that.
#include "preparation/PreparationSettings.h"

#include <QString>

namespace ModulePrepPhoto {

struct BatchChoices {
    // The main window's options, frame colour and watermark, the work folder and the
    // thumbnail prefix.
    PreparationSettings preparation;
    // The main window's "Transfert Photo HD": each photo's high-resolution copy goes too.
    bool highResolution = false;
    // The remote sub-folder the FTP batch puts the thumbnails in.
    QString thumbnailFolder;
    // The gallery tags checked in the main window, as the gallery batch sends them ("4,9");
    // the upload window reads them (Read leaves them empty).
    QString tagIds;
    // The albums chosen in the upload window's category list, as the gallery batch sends
    // every photo into them ("3;7"); the upload window reads them (Read leaves them empty).
    QString categories;

    // The choices of this moment: the main window's (made when none is open, as reading its
    // options does) and the program's settings. On the interface thread only.
    static BatchChoices Read();
};

} // namespace ModulePrepPhoto
