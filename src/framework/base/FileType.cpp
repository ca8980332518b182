/*
 * Keeps a list of registered file types and answers by file name which of them fit. A filter list
 * is resolved to types by name, and each type then reads its extension string afresh, so Accepts
 * and NameFilters follow the same rules.
 */
#include "framework/base/FileType.h"

#include "framework/base/Text.h"

namespace fw {

namespace {
// Built on first use, so types can be registered even while other static objects are being
// initialised.
std::vector<FileTypePtr>& registry() {
    static std::vector<FileTypePtr> types;
    return types;
}

// Reduces the string to bare extensions: ".jpg; .png;" gives "jpg" and "png", and ".*" gives "*".
QStringList extensionList(const QString& extensions) {
    QStringList out;
    for (const QString& e : extensions.split(';', Qt::SkipEmptyParts)) {
        QString t = e.trimmed();
        if (t.startsWith('.')) t = t.mid(1);
        if (!t.isEmpty()) out << t;
    }
    return out;
}
} // namespace

bool FileType::AcceptsAnyFile() const {
    if (extensionList(Extensions).contains("*")) return true;
    return Extensions.trimmed().isEmpty() && (MacType.isEmpty() || MacType == "????");
}

bool FileType::Matches(const QString& fileName) const {
    if (AcceptsAnyFile()) return true;
    // Only the part after the last dot counts: "a.tar.gz" is tested as "gz". A name without a dot
    // fits only types that take any file.
    int dot = fileName.lastIndexOf('.');
    if (dot < 0) return false;
    const QString ext = fileName.mid(dot + 1);
    for (const QString& e : extensionList(Extensions))
        if (Equals(e, ext)) return true;
    return false;
}

QStringList FileType::Patterns() const {
    if (AcceptsAnyFile()) return {"*"};
    QStringList out;
    for (const QString& e : extensionList(Extensions)) {
        out << "*." + e.toLower();
        // Both cases are listed for matching that heeds case; an extension without letters, such
        // as "001", is listed once.
        if (e.toLower() != e.toUpper()) out << "*." + e.toUpper();
    }
    return out;
}

namespace FileTypes {

FileTypePtr Register(const QString& name, const QString& extensions, const QString& macType,
                     const QString& macCreator) {
    auto t = std::make_shared<FileType>();
    t->Name = name;
    t->Extensions = extensions;
    t->MacType = macType;
    t->MacCreator = macCreator;
    registry().push_back(t);
    return t;
}

std::vector<FileTypePtr> Named(const QString& name) {
    std::vector<FileTypePtr> out;
    for (const auto& t : registry())
        if (Equals(t->Name, name)) out.push_back(t);
    return out;
}

// Types come in the order of the list. Unknown names add nothing, and a name given twice adds its
// types twice.
std::vector<FileTypePtr> Resolve(const QString& filterList) {
    std::vector<FileTypePtr> out;
    for (const QString& name : filterList.split(';', Qt::SkipEmptyParts))
        for (const auto& t : Named(name.trimmed())) out.push_back(t);
    return out;
}

bool Accepts(const QString& filterList, const QString& fileName) {
    for (const auto& t : Resolve(filterList))
        if (t->Matches(fileName)) return true;
    return false;
}

QStringList NameFilters(const QString& filterList) {
    QStringList out;
    for (const auto& t : Resolve(filterList)) {
        QStringList patterns = t->Patterns();
        // A type known by its Mac type alone has no patterns and gets no filter.
        if (!patterns.isEmpty()) out << t->Name + " (" + patterns.join(' ') + ")";
    }
    return out;
}

void ClearForTesting() { registry().clear(); }

} // namespace FileTypes
} // namespace fw
