#include "ftp/FolderLeftovers.h"

#include "ftp/FTPListItem.h"
#include "ftp/FTPListing.h"
#include "ftp/UploadAction.h"

QString FolderLeftovers::key(const QString& name) {
    return name.toCaseFolded();
}

// Only these names are asked after: the rest of a listing need not be kept.
bool FolderLeftovers::leftBehind(const QString& name) {
    const QString folded = key(name);
    return folded.endsWith(key(UploadAction::PartName(QString()))) ||
           folded.endsWith(key(UploadAction::AsideName(QString())));
}

void FolderLeftovers::Listed(const FTPListing& listing) {
    if (!listing.ReadWhole()) return;
    myKnown = true;
    myNames.clear();
    for (int i = 0; i < listing.Count(); ++i) {
        const QString name = listing.Item(i)->Name();
        if (leftBehind(name)) myNames.insert(key(name));
    }
}

void FolderLeftovers::Made() {
    // Where the folder was listed, a server that answers MKD of an existing folder as made
    // says nothing more.
    if (myKnown) return;
    myKnown = true;
    myNames.clear();
}

bool FolderLeftovers::MayHold(const QString& name) const {
    if (!myKnown || name.startsWith(QLatin1Char('.'))) return true;
    return myNames.contains(key(name));
}

void FolderLeftovers::Hold(const QString& name) {
    myNames.insert(key(name));
}
