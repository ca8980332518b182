#pragma once
// The entries of one folder listing (the text that a server sends for LIST), in the
// order of their lines; lines that cannot be read are dropped.
#include "ftp/FTPForward.h"

#include <QDateTime>
#include <QString>
#include <vector>

class FTPListing {
public:
    // `now` is the moment of reading (see FTPListItem).
    FTPListing(const QString& path, const QString& text, const QDateTime& now = QDateTime::currentDateTime());
    // The entries of `listing` whose visibility equals `visible`, shared with it.
    FTPListing(const FTPListing& listing, bool visible);

    // The folder that was listed, as passed in.
    QString Path() const { return myPath; }
    int Count() const { return int(myItems.size()); }
    // The entry at index 0 to Count() - 1.
    FTPListItemPtr Item(int index) const { return myItems.at(size_t(index)); }
    // A new listing of the entries whose names do not begin with "." ("." and ".." too).
    FTPListingPtr VisibleFiles() const;
    // Every line of the text gave an entry, but blank ones and a Unix "total" count: a name
    // it does not show is not in the folder (as far as LIST shows hidden names).
    bool ReadWhole() const { return myUnread == 0; }

private:
    void Parse(const QString& text, const QDateTime& now);

    std::vector<FTPListItemPtr> myItems;
    QString myPath;
    int myUnread = 0;
};
