/*
 * Lays out four public controls that the driver fills with a chunk's name, status and progress,
 * and sets the window's texts in the user's language as it opens.
 */
#include "uploadwindow/ProgressWindowHttp.h"

#include "core/App.h"

void ProgressWindowHttp::Layout() {
    Describe({.frame = MovableModal,
              .size = {400, 118},
              .title = "Uploading...",
              .maximizeButton = false,
              .resizeable = false});
}

void ProgressWindowHttp::CreateControls() {
    _CreateControls0();
}

void ProgressWindowHttp::_CreateControls0() {
    StatTxtFile =
        add<fw::Label>({.name = "StatTxtFile", .at = {20, 14, 49, 20}, .locks = "", .text = "File:"});
    file = add<fw::Label>({.name = "file", .at = {81, 14, 299, 20}, .locks = ""});
    status = add<fw::Label>({.name = "status", .at = {20, 46, 360, 20}, .locks = ""});
    bar = add<fw::ProgressBar>({.name = "bar", .at = {20, 78, 360, 20}, .locks = ""});
    // The bar counts in percent, so a value of 50 fills half of it.
    bar->SetMaximum(100);
    for (fw::Label* label : {StatTxtFile, file, status})
        label->SetTextAlign(fw::Label::AlignLeft);
}

void ProgressWindowHttp::Event_Open() {
    App().ChangeLangage(*this);
    // This replaces the title given in Layout as soon as the window opens.
    SetTitle(App().Dico("KMsgUpload", "Téléchargement..."));
}
