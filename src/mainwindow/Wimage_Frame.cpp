// The main window as a whole: opening over the chosen site with the options restored,
// resizing, closing, and the commands of its push buttons and tab panel.
#include "core/App.h"
#include "core/FichierPreference.h"
#include "core/FileTypeSets.h"
#include "core/MainWindowOptions.h"
#include "core/SiteBound.h"
#include "dialogs/WinProgress.h"
#include "framework/Application.h"
#include "framework/base/Testing.h"
#include "framework/base/Text.h"
#include "gallery/CURL.h"
#include "mainwindow/ChampFichier.h"
#include "mainwindow/PhotoAdding.h"
#include "mainwindow/PhotoPreview.h"
#include "mainwindow/Wimage.h"
#include "preparation/ModulePrepPhoto.h"

void Wimage::Event_Open() {
    App().ChangeLangage(*this);
    StaticNom->SetText(App().Dico("KMsgName", "Nom : "));
    ChNewTag->SetHelpTag(App().Dico("KHelpTag", "Liste des Tags séparés par des virgules ,"));
    AcceptFileDrop(TypeIMAGE::All());
    MTitre(true);
    // The stored options, each set as the user would set it, so that its handler runs
    // (the colour choice sets the frame colour of the preparation).
    for (const MainWindowOption& o : kMainWindowOptions) {
        const QString value = FichierPreference::PrefItemLecture(o.key, o.byDefault);
        switch (o.kind) {
        case MainWindowOption::Check:
            control<fw::CheckBox>(o.control)->SetValue(ModulePrepPhoto::MText2Bool(value, false));
            break;
        case MainWindowOption::Radio:
            control<fw::RadioButton>(o.control)->SetValue(ModulePrepPhoto::MText2Bool(value, false));
            break;
        case MainWindowOption::Text: {
            // A size stored beyond what may be typed (by an older run) is not brought back.
            fw::ComboBox* box = control<fw::ComboBox>(o.control);
            const bool beyond = box->LargestNumber() > 0 && fw::WholeNumber(value) > box->LargestNumber();
            box->SetText(beyond ? QString(o.byDefault) : value);
            break;
        }
        case MainWindowOption::Index:
            control<fw::PopupMenu>(o.control)->SetListIndex(fw::WholeNumber(value));
            break;
        }
    }
    // The three size rules are one choice: with none stored as on, the first is.
    if (!RadioLargHaut->Value() && !RadioLargeur->Value() && !RadioHauteur->Value())
        RadioLargHaut->SetValue(true);
    // Whatever was stored, every run starts without a frame and with the resize on.
    CheckCadre->SetValue(false);
    ChCadre->SetVisible(false);
    CheckSansModif->SetValue(true);
    CheckWatermark->SetValue(false);
    CheckWatermark->SetEnabled(false);
    CheckWatermarkOnHD->SetEnabled(false);
    Do_NbColumn();
    MCalculPos();
    MCalcPhoto();
}

void Wimage::Event_Resized() {
    Do_NbColumn();
}

void Wimage::Event_Resizing() {
    Do_NbColumn();
}

void Wimage::Event_Close() {
    if (MyHTTPsock1->HttpLog()) MyHTTPsock1->Logout();
    // Read from this very window: asking for the main window now could make a new one.
    App().MPrefEcritureXuWeb(*this);
    // Thumbnails still to be made are dropped, and one being made is not written, before
    // the work folder they go into is emptied; the window closes without waiting for it.
    adder_->Cancel();
    adding_ = false;
    stopPreview(); // a photo being decoded for the preview is not waited for either
    SetMouseCursor(StandardPointer);
    MVideRepertoire();
    if (myProgress) myProgress->Close(); // the sheet goes with its window
    // The program ends once no window shows any more (the framework's rule).
}

