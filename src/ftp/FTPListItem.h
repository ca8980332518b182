#pragma once
// One entry of a folder listing, read from one line in the Unix long-listing style
// (permissions, links, owner, group, size, month, day, time or year, name) or the DOS
// style (MM-DD-YY, hh:mmAM/PM, <DIR> or size, name). A line of any other kind gives an
// entry that is not valid.
#include "ftp/FTPForward.h"
#include "ftp/ListedTime.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class FTPListItem {
public:
    // Longer lines are not read: no real server lists one, and reading one costs memory
    // many times its length.
    static constexpr qsizetype MaxLineLength = 4096;

    // Reads `line` of a listing of `folder`. `now` is the moment of reading, which gives
    // the year of a Unix date written with a time instead of a year.
    FTPListItem(const QString& line, const QString& folder,
                const QDateTime& now = QDateTime::currentDateTime());
    // The same with the clock of a whole listing.
    FTPListItem(const QString& line, const QString& folder, const ListedTime& clock);

    QString Name() const { return myName; }
    // The folder joined with the name.
    QString Path() const { return myPath; }
    // The Unix permission text as listed (drwxr-xr-x); empty for DOS entries.
    QString Permissions() const { return myPermissions; }
    qint64 Size() const { return mySize; }
    // Local time, to the minute.
    QDateTime LastModified() const { return myDate; }
    // "File", "Directory", "Link", or empty for other kinds (devices, pipes, sockets).
    QString Type() const { return myType; }

    bool IsValid() const { return myValid; }
    bool IsDirectory() const { return myType == QLatin1String("Directory"); }
    bool IsFile() const { return myType == QLatin1String("File"); }
    bool IsLink() const { return myType == QLatin1String("Link"); }
    // Names beginning with "." (".", "..", hidden files) are not visible.
    bool Visible() const { return !myName.startsWith(QLatin1Char('.')); }

private:
    void Parse(const QString& line, const QString& folder, const ListedTime& clock);
    void UnixListing(const QString& line, const ListedTime& clock);
    void DOSListing(const QString& line, const ListedTime& clock);
    void Finish();

    QString myPath;
    QString myName;
    qint64 mySize = 0;
    QString myPermissions;
    QDateTime myDate;
    bool myValid = false;
    QString myType;
    QString myBase;
};
