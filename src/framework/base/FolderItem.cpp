/*
 * Holds a path as raw bytes and asks the file system about it when a question comes, so an item
 * may well name something missing. Moves to a child, a parent or a special folder give a new
 * shared item. Decoded text serves display, while the item's own system calls take path_
 * unchanged. Calls that change the disk leave their result in lastError_; Count and Item share one
 * cached listing, which list() fills even though they are const. Two function-local strings
 * redirect the folder lookups for tests.
 */
#include "framework/base/FolderItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fw {

FolderItem::FolderItem(fs::path path) : path_(std::move(path)) {}

FolderItemPtr FolderItem::FromPath(const QString& path) {
    if (path.isEmpty()) return nullptr;
    return std::make_shared<FolderItem>(fs::path(path.toStdString()));
}

FolderItemPtr FolderItem::Child(const QString& name) const {
    return std::make_shared<FolderItem>(path_ / fs::path(name.toStdString()));
}

FolderItemPtr FolderItem::Parent() const {
    // A trailing slash leaves an empty last component, so two steps up are needed: "/a/b/" goes to
    // "/a/b", then "/a". The root is its own parent and a bare "name" has an empty one; both give
    // null.
    fs::path p = path_.has_filename() ? path_.parent_path() : path_.parent_path().parent_path();
    if (p.empty() || p == path_) return nullptr;
    return std::make_shared<FolderItem>(p);
}

QString FolderItem::Name() const {
    if (!name_.isEmpty()) return name_;
    fs::path p = path_.has_filename() ? path_ : path_.parent_path();
    return DecodeFileName(p.filename().string());
}

QString FolderItem::NativePath() const {
    // Component by component, so a Latin-1 name in a UTF-8 folder reads right in both.
    const std::string& bytes = path_.native();
    QString path;
    size_t start = 0;
    // "/a/b" gives an empty piece and "a" here, then "b" after the loop. Cutting at '/' cannot
    // split a UTF-8 character, whose bytes are all 0x80 or above when it has more than one.
    for (size_t slash; (slash = bytes.find('/', start)) != std::string::npos; start = slash + 1)
        path += DecodeFileName(bytes.substr(start, slash - start)) + '/';
    return path + DecodeFileName(bytes.substr(start));
}

namespace {

// The regular file at `path` opened (a link to one counts), as open(2) takes `flags`; -1 for
// anything else. Its type is asked by its path first, so that nothing else is opened at all
// (opening a device may act on it, a terminal become the program's), then it is opened without
// blocking and without taking a terminal, and its type asked again of what was opened, should
// another have been put in its place meanwhile (a FIFO no writer opens would otherwise hold the
// thread); then read as a file is. `creating` lets a missing file be made.
int openRegular(const char* path, int flags, bool creating) {
    struct stat info {};
    // When stat fails, only a missing file with `creating` set goes on to open; a path barred by
    // permissions, say, ends here.
    if (::stat(path, &info) == 0 ? !S_ISREG(info.st_mode) : !(creating && errno == ENOENT)) return -1;
    const int fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) return -1;
    const int status = ::fcntl(fd, F_GETFL);
    // Blocking is restored only once the type is confirmed. On failure the descriptor is closed
    // here, so the caller gets a usable one or -1 with nothing to release.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && status >= 0 &&
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0)
        return fd;
    ::close(fd);
    return -1;
}

} // namespace

bool FolderItem::Open(QFile& file, QIODevice::OpenMode mode) const {
    const bool write = mode & QIODevice::WriteOnly;
    // No O_TRUNC is passed, so this open keeps what an existing file holds.
    const int fd = openRegular(path_.c_str(), write ? O_RDWR | O_CREAT : O_RDONLY, write);
    if (fd < 0) return false;
    // With AutoCloseHandle the QFile closes the descriptor later; if it refuses the descriptor,
    // closing it is still up to this method.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QString DecodeFileName(const std::string& bytes) {
    // Stateless makes an incomplete sequence at the end an error instead of keeping it for a next
    // call: "caf" and the byte E9 fail as UTF-8 and read as Latin-1 "café".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs on conversion to QString, so hasError tells something only after this
    // line.
    QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

bool FolderItem::Exists() const {
    std::error_code ec;
    // Asks about the link itself: one whose target is gone still exists here, while Directory and
    // Length follow links.
    return fs::exists(fs::symlink_status(path_, ec)) && !ec;
}

bool FolderItem::SameFile(const FolderItem& other) const {
    std::error_code ec;
    return fs::equivalent(path_, other.path_, ec) && !ec;
}

bool FolderItem::Directory() const {
    std::error_code ec;
    return fs::is_directory(path_, ec);
}

bool FolderItem::IsAlias() const {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path_, ec));
}

