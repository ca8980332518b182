#include "preparation/ModulePrepPhoto.h"

#include "core/App.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Testing.h"
#include "framework/base/Text.h"
#include "preparation/BatchFolder.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace ModulePrepPhoto {

fw::FolderItemPtr PChildRep;
thread_local QColor PCouleurCadre = QColor(255, 255, 255);

bool Do_InitPChildRep() {
    auto data = fw::SpecialFolder::ApplicationData();
    PChildRep = data ? data->Child("VemarixPicts") : nullptr;
    bool ready = PChildRep && PChildRep->Directory(), made = false;
    // Owner-only, like the data folder: it holds copies of the user's photos.
    if (PChildRep && !PChildRep->Exists()) ready = made = PChildRep->CreateAsFolder(true);
    if (!ready) fw::MsgBox(App().Dico("KErrCreatFolder", "ERREUR CREATION REPERTOIRE..."));
    return made;
}

bool MText2Bool(const QString& text, bool fallback) {
    if (fw::Equals(text, "Oui")) return true;
    if (fw::Equals(text, "Non")) return false;
    return fallback;
}

void RemoveTree(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec) return;
    if (fs::is_directory(status)) {
        std::vector<fs::path> children;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            children.push_back(it->path());
        for (const fs::path& child : children)
            RemoveTree(child);
    }
    fs::remove(path, ec);
}

void EmptyWorkFolder() {
    if (!PChildRep || !PChildRep->Directory()) return;
    // One pass over what the folder holds now: an item that cannot go stays behind.
    const int n = PChildRep->Count();
    std::vector<fw::FolderItemPtr> items;
    for (int i = 1; i <= n; ++i)
        items.push_back(PChildRep->Item(i));
    for (auto& item : items) {
        // A transfer still sending from its folder goes on: the folder goes with it.
        if (item && !BatchFolder::InUse(item->Path())) RemoveTree(item->Path());
        fw::yieldToEventLoop();
    }
}

void RemoveWorkFolder() {
    if (PChildRep) RemoveTree(PChildRep->Path());
}

} // namespace ModulePrepPhoto
