#include "mainwindow/VolumeBrowser.h"

#include "core/FichierPreference.h"
#include "core/ResourcePictures.h"
#include "framework/SelectionGradient.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Testing.h"
#include "framework/base/Volumes.h"
#include "preparation/ModulePrepPhoto.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {
// The extensions of packages (applications, bundles, plug-ins...), as one text that a
// name's tail is searched in.
const QString kPackageExtensions =
    ".app.bin.icbu.sit.qmv.ation.lpog.component.wtpl.winclone.localized.pkg.plugin.kext.fs.framework"
    ".ds.ccl.workflow.phoneplugin.bundle.help.qlgenerator.lproj.apple.nib.xcodeproj.fseventsd.build."
    "spotlight";

// The five places under "EMPLACEMENTS", in their order, with their pictures.
struct Place {
    const char* name;
    fw::FolderItemPtr (*folder)();
    fw::PicturePtr (*picture)();
};
const Place kPlaces[] = {
    {"Applications", fw::SpecialFolder::Applications, Applications},
    {"Bureau", fw::SpecialFolder::Desktop, Desktop},
    {"Documents", fw::SpecialFolder::Documents, Documents},
    {"Images", fw::SpecialFolder::Pictures, Pictures},
    {"Home", fw::SpecialFolder::Home, System1},
};

// The folder a place row stands for, found again from its name; nil for any other name.
fw::FolderItemPtr placeFolder(const QString& name) {
    for (const Place& place : kPlaces)
        if (name.compare(place.name, Qt::CaseInsensitive) == 0) return place.folder();
    if (name.compare("Photos", Qt::CaseInsensitive) == 0) {
        auto pictures = fw::SpecialFolder::Pictures();
        return pictures ? pictures->Child("iphoto library")->Child("Originals") : nullptr;
    }
    return nullptr;
}

bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The folder a path leads to, links resolved; empty when it leads nowhere.
std::filesystem::path resolved(const fw::FolderItemPtr& folder) {
    std::error_code ec;
    if (!folder) return {};
    auto path = std::filesystem::canonical(folder->Path(), ec);
    return ec ? std::filesystem::path() : path;
}

// The program's own folders, links resolved: the data folder and the work folder. Listed,
// a pick of one would put the program's thumbnails in the photo list and make thumbnails
// of thumbnails in the work folder.
std::vector<std::filesystem::path> programFolders() {
    std::vector<std::filesystem::path> out;
    fw::FolderItemPtr work = ModulePrepPhoto::PChildRep;
    if (!work) {
        const fw::FolderItemPtr data = fw::SpecialFolder::ApplicationData();
        work = data ? data->Child("VemarixPicts") : nullptr;
    }
    for (const fw::FolderItemPtr& folder : {FichierPreference::GetRepDico(), work})
        if (auto path = resolved(folder); !path.empty()) out.push_back(path);
    return out;
}

// Whether `outer` is `inner` or one of the folders that hold it.
bool holds(const std::filesystem::path& outer, const std::filesystem::path& inner) {
    auto o = outer.begin(), i = inner.begin();
    for (; o != outer.end(); ++o, ++i)
        if (i == inner.end() || *o != *i) return false;
    return true;
}
} // namespace

void VolumeBrowser::Event_Open() {
    AddData();
}

void VolumeBrowser::AddData() {
    AddCategorie("APPAREILS");
    AddCategorie("PARTAGE");
    AddCategorie("EMPLACEMENTS");
    AddCategorie("IPHOTO");
    // Opening "IPHOTO" has already made this row: it is not made twice.
    const int r = WhatRow("IPHOTO");
    AddAliasSpecialFolder("Photos", nullptr, r + 1, 1, Pictures());
}

void VolumeBrowser::AddCategorie(const QString& name) {
    AddFolder(name);
    // The row just appended: a disk or folder of the same name above it keeps its own record.
    const int r = ListCount() - 1;
    additem(Item::Heading, nullptr, name, r, 0, nullptr, 0);
    SetExpanded(r, true); // lists the heading's rows now, before the next heading comes
}

void VolumeBrowser::Event_ExpandRow(int row) {
    if (filling_) {
        // Another opening is filling the list and its rows would mix with these: this one
        // is refused, and the row stays closed so that it can be opened again.
        SetExpanded(row, false);
        return;
    }
    filling_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{filling_};
    int volume = 0;
    try {
        openRow(row, volume);
    } catch (const std::exception&) {
        fw::MsgBox("Error: " + QString::number(volume));
    }
}