void Wimage::MTitre(bool withSite) {
    QString title = FichierPreference::AppliComposeTitre();
    if (App().PPBase_TypeSite == 1)
        title += App().Dico("KMsgByFTP", " - TRANSFERT PAR FTP");
    else
        title += App().Dico(withSite ? "KMsgByHTTP" : "KMsgByHTPP", " - TRANSFERT PAR HTTP");
    if (withSite) title += " : " + App().PPbase_BaseUrl;
    SetTitle(title);
}

void Wimage::BtnExport_Action() {
    Do_Export();
}

void Wimage::BtnTransfert_Action() {
    Do_Transfert();
}

void Wimage::BtnQuit_Action() {
    Do_Quit();
}

void Wimage::TabPanel1_Change() {
    switch (TabPanel1->Value()) {
    case PagePreVisu:
        if (ListeIndexSelect > 0) MRedess();
        break;
    case PageModifications:
        MCalculPos();
        break;
    case PageTags:
        if (App().PPBase_TypeSite != 1) {
            ListboxTag->DeleteAllRows();
            ChNewTag->SetText("");
            Do_GetTags();
        }
        break;
    default:
        break;
    }
}

namespace {

// The transfer windows, each working for the site it opened for.
const char* const kTransferWindows[] = {"WXuFTP", "WXuPOST"};

// The transfer window of that class for the chosen site; nil, with a beep, while the open
// one still ends its work for a site chosen before: it takes nothing new.
fw::WindowPtr transferWindow(const QString& className) {
    fw::WindowPtr window = fw::ImplicitInstance(className);
    if (auto bound = std::dynamic_pointer_cast<SiteBound>(window); bound && bound->LeavingSite()) {
        fw::Beep();
        return nullptr;
    }
    return window;
}

} // namespace

void Wimage::Do_GestionnaireSite() {
    ListboxTag->DeleteAllRows();
    const SiteBound::Site before = SiteBound::Site::Chosen();
    if (auto manager = fw::ImplicitInstance("WGestionnaireSite")) manager->ShowModal();
    // Another site: the old session ends, and a client that knows nothing of it (also
    // when the old site did not answer the logout) makes the next tag request log in to
    // the new one. A transfer window of the old site lets it go, at once or once its work
    // there has ended; the next transfer opens one for the new site.
    if (SiteBound::Site::Chosen() != before) {
        if (MyHTTPsock1->HttpLog()) MyHTTPsock1->Logout();
        MyHTTPsock1 = std::make_unique<CURL>();
        for (const char* name : kTransferWindows) {
            fw::WindowPtr window = fw::ExistingInstance(name);
            if (auto bound = std::dynamic_pointer_cast<SiteBound>(window))
                bound->LeaveSite();
            else if (window)
                window->Close();
        }
    }
    MTitre(false);
    if (App().PPBase_TypeSite != 1 && TabPanel1->Value() == PageTags) Do_GetTags();
    MCalculPos();
}

void Wimage::Do_Transfert() {
    // The toolbar's buttons take no focus: what was typed in the panel is saved here.
    Do_SauveSaisie();
    if (Adding()) { // the photos being added are not ready to be sent
        fw::Beep();
        return;
    }
    if (App().PPBase_TypeSite == 0) {
        if (auto upload = transferWindow("WXuPOST")) upload->Show();
    } else if (fw::Equals(ChNewName->Text(), "A Changer")) {
        fw::Beep();
        fw::MsgBox(App().Dico("KChangeName", "IMPOSSIBLE, il faut changer le nom de l'image !"));
    } else if (auto ftp = transferWindow("WXuFTP")) {
        ftp->Show();
    }
}

void Wimage::Do_Quit() {
    if (!App().MsgQuitAppli()) return;
    App().MPrefEcritureXuWeb(*this);
    // The adding stops before the work folder its thumbnails go into is emptied.
    adder_->Cancel();
    stopPreview();
    MVideRepertoire();
    fw::Quit();
}

void Wimage::MVideRepertoire() {
    ModulePrepPhoto::EmptyWorkFolder();
}
