// The settings write-back: the application's settings and the main window's option
// controls, read by name, written to the preferences file.
#include "core/App.h"
#include "core/FichierPreference.h"
#include "framework/PopupMenu.h"
#include "framework/ToggleButtons.h"
#include "framework/WindowTesting.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

namespace {
// A stand-in for the main window with its ten option controls.
std::shared_ptr<TestWindow> optionWindow() {
    return OpenTestWindow([](TestWindow& t) {
        t.controls = [](TestWindow& t) {
            for (const char* n : {"CheckCadre", "CheckBordure", "CheckOmbre", "CheckSansModif"}) t.Add<fw::CheckBox>(n);
            for (const char* n : {"RadioLargHaut", "RadioLargeur", "RadioHauteur"}) t.Add<fw::RadioButton>(n);
            t.Add<fw::ComboBox>("ChTailCadre")->AddRows({"10", "15", "20"});
            t.Add<fw::ComboBox>("ChTail")->AddRows({"450", "800"});
            t.Add<fw::PopupMenu>("ChCouleurCadre")->AddRows({"Blanc", "Noir", "Gris"});
        };
    });
}
} // namespace

TEST(WriteBack, StoresTheSettingsAndTheOptionControlsInOrder) {
    TempRoot root;
    root.write("data/DossierVemarixMacCNT/VEmarixMac.Pref", "[-PPUnused-] kept\n");
    FichierPreference::PrefLecture();
    auto w = optionWindow();
    App().MainWindowAccessor = [w] { return std::static_pointer_cast<fw::Window>(w); };
    App().PPRedPrefix = "";
    App().PPRedTail = "128";
    App().PPRedDossier = "thumbnail";
    App().PPRedBtRadio = "2";
    App().PPBtPreview = "False";
    App().PPWprefAuthor = "Ann";
    w->control<fw::CheckBox>("CheckCadre")->SetValue(true);
    w->control<fw::RadioButton>("RadioLargeur")->SetValue(true);
    w->control<fw::ComboBox>("ChTail")->SetText("700");
    w->control<fw::ComboBox>("ChTailCadre")->SetListIndex(2);
    App().MPrefEcritureXuWeb();
    App().MainWindowAccessor = nullptr;
    EXPECT_EQ(root.read("data/DossierVemarixMacCNT/VEmarixMac.Pref"),
              "[-PPUnused-] kept\n[-PPRedPrefix-] \n[-PPRedTail-] 128\n[-PPRedDossier-] thumbnail\n"
              "[-PPRedBtRadio-] 2\n[-PPBtPreview-] False\n[-PPWImgBtCadre-] Oui\n[-PPWImgBtBord-] Non\n"
              "[-PPWImgBtOmbre-] Non\n[-PPWImgChTailCadre-] 20\n[-PPWImgChCoulCadre-] -1\n"
              "[-PPWImgBtSansModif-] Non\n[-PPWImgChTail-] 700\n[-PPWImgBtLargHaut-] Non\n"
              "[-PPWImgBtLargeur-] Oui\n[-PPWImgBtHauteur-] Non\n[-PPWprefAuthor-] Ann\n");
    w->Close();
}
