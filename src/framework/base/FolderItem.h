#pragma once
// A reference to a file or folder, existing or not, with the framework's
// operations. Children are counted from 1.
#include <QDateTime>
#include <QFile>
#include <QString>
#include <filesystem>
#include <memory>
#include <vector>

namespace fw {

class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;

class FolderItem {
public:
    explicit FolderItem(std::filesystem::path path);
    static FolderItemPtr FromPath(const QString& path);

    FolderItemPtr Child(const QString& name) const;
    FolderItemPtr Parent() const; // nil at the root

    // The name given to it, else its last path component. A component that is not UTF-8
    // (a name written in Latin-1 by an older system) reads as Latin-1, so two such names
    // stay two names; the item itself is always reached by its own bytes.
    QString Name() const;
    // A name of its own in place of the last path component, as a volume's root takes
    // the volume's label.
    void SetName(const QString& name) { name_ = name; }
    // The path as text, decoded as Name is: for showing it and for Qt, which reaches the
    // item by it only when every component is UTF-8. Open reaches it in every case.
    QString NativePath() const;
    // Opens the item into `file` through its own bytes, whatever its name's encoding; the
    // QFile then has no file name. ReadOnly, or ReadWrite, which makes a missing file. Only a
    // regular file opens (a link to one counts), and nothing else named so holds the thread:
    // a FIFO, a device or a socket is refused at once, never waited on.
    bool Open(QFile& file, QIODevice::OpenMode mode) const;
    const std::filesystem::path& Path() const { return path_; }

    bool Exists() const;
    // The same file as `other` (the same device and inode, which links and other spellings
    // of its path reach alike); false when either is missing.
    bool SameFile(const FolderItem& other) const;
    bool Directory() const; // an existing folder (a link to one counts)
    bool IsAlias() const;   // a symbolic link
    bool Visible() const;   // not a dot-file
    bool IsReadable() const;
    bool IsWriteable() const; // an existing item that can be written (MayWrite); else its folder
    qint64 Length() const;    // bytes of a file, 0 for a folder or a missing file
    QDateTime ModificationDate() const;

    // Removes a file or an empty folder; false (with LastErrorCode) when it cannot.
    bool Delete();
    // Creates the folder (and missing parents); `ownerOnly` makes it, and every parent
    // it makes, 0700.
    bool CreateAsFolder(bool ownerOnly = false);
    bool CopyFileTo(const FolderItem& destination);
    bool MoveFileTo(const FolderItem& destination);

    // Direct children, sorted by name; Item(i) for 1 <= i <= Count(), else nil.
    int Count() const;
    FolderItemPtr Item(int index) const;

    int LastErrorCode() const { return lastError_; }

private:
    void list() const;
    std::filesystem::path path_;
    QString name_;
    mutable std::vector<std::filesystem::path> children_;
    mutable bool listed_ = false;
    int lastError_ = 0;
};

// Whether the user may write the existing item at `path`: the system lets the user, and
// the item is not marked read-only for everyone (which the system lets only the
// superuser pass: a file or folder the user made read-only stays so for the program).
// False, with errno set, when not.
bool MayWrite(const char* path);

// A file name's bytes as text: UTF-8 when they are UTF-8, else Latin-1, byte for byte.
QString DecodeFileName(const std::string& bytes);

// The user's special folders. Each is resolved anew at every call; tests redirect
// them all into a temporary root with SetRootForTesting.
namespace SpecialFolder {
FolderItemPtr SharedDocuments(); // data home (~/.local/share)
FolderItemPtr ApplicationData(); // data home
FolderItemPtr Preferences();     // config home (~/.config)
FolderItemPtr Desktop();
FolderItemPtr Documents();
FolderItemPtr Pictures();
FolderItemPtr Temporary();
FolderItemPtr Home();
FolderItemPtr Applications(); // the applications of the user's menus (~/.local/share/applications)
// The folder the user shares with others (XDG "Public", ~/Public); nil when the user has
// none: it does not exist, or XDG sets it to the home folder, which means "not used".
// Never made here.
FolderItemPtr PublicShare();
// Every special folder becomes a sub-folder of `root` (created on demand); an empty
// root goes back to the real folders.
void SetRootForTesting(const QString& root);
QString RootForTesting();
} // namespace SpecialFolder

// The application's resources folder: "resources" beside the executable, then in the
// source tree the build came from, then in the install prefix. Nil when none exists.
FolderItemPtr ResourcesFolder();
void SetResourcesFolderForTesting(const QString& path);

} // namespace fw
