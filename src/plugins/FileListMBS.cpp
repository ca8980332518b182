/*
 * Reads a folder's entries into a sorted list while the object is constructed, and answers later
 * questions by index from that list without going back to the disk. An index out of range gives an
 * empty name, false or null. Apart from the listing, two functions draw a file's desktop icon
 * through one shared helper, one returning the picture and the other a mask worked out from its
 * alpha.
 */
#include "plugins/FileListMBS.h"

#include <QAbstractFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

FileListMBS::FileListMBS(const fw::FolderItemPtr& folder) : folder_(folder) {
    read();
}

FileListMBS::FileListMBS(const FileListMBS& parent, int index) : folder_(parent.Item(index)) {
    read();
}

void FileListMBS::read() {
    std::error_code ec;
    // The null test also serves the constructor above, whose parent gives null for a bad index.
    if (!folder_ || !fs::is_directory(folder_->Path(), ec)) return;
    // Errors land in `ec` instead of being thrown: a failure midway ends the loop and keeps the
    // entries read so far.
    for (fs::directory_iterator it(folder_->Path(), ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from `ec`, so one unreadable entry doesn't end the whole listing.
        std::error_code kind;
        // Follows a link: a link to a folder is a folder; one that loops or leads nowhere is not.
        const bool directory = fs::is_directory(it->path(), kind);
        entries_.push_back({QString::fromStdString(it->path().filename().string()), directory && !kind});
    }
    // Directory order is unspecified, so indices rest on this sort. It compares character codes:
    // "B" comes before "a".
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

QString FileListMBS::Name(int index) const {
    return valid(index) ? entries_[size_t(index)].name : QString();
}

bool FileListMBS::Directory(int index) const {
    return valid(index) && entries_[size_t(index)].directory;
}

bool FileListMBS::Visible(int index) const {
    return valid(index) && !entries_[size_t(index)].name.startsWith('.');
}

fw::FolderItemPtr FileListMBS::Item(int index) const {
    if (!valid(index)) return nullptr;
    return folder_->Child(entries_[size_t(index)].name);
}

namespace {
// The icon at that side, with its transparency; a null image when the desktop has none.
QImage iconImage(const fw::FolderItem& file, int width) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || width < 1) return {};
    // Built on the first call that passes the check above, so a GUI application already exists.
    static const QAbstractFileIconProvider provider;
    const QIcon icon = provider.icon(QFileInfo(file.NativePath()));
    if (icon.isNull()) return {};
    const QImage drawn = icon.pixmap(width, width).toImage();
    if (drawn.isNull()) return {};
    // An icon that has no picture of that side comes smaller: it is centred, not stretched.
    QImage image(width, width, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // At width 32, a 16-pixel icon is drawn 8 pixels in, and a 64-pixel one is scaled down to
        // 32.
        QSize size = drawn.size();
        if (size.width() > width || size.height() > width)
            size = QSize(width, width); // a high-density screen
        painter.drawImage(
            QRect((width - size.width()) / 2, (width - size.height()) / 2, size.width(), size.height()),
            drawn);
    }
    return image;
}
} // namespace

fw::PicturePtr IconImageMBS(const fw::FolderItem& file, int width, int) {
    const QImage image = iconImage(file, width);
    if (image.isNull()) return nullptr;
    return std::make_shared<fw::Picture>(image);
}

fw::PicturePtr IconMaskMBS(const fw::FolderItem& file, int width, int) {
    const QImage image = iconImage(file, width);
    if (image.isNull()) return nullptr;
    QImage mask(image.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Alpha 255 gives black, 0 white, and 64 a grey of 191.
            const int opaque = qAlpha(image.pixel(x, y));
            mask.setPixel(x, y, qRgb(255 - opaque, 255 - opaque, 255 - opaque));
        }
    return std::make_shared<fw::Picture>(mask);
}
