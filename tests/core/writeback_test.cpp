// The settings write-back: the application's settings and the main window's option
// controls, read by name, written to the preferences file.
#include "core/App.h"
#include "core/FichierPreference.h"
#include "framework/Application.h"
#include "framework/Implicit.h"
#include "framework/PopupMenu.h"
#include "framework/ToggleButtons.h"
#include "support/TempRoot.h"
#include "support/WindowTesting.h"

#include <gtest/gtest.h>

namespace {
// A stand-in for the main window with its ten option controls, reached under the main
// window's class name.
class OptionWindow : public TestWindow, public fw::Implicit<OptionWindow> {
public:
    // The controls are added by a stored function that receives the window, not by the constructor
    // itself; it is set here so that it is in place before the window opens.
    OptionWindow() {
        controls = [](TestWindow& t) {
            for (const char* n : {"CheckCadre", "CheckBordure", "CheckOmbre", "CheckSansModif"})
                t.Add<fw::CheckBox>(n);
            for (const char* n : {"RadioLargHaut", "RadioLargeur", "RadioHauteur"})
                t.Add<fw::RadioButton>(n);
            t.Add<fw::ComboBox>("ChTailCadre")->AddRows({"10", "15", "20"});
            t.Add<fw::ComboBox>("ChTail")->AddRows({"450", "800"});
            t.Add<fw::PopupMenu>("ChCouleurCadre")->AddRows({"Blanc", "Noir", "Gris"});
        };
    }
};

class WriteBack : public ::testing::Test {
protected:
    void SetUp() override {
        fw::RegisterImplicit<OptionWindow>("Wimage");
        // No setting in these tests uses this key; it must survive the rewriting, in its place at
        // the top.
        root.write(kPrefs, "[-PPUnused-] kept\n");
        // The key and value lists are static and would carry the entries of an earlier test into
        // this one's file.
        FichierPreference::PrefClef.clear();
        FichierPreference::PrefValeur.clear();
        FichierPreference::PrefLecture();
        App().PPRedPrefix = "";
        App().PPRedTail = "128";
        App().PPRedDossier = "thumbnail";
        App().PPRedBtRadio = "2";
        App().PPBtPreview = "False";
        App().PPWprefAuthor = "Ann";
    }
    static constexpr const char* kPrefs = "data/DossierVemarixMacCNT/VEmarixMac.Pref";
    TempRoot root;
};
} // namespace

TEST_F(WriteBack, StoresTheSettingsAndTheOptionControlsInOrder) {
    auto w = OptionWindow::Instance();
    w->control<fw::CheckBox>("CheckCadre")->SetValue(true);
    w->control<fw::RadioButton>("RadioLargeur")->SetValue(true);
    // 700 is not among the rows "450" and "800", so the file must get the typed text and not a
    // row.
    w->control<fw::ComboBox>("ChTail")->SetText("700");
    // Rows count from 0, so 2 is "20", and it is the text that is written. The colour menu is left
    // without a choice and is written as the index -1.
    w->control<fw::ComboBox>("ChTailCadre")->SetListIndex(2);
    App().MPrefEcritureXuWeb();
    EXPECT_EQ(root.read(kPrefs),
              "[-PPUnused-] kept\n[-PPRedPrefix-] \n[-PPRedTail-] 128\n[-PPRedDossier-] thumbnail\n"
              "[-PPRedBtRadio-] 2\n[-PPBtPreview-] False\n[-PPWImgBtCadre-] Oui\n[-PPWImgBtBord-] Non\n"
              "[-PPWImgBtOmbre-] Non\n[-PPWImgChTailCadre-] 20\n[-PPWImgChCoulCadre-] -1\n"
              "[-PPWImgBtSansModif-] Non\n[-PPWImgChTail-] 700\n[-PPWImgBtLargHaut-] Non\n"
              "[-PPWImgBtLargeur-] Oui\n[-PPWImgBtHauteur-] Non\n[-PPWprefAuthor-] Ann\n");
    w->Close();
}

TEST_F(WriteBack, MakesTheMissingMainWindowExceptWhileTheProgramQuits) {
    // What the file holds when the option controls are skipped: the kept entry and the
    // application's settings, with no PPWImg key.
    const QByteArray appKeys =
        "[-PPUnused-] kept\n[-PPRedPrefix-] \n[-PPRedTail-] 128\n[-PPRedDossier-] thumbnail\n"
        "[-PPRedBtRadio-] 2\n[-PPBtPreview-] False\n[-PPWprefAuthor-] Ann\n";
    // A window whose close event writes the settings back, closed by quitting.
    auto other =
        OpenTestWindow([](TestWindow& t) { t.onClose = [](TestWindow&) { App().MPrefEcritureXuWeb(); }; });
    // Quitting closes the other window, whose close event runs the write-back while no main window
    // exists.
    fw::Quit();
    EXPECT_TRUE(other->IsClosed());
    EXPECT_EQ(OptionWindow::Existing(), nullptr) << "no window is made while quitting";
    EXPECT_EQ(root.read(kPrefs), appKeys);

    // The same call outside quitting may make the main window, whose controls then give their
    // unset values.
    App().MPrefEcritureXuWeb();
    auto w = OptionWindow::Existing();
    ASSERT_NE(w, nullptr) << "the first control read made the main window";
    // Keys already in the file keep their place and new ones go to the end, so the PPWImg entries
    // come after PPWprefAuthor here, while in the test above they come before it.
    EXPECT_TRUE(root.read(kPrefs).startsWith(appKeys + "[-PPWImgBtCadre-] Non\n"));
    EXPECT_TRUE(root.read(kPrefs).endsWith("[-PPWImgBtHauteur-] Non\n"));
    w->Close();
}
