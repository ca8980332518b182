/*
 * Reads files as bytes or lines and saves whole files through a temporary one. BinaryStream seeks
 * to its own position before each transfer, while TextInputStream loads the file at opening and
 * walks through it in memory. TextOutputStream gathers encoded text and passes it to SaveWholeFile
 * on Close, which writes and syncs a file beside the target and renames it into place.
 * RemoveUnfinishedFiles knows leftovers by the name that temporaryName builds, so those two must
 * change together.
 */
#include "framework/base/Streams.h"

#include <QtEndian>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

std::unique_ptr<BinaryStream> BinaryStream::Open(const FolderItem& file, bool write) {
    auto s = std::make_unique<BinaryStream>();
    if (!file.Open(s->file_, write ? QIODevice::ReadWrite : QIODevice::ReadOnly)) return nullptr;
    return s;
}

std::unique_ptr<BinaryStream> BinaryStream::Create(const FolderItem& file) {
    auto s = std::make_unique<BinaryStream>();
    s->file_.setFileName(file.NativePath());
    if (!s->file_.open(QIODevice::ReadWrite | QIODevice::Truncate)) return nullptr;
    return s;
}

QByteArray BinaryStream::Read(qint64 count) {
    if (count <= 0 || pos_ >= file_.size()) return {};
    // Cut to what is left: 10 bytes asked for at position 95 of a 100-byte file give 5.
    count = std::min(count, file_.size() - pos_);
    if (!file_.seek(pos_)) return {};
    QByteArray data = file_.read(count);
    pos_ += data.size();
    return data;
}

quint8 BinaryStream::ReadByte() {
    QByteArray b = Read(1);
    if (b.isEmpty()) {
        ++pos_; // the framework moves on past the end too, so EOF stays true
        return 0;
    }
    return quint8(b[0]);
}

quint16 BinaryStream::ReadUInt16() {
    QByteArray b = Read(2);
    // A short read is filled up with zero bytes behind what was read: a lone last byte 0x12 gives
    // 0x1200 big-endian and 0x0012 little-endian.
    b.resize(2, '\0');
    return LittleEndian ? qFromLittleEndian<quint16>(b.constData()) : qFromBigEndian<quint16>(b.constData());
}

quint32 BinaryStream::ReadUInt32() {
    QByteArray b = Read(4);
    b.resize(4, '\0');
    return LittleEndian ? qFromLittleEndian<quint32>(b.constData()) : qFromBigEndian<quint32>(b.constData());
}

bool BinaryStream::Write(const QByteArray& data) {
    if (!file_.seek(pos_)) return false;
    qint64 n = file_.write(data);
    // A partial write still moves the position by what was written, though the result is false.
    if (n > 0) pos_ += n;
    return n == data.size();
}

std::unique_ptr<TextInputStream> TextInputStream::Open(const FolderItem& file) {
    QFile f;
    if (!file.Open(f, QIODevice::ReadOnly)) return nullptr;
    auto s = std::make_unique<TextInputStream>();
    s->data_ = f.readAll();
    return s;
}

// Stops at the line end, cuts the line out, then steps over the end. In "a\r\nb" it stops at 1,
// returns "a" and leaves the position at 3, on "b". A line end that closes the file leaves
// EndOfFile true, so no extra empty line follows.
QString TextInputStream::ReadLine() {
    qsizetype start = pos_, n = data_.size();
    while (pos_ < n && data_[pos_] != '\r' && data_[pos_] != '\n')
        ++pos_;
    QByteArray line = data_.mid(start, pos_ - start);
    if (pos_ < n) {
        if (data_[pos_] == '\r' && pos_ + 1 < n && data_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
    }
    return DefineEncoding(line, TextEncoding);
}

QByteArray TextInputStream::ReadAllBytes() {
    QByteArray rest = data_.mid(pos_);
    pos_ = data_.size();
    return rest;
}

QString TextInputStream::ReadAll() {
    return DefineEncoding(ReadAllBytes(), TextEncoding);
}

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& file, bool ownerOnly) {
    // Nothing can be saved where there is no folder to hold the file.
    auto parent = file.Parent();
    if (file.Directory() || !parent || !parent->Directory()) return nullptr;
    auto s = std::make_unique<TextOutputStream>();
    s->file_ = std::make_shared<FolderItem>(file.Path());
    s->ownerOnly_ = ownerOnly;
    return s;
}

TextOutputStream::~TextOutputStream() = default; // not closed: what was gathered is dropped

void TextOutputStream::Write(const QString& text) {
    if (!failed_ && !closed_) content_ += ConvertEncoding(text, TextEncoding);
}

void TextOutputStream::WriteLine(const QString& text) {
    Write(text + EndOfLine);
}

void TextOutputStream::Cancel() {
    // With failed_ set first, Close skips the save and only drops the content.
    failed_ = true;
    Close();
}

bool TextOutputStream::Close() {
    // A repeated Close saves nothing again and gives the result already known.
    if (closed_) return !failed_;
    closed_ = true;
    if (!failed_ && !SaveWholeFile(*file_, content_, ownerOnly_, &error_)) failed_ = true;
    content_.clear();
    return !failed_;
}

