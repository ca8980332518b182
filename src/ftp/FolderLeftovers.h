#pragma once
// What a listing of one folder, made before a run of uploads into it, shows of the files an
// upload leaves beside a final name (UploadAction's temporary and aside files), so that an
// upload asks after such a file (RNFR of the aside name, DELE of the temporary one) only
// where the folder may hold it. Until a listing read whole arrives, or the folder is made
// anew, every name may be there; a name beginning with "." may always be (LIST hides it).
// An upload that may leave a file from the moment it starts counts it as there.
#include "ftp/FTPForward.h"

#include <QSet>
#include <QString>

class FolderLeftovers {
public:
    // The folder's listing (LIST, hidden names not shown); one not read whole says nothing.
    void Listed(const FTPListing& listing);
    // The folder was made just now: it holds nothing (where no listing said otherwise).
    void Made();
    // Whether the folder may hold `name`.
    bool MayHold(const QString& name) const;
    // An upload may leave `name` in the folder from now on.
    void Hold(const QString& name);

private:
    static QString key(const QString& name);
    static bool leftBehind(const QString& name);

    bool myKnown = false;
    // The names of the kind an upload leaves that the folder may hold, case folded: a server
    // that ignores case holds one file for two names that differ only in it.
    QSet<QString> myNames;
};