bool FolderItem::Visible() const {
    const fs::path p = path_.has_filename() ? path_ : path_.parent_path();
    const std::string name = p.filename().string();
    return name.empty() || name.front() != '.';
}

bool FolderItem::IsReadable() const {
    return ::access(path_.c_str(), R_OK) == 0;
}

bool FolderItem::IsWriteable() const {
    if (Exists()) return MayWrite(path_.c_str());
    // A missing item is judged by the folder it would be made in, one level up only; if that is
    // missing too, the answer is false.
    auto parent = Parent();
    return parent && MayWrite(parent->path_.c_str());
}

bool MayWrite(const char* path) {
    struct stat st {};
    if (::stat(path, &st) != 0) return false;
    // Mode 0444 is refused here, before access() could let the superuser through; 0644 goes on to
    // access(). No system call failed, so errno is set by hand.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        errno = EACCES;
        return false;
    }
    return ::access(path, W_OK) == 0;
}

qint64 FolderItem::Length() const {
    std::error_code ec;
    if (!fs::is_regular_file(path_, ec)) return 0;
    auto n = fs::file_size(path_, ec);
    return ec ? 0 : qint64(n);
}

QDateTime FolderItem::ModificationDate() const {
    std::error_code ec;
    auto t = fs::last_write_time(path_, ec);
    if (ec) return {};
    // The file clock may count from another epoch, so the time is converted before Qt takes it as
    // milliseconds since 1970.
    auto sys = std::chrono::file_clock::to_sys(t);
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(sys.time_since_epoch()).count());
}

bool FolderItem::Delete() {
    std::error_code ec;
    bool removed = fs::remove(path_, ec);
    // remove returns false without an error for a missing item; ENOENT gives that failure a code
    // too.
    lastError_ = ec ? ec.value() : (removed ? 0 : ENOENT);
    listed_ = false;
    return removed && !ec;
}

bool FolderItem::CreateAsFolder(bool ownerOnly) {
    std::error_code ec;
    if (!ownerOnly) {
        fs::create_directories(path_, ec);
        lastError_ = ec.value();
        return !ec && fs::is_directory(path_, ec);
    }
    // Every folder made on the way (a missing data home, say) is owner-only as well, and
    // never open to others even for a moment.
    std::vector<fs::path> missing;
    // Collects deepest first: with only /a there, /a/b/c gives /a/b/c, then /a/b. The loop below
    // runs backwards, since mkdir makes one level at a time.
    for (fs::path p = path_; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST is no failure: "/a/b/" is collected both with and without its slash, and the
        // second mkdir finds what the first made.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            lastError_ = errno;
            return false;
        }
        fs::permissions(*it, fs::perms::owner_all, fs::perm_options::replace, ec); // whatever the umask took
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace, ec);
    lastError_ = 0;
    return fs::is_directory(path_, ec);
}

bool FolderItem::CopyFileTo(const FolderItem& destination) {
    std::error_code ec;
    fs::path target = destination.Directory() ? destination.path_ / path_.filename() : destination.path_;
    fs::copy_file(path_, target, fs::copy_options::overwrite_existing, ec);
    lastError_ = ec.value();
    return !ec;
}

bool FolderItem::MoveFileTo(const FolderItem& destination) {
    std::error_code ec;
    fs::path target = destination.Directory() ? destination.path_ / path_.filename() : destination.path_;
    // rename replaces an existing target file, but works only within one file system; across two
    // it fails with EXDEV and path_ stays as it was.
    fs::rename(path_, target, ec);
    lastError_ = ec.value();
    if (!ec) path_ = target;
    return !ec;
}

