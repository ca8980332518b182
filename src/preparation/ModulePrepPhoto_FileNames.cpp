/*
 * Works out where a photo's three prepared files go, from its name, the thumbnail prefix and the
 * format of its content. PreparedFilesOf drives the rest: the name is first given its ".jpg", the
 * copy's ending is then fitted to the real format, and each finished name is made safe before it
 * is compared or looked up in the folder. The functions keep no state between calls.
 */
#include "preparation/ModulePrepPhoto_FileNames.h"

#include "framework/base/Text.h"
#include "framework/imaging/PictureFormat.h"

#include <filesystem>

namespace ModulePrepPhoto {

QString BaseName(const QString& name) {
    const QString trimmed = fw::Trim(name);
    return fw::InStr(name, ".jpg") >= 2 ? trimmed : trimmed + ".jpg";
}

QString HighResolutionBase(const QString& baseName, const QString& extension) {
    if (extension.isEmpty() || extension == "jpg") return baseName;
    QString stem = baseName;
    // A photo named "dessin.png" arrives here as "dessin.png.jpg": without its last four
    // characters it already ends as its format asks, and is returned so.
    if (stem.endsWith(".jpg", Qt::CaseInsensitive)) stem.chop(4);
    // The names the same format goes by.
    QStringList known{extension};
    if (extension == "tif") known << "tiff";
    if (extension == "pict")
        known << "pct"
              << "pic";
    for (const QString& ext : known)
        if (stem.endsWith("." + ext, Qt::CaseInsensitive) && stem.size() > ext.size() + 1) return stem;
    return stem + "." + extension;
}

namespace {

constexpr int kMaxNameBytes = 255;
constexpr int kMaxExtensionBytes = 16;

// The name cut to `bytes` bytes of UTF-8 without splitting a character.
QString cutToBytes(const QString& text, int bytes) {
    QString out;
    int used = 0;
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is measured and copied as one character; the last step of the loop then
        // skips its second half.
        const int n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int size = text.mid(i, n).toUtf8().size();
        if (used + size > bytes) break;
        out += text.mid(i, n);
        used += size;
        i += n - 1;
    }
    return out;
}

} // namespace

QString SafeFileName(const QString& name) {
    QString safe;
    safe.reserve(name.size());
    for (QChar c : name)
        safe += (c == '/' || c == '\\' || c.category() == QChar::Other_Control) ? QChar('_') : c;
    if (safe == "." || safe == "..") safe.prepend('_');
    if (safe.toUtf8().size() <= kMaxNameBytes) return safe;
    // Shortened before the extension, which says what the file is.
    const int dot = int(safe.lastIndexOf('.'));
    // A dot in first place starts no extension. One of more than 16 bytes, its dot included, is
    // cut as part of the stem.
    QString extension = dot > 0 ? safe.mid(dot) : QString();
    if (extension.toUtf8().size() > kMaxExtensionBytes) extension.clear();
    const QString stem = safe.left(safe.size() - extension.size());
    // 300 plain letters and ".jpg" make 304 bytes: the stem is cut to 251, which with the
    // extension gives 255.
    return cutToBytes(stem, kMaxNameBytes - int(extension.toUtf8().size())) + extension;
}

namespace {

// The file of that name in `folder`, nil when it would not be directly in it.
fw::FolderItemPtr fileIn(const fw::FolderItemPtr& folder, const QString& name) {
    const std::filesystem::path component(name.toStdString());
    if (!folder || name.isEmpty() || name == "." || name == ".." || component.has_root_path() ||
        component.has_parent_path())
        return nullptr;
    return folder->Child(name);
}

} // namespace

PreparedFiles PreparedFilesOf(const fw::FolderItemPtr& folder, const QString& name,
                              const QString& thumbnailPrefix, const fw::FolderItemPtr& photo) {
    const QString base = BaseName(name);
    const QString extension = photo ? fw::PictureExtension(*photo) : QString();
    const QString copyName = SafeFileName("ORG_" + HighResolutionBase(base, extension));
    const QString webName = SafeFileName(base);
    const QString thumbName = SafeFileName(thumbnailPrefix + base);
    PreparedFiles files;
    files.highResolution = fileIn(folder, copyName);
    files.webPhoto = fileIn(folder, webName);
    // Compared as made safe, since shortening can make different names equal. With a JPEG, the
    // prefix "ORG_" clashes with the copy.
    const bool clash = thumbName == webName || thumbName == copyName;
    files.thumbnail = fileIn(clash ? fileIn(folder, "thumbs") : folder, thumbName);
    return files;
}

} // namespace ModulePrepPhoto