void VolumeBrowser::openRow(int row, int& volume) {
    const ItemPtr item = RowItem(row);
    if (!item) return;
    switch (item->typeitem) {
    case Item::ListedFolder:
        if (item->FileList)
            FillList(row + 1, std::make_shared<FileListMBS>(*item->FileList, item->index), item->indent + 1);
        break;
    case Item::Heading:
        if (sameText(item->name, "APPAREILS")) {
            AddVolume(row + 1);
        } else if (sameText(item->name, "PARTAGE")) {
            // The user's shared folder; none, nothing under the heading.
            if (const fw::FolderItemPtr shared = fw::SpecialFolder::PublicShare()) FillList(row + 1, shared, 1);
        } else if (sameText(item->name, "EMPLACEMENTS")) {
            // Each place goes below those made before it: one left out leaves no gap
            // that would put the next under another heading.
            int next = row + 1;
            for (const Place& place : kPlaces) {
                const int before = ListCount();
                AddAliasSpecialFolder(place.name, place.folder(), next, 1, place.picture());
                if (ListCount() > before) ++next;
            }
        } else if (sameText(item->name, "IPHOTO")) {
            AddAliasSpecialFolder("Photos", nullptr, row + 1, 1, Pictures());
        }
        break;
    case Item::Disk:
        // A disk no longer mounted (-1) has no root folder and lists nothing.
        volume = FindVolume(item->name);
        FillList(row + 1, fw::Volume(volume), 2);
        break;
    case Item::Place:
        if (auto folder = placeFolder(item->name)) FillList(row + 1, folder, 2);
        break;
    default:
        break;
    }
}

void VolumeBrowser::FillList(int row, const fw::FolderItemPtr& folder, int indent) {
    FillList(row, std::make_shared<FileListMBS>(folder), indent);
}

void VolumeBrowser::FillList(int row, const FileListMBSPtr& listing, int indent) {
    // Every entry goes in right below the opened row, so the last one ends on top.
    const int count = listing->Count();
    const auto ownFolders = programFolders();
    for (int i = 0; i < count; ++i) {
        const QString name = listing->Name(i);
        if (!listing->Directory(i) || !listing->Visible(i) || BadExtension(name)) continue;
        const fw::FolderItemPtr folder = listing->Item(i);
        if (std::find(ownFolders.begin(), ownFolders.end(), resolved(folder)) != ownFolders.end()) continue;
        if (DirAsChild(folder) && !loopsBack(folder, listing->Folder(), row - 1))
            InsertFolder(row, name, indent);
        else
            InsertRow(row, name, indent);
        const int at = LastIndex();
        if (auto picture = GetFolderIcone(folder)) SetRowPicture(at, picture);
        additem(Item::ListedFolder, folder, name, at, indent, listing, i);
        fw::yieldToEventLoop();
    }
}

bool VolumeBrowser::loopsBack(const fw::FolderItemPtr& folder, const fw::FolderItemPtr& listed,
                              int row) const {
    if (!folder || !folder->IsAlias()) return false;
    const auto target = resolved(folder);
    if (target.empty()) return true;
    const auto here = resolved(listed);
    if (!here.empty() && holds(target, here)) return true;
    int level = RowIndent(row) + 1;
    for (int r = row; r >= 0; --r) {
        if (RowIndent(r) >= level) continue; // a sibling's rows, not an ancestor
        level = RowIndent(r);
        const ItemPtr item = RowItem(r);
        if (item && item->FatherFolder) {
            const auto above = resolved(item->FatherFolder);
            if (!above.empty() && holds(target, above)) return true;
        }
        if (level == 0) break;
    }
    return false;
}

bool VolumeBrowser::DirAsChild(const fw::FolderItemPtr& folder) {
    if (!folder) return false;
    const int count = folder->Count();
    for (int i = 1; i <= count; ++i) {
        const fw::FolderItemPtr entry = folder->Item(i);
        if (!entry) return false;
        if (entry->Visible() && entry->Directory() && !BadExtension(entry->Name())) return true;
        fw::yieldToEventLoop();
    }
    return false;
}

