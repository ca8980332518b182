#pragma once
// Binary and text streams on files, opened, used and closed within one method.
#include "framework/base/Encoding.h"
#include "framework/base/FolderItem.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

namespace fw {

// The framework calls the end test EOF, which is a C macro here: EndOfFile.
// Reading (and writing) bytes at a position. Reads past the end give fewer bytes
// (a byte read there gives 0) and EOF stays true.
class BinaryStream {
public:
    static std::unique_ptr<BinaryStream> Open(const FolderItem& file, bool write = false);
    static std::unique_ptr<BinaryStream> Create(const FolderItem& file); // truncates

    quint8 ReadByte();
    QByteArray Read(qint64 count);
    quint16 ReadUInt16();
    quint32 ReadUInt32();
    qint16 ReadInt16() { return qint16(ReadUInt16()); }
    qint32 ReadInt32() { return qint32(ReadUInt32()); }
    bool Write(const QByteArray& data);

    qint64 Position() const { return pos_; }
    void SetPosition(qint64 pos) { pos_ = pos < 0 ? 0 : pos; }
    qint64 Length() const { return file_.size(); }
    bool EndOfFile() const { return pos_ >= file_.size(); }
    void Close() { file_.close(); }

    bool LittleEndian = false; // multi-byte reads are big-endian unless set

private:
    QFile file_;
    qint64 pos_ = 0;
};

// Lines of a text file: a line ends at CR, LF or CR LF; UTF-8 unless told otherwise.
class TextInputStream {
public:
    static std::unique_ptr<TextInputStream> Open(const FolderItem& file);
    QString ReadLine();
    QString ReadAll();
    QByteArray ReadAllBytes(); // the raw content from the current position
    bool EndOfFile() const { return pos_ >= data_.size(); }
    Encoding TextEncoding = Encoding::UTF8;

private:
    QByteArray data_;
    qsizetype pos_ = 0;
};

// A text file written whole: the content is gathered in memory and saved by
// SaveWholeFile when Close is called, so the old file stays intact on any failure; a
// stream dropped without Close writes nothing. Files that hold settings or passwords
// are made owner-only.
class TextOutputStream {
public:
    static std::unique_ptr<TextOutputStream> Create(const FolderItem& file, bool ownerOnly = false);
    ~TextOutputStream();
    void Write(const QString& text);
    void WriteLine(const QString& text);         // ends the line with EndOfLine
    bool Close();                                // commits; false when anything failed
    void Cancel();                               // drops what was written; the target stays as it was
    int LastErrorCode() const { return error_; } // why Close failed (errno), else 0
    QString EndOfLine = QStringLiteral("\n");
    Encoding TextEncoding = Encoding::UTF8;

private:
    FolderItemPtr file_;
    bool ownerOnly_ = false;
    int error_ = 0;
    QByteArray content_;
    bool failed_ = false;
    bool closed_ = false;
};

// The one way a stored file is written. The content goes into a new file beside the
// target, every byte checked (a full disk or a file-size limit shows as a short
// write), is flushed to the disk, and only then renamed over the target; on any
// failure the new file is removed and the target stays byte for byte as it was.
// The target is reached by its own bytes. A symbolic link is followed and the file it
// names is replaced, so the link stays. A file the user may not write, or one in a
// folder the user may not write, is not replaced, even by the superuser when it is
// marked read-only for everyone. A new file is owner-only when asked, else made as any
// new file; a replaced file keeps its permissions unless asked to be owner-only.
// False on any failure, logged with its reason, which `error` receives (an errno;
// 0 on success).
bool SaveWholeFile(const FolderItem& file, const QByteArray& content, bool ownerOnly = false,
                   int* error = nullptr);

// Removes the unfinished new files SaveWholeFile left in `folder` when the program
// ended in the middle of a save; only while no other copy of the program may be saving.
void RemoveUnfinishedFiles(const FolderItem& folder);

} // namespace fw
