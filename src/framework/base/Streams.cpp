#include "framework/base/Streams.h"

#include <QtEndian>
#include <atomic>
#include <cerrno>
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
    s->path_ = file.NativePath();
    s->ownerOnly_ = ownerOnly;
    return s;
}

TextOutputStream::~TextOutputStream() {
    if (!closed_) Close();
}

void TextOutputStream::Write(const QString& text) {
    if (!failed_ && !closed_) content_ += ConvertEncoding(text, TextEncoding);
}

void TextOutputStream::WriteLine(const QString& text) {
    Write(text + EndOfLine);
}

void TextOutputStream::Cancel() {
    failed_ = true;
    Close();
}

bool TextOutputStream::Close() {
    if (closed_) return !failed_;
    closed_ = true;
    if (!failed_ && !SaveWholeFile(*FolderItem::FromPath(path_), content_, ownerOnly_)) failed_ = true;
    content_.clear();
    return !failed_;
}

namespace {

bool writeAll(int fd, const QByteArray& content) {
    const char* data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false; // a full disk or a size limit: a short write, or an error
        data += n;
        left -= n;
    }
    return true;
}

// A new file beside `target`, never one that exists: its descriptor, -1 when none.
int createBeside(const QByteArray& target, mode_t mode, QByteArray& made) {
    static std::atomic<unsigned> serial{0};
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1), name = target.mid(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = folder + '.' + name + ".part-" + QByteArray::number(qint64(::getpid())) + '-' +
               QByteArray::number(serial++);
        const int fd = ::open(made.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

bool SaveWholeFile(const FolderItem& file, const QByteArray& content, bool ownerOnly) {
    const QByteArray target = QFile::encodeName(file.NativePath());
    if (target.isEmpty() || file.Directory()) return false;
    QByteArray temp;
    const int fd = createBeside(target, ownerOnly ? S_IRUSR | S_IWUSR : 0666, temp);
    if (fd < 0) return false;
    bool ok = true;
    struct stat old {};
    if (ownerOnly)
        ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    else if (::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && writeAll(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        return false;
    }
    // The rename itself reaches the disk with its folder.
    const QByteArray folder = target.left(std::max<qsizetype>(target.lastIndexOf('/'), 1));
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace fw
