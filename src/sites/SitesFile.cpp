#include "sites/SitesFile.h"

#include "core/FichierPreference.h"
#include "core/PassCodage.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Streams.h"
#include "framework/base/Text.h"
#include "sites/SiteFields.h"

namespace SitesFile {

namespace {

const QString kSeparator = QStringLiteral(";");

QString field(const QStringList& fields, int n) {
    return n <= fields.size() ? fields[n - 1] : QString();
}

// Only the two kinds the window offers; anything else is the web service.
int siteType(const QString& text) {
    const int type = int(fw::Val(text));
    return type == 1 ? 1 : 0;
}

void fill(xq_LBNode& entry, const QStringList& fields) {
    entry.baseUrl = field(fields, 3);
    entry.Identifiant = field(fields, 4);
    entry.Mdp = PassCodage::MDecodePassword(field(fields, 5));
    entry.Directory = field(fields, 6);
    entry.Commentaire = field(fields, 7);
    entry.TypeSite = siteType(field(fields, 8));
    entry.Port = field(fields, 9);
}

bool collectLines(const xq_LBNode& parent, QStringList& lines, QString* error) {
    for (int i = 1; i <= parent.CountChildren(); ++i) {
        const xq_LBNodePtr entry = parent.GetChild(i);
        const std::optional<QString> line = Line(*entry, error);
        if (!line) return false;
        lines << *line;
        if (entry->IsContainer() && !collectLines(*entry, lines, error)) return false;
    }
    return true;
}

} // namespace

fw::FolderItemPtr File() {
    auto folder = FichierPreference::GetRepDico();
    return folder ? folder->Child("FichierCompte") : nullptr;
}

Content Read(const fw::FolderItem& file) {
    Content content;
    if (!file.Exists()) return content;
    auto in = fw::TextInputStream::Open(file);
    if (!in) {
        content.status = Content::Unreadable;
        return content;
    }
    content.status = Content::Read;
    xq_LBNodePtr folder; // the folder of the latest folder line
    while (!in->EndOfFile()) {
        const QString line = in->ReadLine();
        fw::backgroundTask();
        if (line.isEmpty()) continue;
        const QStringList fields = line.split(kSeparator);
        const bool isFolder = fw::Equals(field(fields, 1), "True");
        auto entry = NewSiteNode(field(fields, 2), isFolder);
        fill(*entry, fields);
        if (isFolder) {
            folder = entry;
            content.entries.push_back(entry);
        } else if (folder) {
            folder->AppendChild(entry);
        } else {
            content.entries.push_back(entry);
        }
    }
    return content;
}

std::optional<QString> Line(const xq_LBNode& entry, QString* error) {
    QString reason;
    const std::optional<QString> password = PassCodage::MEncodePassword(entry.Mdp, &reason);
    if (!password) {
        if (error) *error = entry.name + " : " + reason;
        return std::nullopt;
    }
    using SiteFields::Written;
    return QStringList{entry.IsContainer() ? "True" : "False",
                       Written(entry.name),
                       Written(entry.baseUrl),
                       Written(entry.Identifiant),
                       *password,
                       Written(entry.Directory),
                       Written(entry.Commentaire),
                       QString::number(entry.TypeSite),
                       Written(entry.Port)}
        .join(kSeparator);
}

bool Write(const fw::FolderItem& file, const xq_LBNode& root, bool keepOld, QString* error) {
    // Every line is made before anything on disk changes.
    QStringList lines;
    if (!collectLines(root, lines, error)) return false;
    // A file that could not be read is moved aside rather than copied: it may not be
    // readable at all, or not even be a file.
    fw::FolderItem old(file.Path());
    auto kept = file.Parent() ? file.Parent()->Child(file.Name() + ".bak") : nullptr;
    const bool moved = keepOld && old.Exists();
    if (moved && (!kept || !old.MoveFileTo(*kept))) return false;
    auto putBack = [&] {
        if (moved) fw::FolderItem(kept->Path()).MoveFileTo(file);
        return false;
    };
    auto out = fw::TextOutputStream::Create(file, true);
    if (!out) return putBack();
    for (const QString& line : lines) {
        out->WriteLine(line);
        fw::backgroundTask();
    }
    return out->Close() || putBack();
}

} // namespace SitesFile
