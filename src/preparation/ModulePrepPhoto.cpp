#include "preparation/ModulePrepPhoto.h"

#include "core/App.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Testing.h"
#include "framework/base/Text.h"

#include <filesystem>
#include <system_error>

namespace ModulePrepPhoto {

fw::FolderItemPtr PChildRep;
QColor PCouleurCadre = QColor(255, 255, 255);

void Do_InitPChildRep() {
    auto data = fw::SpecialFolder::ApplicationData();
    PChildRep = data ? data->Child("VemarixPicts") : nullptr;
    bool ready = PChildRep && PChildRep->Directory();
    // Owner-only, like the data folder: it holds copies of the user's photos.
    if (PChildRep && !PChildRep->Exists()) ready = PChildRep->CreateAsFolder(true);
    if (!ready) fw::MsgBox(App().Dico("KErrCreatFolder", "ERREUR CREATION REPERTOIRE..."));
}

bool MText2Bool(const QString& text, bool fallback) {
    if (fw::Equals(text, "Oui")) return true;
    if (fw::Equals(text, "Non")) return false;
    return fallback;
}

void EmptyWorkFolder() {
    if (!PChildRep || !PChildRep->Directory()) return;
    // One pass over what the folder holds now: an item that cannot go stays behind.
    const int n = PChildRep->Count();
    std::vector<fw::FolderItemPtr> items;
    for (int i = 1; i <= n; ++i)
        items.push_back(PChildRep->Item(i));
    for (auto& item : items) {
        if (!item) continue;
        std::error_code ec;
        std::filesystem::remove_all(item->Path(), ec); // a link goes, never its target
        fw::yieldToEventLoop();
    }
}

void RemoveWorkFolder() {
    if (!PChildRep) return;
    std::error_code ec;
    std::filesystem::remove_all(PChildRep->Path(), ec);
}

} // namespace ModulePrepPhoto
