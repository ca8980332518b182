/*
 * Turns a file of an older site folder into a site node, and clears such folders away. Folder
 * finds them, and its null result can go straight to MVideRepertoire or Remove.
 */
#include "sites/LegacySites.h"

#include "core/PassCodage.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Streams.h"

namespace LegacySites {

fw::FolderItemPtr Folder(const QString& name) {
    auto prefs = fw::SpecialFolder::Preferences();
    return prefs ? prefs->Child(name) : nullptr;
}

xq_LBNodePtr ReadSite(const fw::FolderItem& item, int type) {
    if (item.Directory()) return nullptr;
    auto in = fw::TextInputStream::Open(item);
    if (!in) return nullptr;
    in->TextEncoding = fw::Encoding::UTF8;
    auto site = NewSiteNode(item.Name(), false);
    // A missing line reads as empty text.
    site->Identifiant = in->ReadLine();
    site->baseUrl = in->ReadLine();
    // Only type 1 has this line, and it stands before the password. With the wrong type, the
    // password would be taken from the wrong line.
    if (type == 1) site->Directory = in->ReadLine();
    site->Mdp = PassCodage::MDecodePassword(in->ReadLine());
    site->TypeSite = type;
    return site;
}

void MVideRepertoire(const fw::FolderItemPtr& folder) {
    if (!folder) return;
    const int count = folder->Count();
    for (int i = 1; i <= count; ++i) {
        auto item = folder->Item(i);
        if (item && !item->Name().isEmpty()) item->Delete();
        fw::backgroundTask();
    }
}

void Remove(const fw::FolderItemPtr& folder) {
    if (!folder || !folder->Exists()) return;
    // Emptying a link would delete the items of the folder it points to.
    if (!folder->IsAlias()) MVideRepertoire(folder);
    folder->Delete();
}

} // namespace LegacySites
