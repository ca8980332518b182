/*
 * Splits the text of a folder listing into lines, keeps those that parse as entries and counts the
 * others that carry content. That count lets ReadWhole tell a complete listing from a partial one.
 */
#include "ftp/FTPListing.h"

#include "framework/base/EventLoop.h"
#include "ftp/FTPListItem.h"

#include <QRegularExpression>

FTPListing::FTPListing(const QString& path, const QString& text, const QDateTime& now) : myPath(path) {
    Parse(text, now);
}

// The unread count is copied too, so ReadWhole still answers for the original text; entries
// filtered out here do not add to it.
FTPListing::FTPListing(const FTPListing& listing, bool visible)
    : myPath(listing.myPath), myUnread(listing.myUnread) {
    for (const FTPListItemPtr& item : listing.myItems) {
        if (item->Visible() == visible) myItems.push_back(item);
        fw::backgroundTask();
    }
}

FTPListingPtr FTPListing::VisibleFiles() const {
    return std::make_shared<FTPListing>(*this, true);
}

void FTPListing::Parse(const QString& text, const QDateTime& now) {
    myItems.clear();
    // Entries of a listing of a relative folder are placed under the root.
    const QString folder = myPath.startsWith(QLatin1Char('/')) ? myPath : QString();
    // CR LF comes first in the pattern, or each pair would split twice and leave an empty line
    // between entries.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression noEntry(QStringLiteral("^\\s*(total\\s+\\d+\\s*)?$"));
    const ListedTime clock(now);
    for (const QString& line : text.split(lineEnd)) {
        auto item = std::make_shared<FTPListItem>(line, folder, clock);
        if (item->IsValid())
            myItems.push_back(std::move(item));
        else if (!noEntry.match(line).hasMatch())
            ++myUnread;
        fw::backgroundTask();
    }
}