namespace {

// errno of the last failed call, else `fallback` (a short write sets none).
int failure(int fallback = EIO) {
    return errno != 0 ? errno : fallback;
}

bool writeAll(int fd, const QByteArray& content) {
    const char* data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        errno = 0;
        const ssize_t n = ::write(fd, data, size_t(left));
        // A signal came before anything was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC; // a full disk or a size limit: a short write
        if (n <= 0) return false;
        data += n;
        left -= n;
    }
    return true;
}

// The file a path names, its symbolic links followed (a link to a link too, and a link
// to a file not made yet); the path itself when it is no link. Empty for a loop.
QByteArray followLinks(QByteArray path) {
    // The bound on the number of steps is what ends a loop of links.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        QByteArray to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), to.data(), size_t(to.size()));
        // A result that fills the whole buffer may have been cut short, so it is refused.
        if (n <= 0 || n >= to.size()) return {};
        to.truncate(n);
        // A relative link counts from the folder of the link itself: /home/a/cfg pointing to
        // ../b/cfg becomes /home/a/../b/cfg.
        path = to.startsWith('/') ? to : path.left(path.lastIndexOf('/') + 1) + to;
    }
    errno = ELOOP;
    return {};
}

constexpr char kPart[] = ".part-";

// The name of a new file beside `name`: hidden, marked as unfinished, and within the
// system's limit on a name's length, however long `name` is.
QByteArray temporaryName(const QByteArray& name, unsigned serial) {
    const QByteArray tail = kPart + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(serial);
    // The limit less the leading dot and the tail: with a NAME_MAX of 255 and the tail
    // ".part-1234-0" of 12 bytes, 242 bytes of the name fit.
    const qsizetype room = NAME_MAX - 1 - tail.size();
    return '.' + name.left(room) + tail;
}

// A new file beside `target`, never one that exists: its descriptor, -1 when none.
int createBeside(const QByteArray& target, mode_t mode, QByteArray& made) {
    // Shared by all saves of the process and atomic, so saves on two threads try different names.
    static std::atomic<unsigned> serial{0};
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1), name = target.mid(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = folder + temporaryName(name, serial++);
        // O_EXCL makes open fail on a name that exists, so a leftover is not overwritten; only
        // that failure moves on to the next serial.
        const int fd = ::open(made.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

int save(const FolderItem& file, const QByteArray& content, bool ownerOnly) {
    errno = 0;
    const QByteArray target = followLinks(QByteArray::fromStdString(file.Path().native()));
    if (target.isEmpty() || target.endsWith('/')) return failure(EINVAL);
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode)) return EISDIR;
    // A file or folder the user keeps read-only is not replaced behind the user's back.
    const QByteArray folder = target.left(std::max<qsizetype>(target.lastIndexOf('/'), 1));
    if ((replacing && !MayWrite(target.constData())) || !MayWrite(folder.constData())) return failure(EACCES);
    QByteArray temp;
    // The narrow mode is given at creation, so owner-only content is at no moment open to others.
    // The umask narrows 0666 as for any new file.
    const int fd = createBeside(target, ownerOnly ? S_IRUSR | S_IWUSR : 0666, temp);
    if (fd < 0) return failure();
    bool ok = true;
    // fchmod is not subject to the umask: a replaced file with mode 0664 keeps it under a umask of
    // 022, where open alone would give 0644.
    if (ownerOnly)
        ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    else if (replacing)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    // The content must be on the disk before the rename; otherwise a power cut could leave the
    // target's name on an incomplete file.
    ok = ok && writeAll(fd, content) && ::fsync(fd) == 0;
    // Taken at once, because close and unlink below may change errno.
    int error = ok ? 0 : failure();
    // close can still report a delayed write error. An earlier error is kept, as it is the real
    // reason.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = failure();
    }
    // rename swaps the name in one step, so a reader finds either the whole old file or the whole
    // new one.
    if (ok && ::rename(temp.constData(), target.constData()) != 0) {
        ok = false;
        error = failure();
    }
    if (!ok) {
        ::unlink(temp.constData());
        return error;
    }
    // The rename itself reaches the disk with its folder.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure from here on is not reported, since the new file is already in place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

} // namespace

bool SaveWholeFile(const FolderItem& file, const QByteArray& content, bool ownerOnly, int* error) {
    const int reason = file.Directory() ? EISDIR : save(file, content, ownerOnly);
    if (reason != 0) qWarning("could not save %s: %s", file.Path().c_str(), std::strerror(reason));
    if (error) *error = reason;
    return reason == 0;
}

void RemoveUnfinishedFiles(const FolderItem& folder) {
    const QByteArray path = QByteArray::fromStdString(folder.Path().native());
    DIR* dir = ::opendir(path.constData());
    if (!dir) return;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // The last mark counts, as the saved file's own name may contain the same text.
        const qsizetype mark = name.lastIndexOf(kPart);
        if (!name.startsWith('.') || mark < 1) continue;
        // sizeof counts the closing zero of kPart, hence the 1 taken off. ".notes.txt.part-812-3"
        // leaves "812" and "3"; a name without exactly two numbers there is kept.
        const QList<QByteArray> numbers = name.mid(mark + qsizetype(sizeof kPart) - 1).split('-');
        bool pid = false, serial = false;
        if (numbers.size() == 2) {
            numbers[0].toLongLong(&pid);
            numbers[1].toULongLong(&serial);
        }
        struct stat st {};
        // The entry itself is examined, not what it links to, so links and folders with such a
        // name stay.
        if (pid && serial && ::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace fw