void FolderItem::list() const {
    children_.clear();
    // Set before reading, so a folder that cannot be read counts as listed and empty.
    listed_ = true;
    std::error_code ec;
    for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec))
        children_.push_back(it->path());
    std::sort(children_.begin(), children_.end());
}

int FolderItem::Count() const {
    list();
    return int(children_.size());
}

FolderItemPtr FolderItem::Item(int index) const {
    // An index past the end may be a child added since the last listing, so the folder is read
    // again before null is returned. Lower indexes use the cached listing, which keeps a loop
    // after one Count() consistent.
    if (!listed_ || index > int(children_.size())) list();
    if (index < 1 || index > int(children_.size())) return nullptr;
    return std::make_shared<FolderItem>(children_[index - 1]);
}

namespace SpecialFolder {
namespace {
QString& testRoot() {
    static QString root;
    return root;
}

FolderItemPtr resolve(const char* testName, QStandardPaths::StandardLocation loc) {
    QString path;
    // Under a test root the sub-folder is made here; a real location is only looked up, and an
    // empty answer becomes null in FromPath.
    if (!testRoot().isEmpty()) {
        path = testRoot() + "/" + testName;
        QDir().mkpath(path);
    } else {
        path = QStandardPaths::writableLocation(loc);
    }
    return FolderItem::FromPath(path);
}
} // namespace

FolderItemPtr SharedDocuments() {
    return resolve("data", QStandardPaths::GenericDataLocation);
}
FolderItemPtr ApplicationData() {
    return resolve("data", QStandardPaths::GenericDataLocation);
}
FolderItemPtr Preferences() {
    return resolve("config", QStandardPaths::GenericConfigLocation);
}
FolderItemPtr Desktop() {
    return resolve("Desktop", QStandardPaths::DesktopLocation);
}
FolderItemPtr Documents() {
    return resolve("Documents", QStandardPaths::DocumentsLocation);
}
FolderItemPtr Pictures() {
    return resolve("Pictures", QStandardPaths::PicturesLocation);
}
FolderItemPtr Temporary() {
    return resolve("tmp", QStandardPaths::TempLocation);
}
FolderItemPtr Home() {
    return resolve("home", QStandardPaths::HomeLocation);
}
FolderItemPtr Applications() {
    return resolve("applications", QStandardPaths::ApplicationsLocation);
}

FolderItemPtr PublicShare() {
    QString path;
    if (!testRoot().isEmpty()) {
        // Unlike resolve(), this makes no folder: a test that wants one must create it, or gets
        // null below.
        path = testRoot() + "/Public";
    } else {
        path = QStandardPaths::writableLocation(QStandardPaths::PublicShareLocation);
        if (path.isEmpty() || QDir(path) == QDir::home()) return nullptr;
    }
    if (!QFileInfo(path).isDir()) return nullptr;
    return FolderItem::FromPath(path);
}

void SetRootForTesting(const QString& root) {
    testRoot() = root;
}
QString RootForTesting() {
    return testRoot();
}
} // namespace SpecialFolder

namespace {
QString& resourcesOverride() {
    static QString path;
    return path;
}
} // namespace

void SetResourcesFolderForTesting(const QString& path) {
    resourcesOverride() = path;
}

FolderItemPtr ResourcesFolder() {
    QStringList candidates;
    if (!resourcesOverride().isEmpty()) {
        // The override stands alone: when it does not exist the result is null, with no fall back
        // to the real folders.
        candidates << resourcesOverride();
    } else {
        if (QCoreApplication::instance()) {
            QString exe = QCoreApplication::applicationDirPath();
            candidates << exe + "/resources" << exe + "/../resources";
        }
#ifdef VEMARIX_SOURCE_RESOURCES
        candidates << QStringLiteral(VEMARIX_SOURCE_RESOURCES);
#endif
#ifdef VEMARIX_INSTALL_RESOURCES
        candidates << QStringLiteral(VEMARIX_INSTALL_RESOURCES);
#endif
    }
    // The first existing folder wins, and absolutePath takes out the "..": /opt/x/bin/../resources
    // becomes /opt/x/resources.
    for (const QString& c : candidates)
        if (QDir(c).exists()) return FolderItem::FromPath(QDir(c).absolutePath());
    return nullptr;
}

} // namespace fw
