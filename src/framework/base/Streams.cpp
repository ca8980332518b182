#include "framework/base/Streams.h"

#include <QtEndian>
#include <sys/stat.h>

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
    auto s = std::make_unique<TextOutputStream>();
    s->file_ = std::make_unique<QSaveFile>(file.NativePath());
    if (!s->file_->open(QIODevice::WriteOnly)) return nullptr;
    // The temporary file is made owner-only before a byte is written into it.
    if (ownerOnly && ::fchmod(s->file_->handle(), S_IRUSR | S_IWUSR) != 0) {
        s->Cancel(); // going out of scope would commit the empty file otherwise
        return nullptr;
    }
    return s;
}

TextOutputStream::~TextOutputStream() {
    if (!closed_) Close();
}

void TextOutputStream::Write(const QString& text) {
    if (failed_) return;
    QByteArray bytes = ConvertEncoding(text, TextEncoding);
    if (file_->write(bytes) != bytes.size()) failed_ = true;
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
    if (failed_) {
        file_->cancelWriting();
        file_->commit();
        return false;
    }
    if (!file_->commit()) failed_ = true;
    return !failed_;
}

bool SaveWholeFile(const FolderItem& file, const QByteArray& content, bool ownerOnly) {
    QSaveFile f(file.NativePath());
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (ownerOnly && ::fchmod(f.handle(), S_IRUSR | S_IWUSR) != 0) return false;
    if (f.write(content) != content.size()) {
        f.cancelWriting();
        f.commit();
        return false;
    }
    return f.commit();
}

} // namespace fw