void VolumeBrowser::AddVolume(int row) {
    const int count = fw::VolumeCount();
    for (int i = 0; i < count; ++i) {
        const fw::FolderItemPtr root = fw::Volume(i);
        if (!root) continue; // unmounted while the list was read
        const QString name = root->Name();
        if (!sameText(name, "home") && !sameText(name, "net") && !nameExist(name))
            AddSpecialFolder(root, row, 1, GetFolderIcone(root));
        fw::yieldToEventLoop();
    }
}

void VolumeBrowser::AddSpecialFolder(const fw::FolderItemPtr& folder, int row, int indent,
                                     const fw::PicturePtr& picture) {
    if (!folder || nameExist(folder->Name())) return;
    InsertFolder(row, folder->Name(), indent);
    const int at = LastIndex();
    SetRowPicture(at, picture);
    additem(Item::Disk, folder, folder->Name(), at, indent, nullptr, 0);
}

void VolumeBrowser::AddAliasSpecialFolder(const QString& name, const fw::FolderItemPtr& folder, int row,
                                          int indent, const fw::PicturePtr& picture) {
    if (nameExist(name)) return;
    InsertFolder(row, name, indent);
    const int at = LastIndex(); // a position past the end puts the row last
    SetRowPicture(at, picture);
    additem(Item::Place, folder, name, at, indent, nullptr, 0);
}

void VolumeBrowser::additem(int typeitem, const fw::FolderItemPtr& folder, const QString& name, int row,
                            int indent, const FileListMBSPtr& listing, int index) {
    auto item = std::make_shared<Item>();
    item->FileList = listing;
    item->index = index;
    item->indent = indent;
    item->name = name;
    item->typeitem = typeitem;
    item->FatherFolder = folder;
    SetCellTag(row, 0, QVariant::fromValue(item));
}

ItemPtr VolumeBrowser::RowItem(int row) const {
    if (row < 0 || row >= ListCount()) return nullptr;
    const QVariant tag = CellTag(row, 0);
    return tag.canConvert<ItemPtr>() ? tag.value<ItemPtr>() : nullptr;
}

bool VolumeBrowser::BadExtension(const QString& name) {
    const int dot = int(name.indexOf('.'));
    if (dot < 0) return false;
    return kPackageExtensions.contains(name.mid(dot).toLower());
}

fw::PicturePtr VolumeBrowser::GetFolderIcone(const fw::FolderItemPtr& folder) {
    if (!folder) return nullptr;
    fw::PicturePtr icon = IconImageMBS(*folder, 18, 0);
    const fw::PicturePtr mask = IconMaskMBS(*folder, 18, 0);
    if (!icon) return nullptr;
    if (mask) icon->Mask().graphics().DrawPicture(*mask, 0, 0);
    return icon;
}

bool VolumeBrowser::nameExist(const QString& name) {
    return WhatRow(name) >= 0;
}

int VolumeBrowser::WhatRow(const QString& name) {
    for (int row = 0; row < ListCount(); ++row) {
        if (sameText(List(row), name)) return row;
        fw::yieldToEventLoop();
    }
    return -1;
}

int VolumeBrowser::FindVolume(const QString& name) {
    const int count = fw::VolumeCount();
    for (int i = 0; i < count; ++i) {
        const fw::FolderItemPtr root = fw::Volume(i);
        if (root && sameText(root->Name(), name)) return i;
        fw::yieldToEventLoop();
    }
    return -1;
}

fw::FolderItemPtr VolumeBrowser::GetRepItem(int row) {
    const ItemPtr item = RowItem(row);
    return item ? item->FatherFolder : nullptr;
}

fw::FolderItemPtr VolumeBrowser::GetItem(int row) {
    const ItemPtr item = RowItem(row);
    return item && item->FileList ? item->FileList->Item(item->index) : nullptr;
}

bool VolumeBrowser::Event_CellBackgroundPaint(fw::Graphics& g, int row, int) {
    g.ForeColor = QColor(214, 221, 229);
    g.FillRect(0, 0, g.Width(), g.Height());
    // The first row, "APPAREILS", never shows a selection.
    if (Selected(row) && row > 0) SelectGradient(g);
    return true;
}

void VolumeBrowser::SelectGradient(fw::Graphics& g) {
    fw::PaintSelectionGradient(g, WindowActive() && Enabled());
}
