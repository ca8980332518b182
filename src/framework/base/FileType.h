#pragma once
// File types as the framework knows them: a name, extensions, and the Mac type and
// creator codes. Filter lists ("jpeg;png;") name registered types; on Linux the
// extensions decide whether a file is of a type.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace fw {

class FileType {
public:
    QString Name;
    QString Extensions; // ".jpg;.jpeg", ".*" for any file; empty: known by Mac type only
    QString MacType;
    QString MacCreator;

    // Whether a file of this name is of this type: its extension is listed (ignoring
    // case), or the type stands for any file (".*", or no extension with type "????"
    // or none at all).
    bool Matches(const QString& fileName) const;
    bool AcceptsAnyFile() const;
    QStringList Patterns() const; // "*.jpg" ...; "*" for any file
};

using FileTypePtr = std::shared_ptr<FileType>;

namespace FileTypes {
// Makes a type known under its name (types are registered once, at start-up).
FileTypePtr Register(const QString& name, const QString& extensions, const QString& macType,
                     const QString& macCreator);
// Every registered type of a name (two sets may register the same name).
std::vector<FileTypePtr> Named(const QString& name);
// The types named in a filter list such as "jpeg;png;".
std::vector<FileTypePtr> Resolve(const QString& filterList);
// Whether a file name is of one of the types of a filter list.
bool Accepts(const QString& filterList, const QString& fileName);
// Qt name filters for dialogs: "jpeg (*.jfif *.jpe *.jpeg *.jpg)", one per type.
QStringList NameFilters(const QString& filterList);
void ClearForTesting();
} // namespace FileTypes

} // namespace fw
