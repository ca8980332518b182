/*
 * Turns the tree of sites into lines of nine fields and back. Write gathers all lines through
 * collectLines and Line, moves the old file aside if asked to, and brings it back if writing
 * fails. Read makes one node per line and hangs each site under the latest folder line, so the
 * order of the lines is the only record of which folder a site is in. fill and Line must agree on
 * the order of the fields.
 */
#include "sites/SitesFile.h"

#include "core/FichierPreference.h"
#include "core/PassCodage.h"
#include "framework/base/Encoding.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Streams.h"
#include "framework/base/Text.h"
#include "sites/SiteFields.h"

namespace SitesFile {

namespace {

const QString kSeparator = QStringLiteral(";");

// Fields are counted from 1. One missing at the end of a short line reads as empty, so such a line
// still gives an entry.
QString field(const QStringList& fields, int n) {
    return n <= fields.size() ? fields[n - 1] : QString();
}

// Only the two kinds the window offers; anything else is the web service.
int siteType(const QString& text) {
    const int type = int(fw::Val(text));
    return type == 1 ? 1 : 0;
}

// Starts at field 3, because Read needs fields 1 and 2, the folder mark and the name, to create
// the node.
void fill(xq_LBNode& entry, const QStringList& fields) {
    entry.baseUrl = field(fields, 3);
    entry.Identifiant = field(fields, 4);
    entry.Mdp = PassCodage::MDecodePassword(field(fields, 5));
    entry.Directory = field(fields, 6);
    entry.Commentaire = field(fields, 7);
    entry.TypeSite = siteType(field(fields, 8));
    entry.Port = field(fields, 9);
}

void collectLines(const xq_LBNode& parent, QStringList& lines, QStringList* passwordsLost) {
    for (int i = 1; i <= parent.CountChildren(); ++i) {
        const xq_LBNodePtr entry = parent.GetChild(i);
        bool lost = false;
        lines << Line(*entry, &lost);
        if (lost && passwordsLost) *passwordsLost << entry->name;
        // The contents follow their folder at once, as Read expects; a folder's children written
        // later would be put under another folder.
        if (entry->IsContainer()) collectLines(*entry, lines, passwordsLost);
    }
}

// The first of "<name>.bak", "<name>.bak.1", ... that is not there: an older copy kept
// by an earlier save is never overwritten, and never stops a save.
fw::FolderItemPtr freeBackupName(const fw::FolderItem& file) {
    auto folder = file.Parent();
    if (!folder) return nullptr;
    for (int n = 0; n < 10000; ++n) {
        auto candidate = folder->Child(file.Name() + ".bak" + (n == 0 ? QString() : "." + QString::number(n)));
        // A link takes up the name even if what it points to is not there.
        if (candidate && !candidate->Exists() && !candidate->IsAlias()) return candidate;
    }
    // Reached after ".bak.9999" or without a parent folder; Write then gives up before it changes
    // the file.
    return nullptr;
}

} // namespace

fw::FolderItemPtr File() {
    auto folder = FichierPreference::GetRepDico();
    return folder ? folder->Child("FichierCompte") : nullptr;
}

Content Read(const fw::FolderItem& file) {
    Content content;
    // A file that is not there is not an error: the content is empty and its status differs from
    // Unreadable.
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
            // The same node is kept here and in entries, so sites appended to it later show up in
            // the result. Sites read before any folder line stay at the top level.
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

bool PasswordStorable(const QString& password) {
    return PassCodage::MEncodePassword(password).has_value();
}

QString RefusedPasswordCharacter(const QString& password) {
    for (qsizetype i = 0; i < password.size(); ++i) {
        // A surrogate pair is tested and returned as one character, since half of it means nothing
        // alone. For a pair at index 3, i goes to 4 below and the loop takes it to 5.
        const qsizetype length = password[i].isHighSurrogate() && i + 1 < password.size() ? 2 : 1;
        const QString character = password.mid(i, length);
        if (!fw::CanEncode(character, fw::Encoding::MacRoman)) return character;
        i += length - 1;
    }
    return {};
}

QString Line(const xq_LBNode& entry, bool* passwordLost) {
    std::optional<QString> password = PassCodage::MEncodePassword(entry.Mdp);
    if (passwordLost) *passwordLost = !password;
    // A password that cannot be encoded is written as an empty one, so the line keeps its nine
    // fields and the rest of the site is saved. passwordLost tells the caller.
    if (!password) password = PassCodage::MEncodePassword(QString());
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

bool Write(const fw::FolderItem& file, const xq_LBNode& root, bool keepOld, QStringList* passwordsLost) {
    // Every line is made before anything on disk changes.
    QStringList lines;
    // Names are added to passwordsLost at this point, so the list may be filled even if the save
    // then fails.
    collectLines(root, lines, passwordsLost);
    // A file that could not be read is moved aside rather than copied: it may not be
    // readable at all, or not even be a file.
    fw::FolderItem old(file.Path());
    const bool moved = keepOld && (old.Exists() || old.IsAlias());
    fw::FolderItemPtr kept = moved ? freeBackupName(file) : nullptr;
    // If no free name is found or the move fails, nothing has been written and the old file is
    // still in its place.
    if (moved && (!kept || !old.MoveFileTo(*kept))) return false;
    // Answers false in every case, so that a failure can return it directly; without a moved file
    // it does nothing else.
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
    // Closing is the last step that can fail, and putBack runs only then.
    return out->Close() || putBack();
}

} // namespace SitesFile
