// The thumbnail settings sheet: opening on the stored settings, the presets, the "Aucun !"
// rows, and what "Valider" and "Annuler" store, reached through the main window's button.
#include "PrepWindowsFixture.h"

namespace {
// Drives the settings sheet through the main window and compares the four stored preferences as
// one value. throughTheMainWindow opens the main window, installs a handler that acts on the
// sheet, then presses the button; once the sheet has closed, a test reads the result from App(),
// from the main window's ChTail and, in one case, from the preferences file. App() is shared
// state, so SetUp gives each test the same four starting values before the sheet reads them.
struct Settings {
    QString prefix, size, folder, rule;
};
Settings stored() {
    return {App().PPRedPrefix, App().PPRedTail, App().PPRedDossier, App().PPRedBtRadio};
}
bool operator==(const Settings& a, const Settings& b) {
    return a.prefix == b.prefix && a.size == b.size && a.folder == b.folder && a.rule == b.rule;
}
// GoogleTest finds this by argument-dependent lookup, so a failed comparison shows the four texts
// between bars instead of raw bytes.
void PrintTo(const Settings& s, std::ostream* os) {
    *os << s.prefix.toStdString() << "|" << s.size.toStdString() << "|" << s.folder.toStdString() << "|"
        << s.rule.toStdString();
}
} // namespace

class ThumbnailSettings : public PrepWindowsTest {
protected:
    void SetUp() override {
        PrepWindowsTest::SetUp();
        root.write(kPrefs, "");
        App().PPRedPrefix = "TN-";
        App().PPRedTail = "128";
        App().PPRedDossier = "thumbnail";
        App().PPRedBtRadio = "2";
    }
    // Presses the main window's thumbnail-options button and lets `inSheet` act on the sheet.
    void throughTheMainWindow(const std::function<void(WReduction&)>& inSheet) {
        main = open();
        main->TabPanel1->SetValue(Wimage::PageModifications);
        // The handler must be in place before the push: Push returns only once the sheet has
        // closed, so the sheet can be reached only from inside it. For the same reason capturing
        // `inSheet` by reference holds.
        fw::testing::SetModalHandler([&](fw::testing::ModalInfo&) {
            auto sheet = WReduction::Existing();
            ASSERT_TRUE(sheet);
            EXPECT_EQ(sheet->FrameKind(), fw::Window::Sheet);
            inSheet(*sheet);
        });
        main->BtnThumbOptions->Push();
        EXPECT_FALSE(WReduction::Existing()) << "the sheet has closed";
    }
    std::shared_ptr<Wimage> main;
};

TEST_F(ThumbnailSettings, TheSlideshowPresetAndValiderStoreAndRewriteThePreferences) {
    throughTheMainWindow([](WReduction& r) {
        EXPECT_EQ(r.ChPrefRed->Text(), "TN-");
        EXPECT_EQ(r.ChTailRed->Text(), "128");
        EXPECT_EQ(r.ChDossierRed->Text(), "thumbnail");
        EXPECT_TRUE(r.RadioThumbHauteur->Value());
        r.BtnDefDiapo->Push();
        r.BtnOK->Push();
    });
    // The preset replaces prefix, size and folder but not the rule: "2" from SetUp had switched
    // RadioThumbHauteur on, and it is stored again.
    EXPECT_EQ(stored(), (Settings{"", "200", "Mini", "2"}));
    EXPECT_EQ(main->ChTail->Text(), "1024");
    const QString prefs = QString::fromUtf8(root.read(kPrefs));
    EXPECT_TRUE(prefs.contains("[-PPRedDossier-] Mini\n")) << prefs.toStdString();
    EXPECT_TRUE(prefs.contains("[-PPRedPrefix-] \n"));
    EXPECT_TRUE(prefs.contains("[-PPRedTail-] 200\n"));
}

TEST_F(ThumbnailSettings, EachPresetFillsTheFieldsAndValiderStoresThemWithTheRuleThatIsOn) {
    struct Case {
        void (WReduction::*preset)();
        Settings settings;
        QString mainSize;
    };
    const Case cases[] = {
        {&WReduction::BtnDefPiwi_Action, {"TN-", "128", "thumbnail", "1"}, "1024"},
        {&WReduction::BtnDefForum_Action, {"Rd-", "250", "", "1"}, "800"},
        {&WReduction::BtnDefDiapo_Action, {"", "200", "Mini", "1"}, "1024"},
    };
    for (const Case& c : cases) {
        throughTheMainWindow([&](WReduction& r) {
            // This radio is stored as "1". No preset touches it, so all three cases expect "1"
            // although SetUp stored "2".
            r.RadioThumbLargHaut->SetValue(true);
            r.BtnDefForum_Action(); // a preset over another one
            r.ChTailRed->SetText("typed");
            (r.*c.preset)();
            r.BtnOK->Push();
        });
        EXPECT_EQ(stored(), c.settings);
        EXPECT_EQ(main->ChTail->Text(), c.mainSize);
        // The next round opens a main window of its own, so ChTail cannot carry over the size from
        // this preset.
        main->Close();
    }
}

TEST_F(ThumbnailSettings, AnnulerStoresNothingButThePresetKeepsTheMainWindowsSize) {
    throughTheMainWindow([](WReduction& r) {
        r.BtnDefForum->Push();
        r.BtnCancel->Push();
    });
    // The forum preset had put "Rd-" and "250" in the sheet, yet the values from SetUp remain;
    // only ChTail, changed by the preset at once, stays at "800".
    EXPECT_EQ(stored(), (Settings{"TN-", "128", "thumbnail", "2"}));
    EXPECT_EQ(main->ChTail->Text(), "800");
}

TEST_F(ThumbnailSettings, AucunEmptiesAFieldAndTypedTextsAreStoredAsTheyStand) {
    App().PPRedBtRadio = "7";
    throughTheMainWindow([](WReduction& r) {
        EXPECT_TRUE(r.RadioThumbLargeur->Value()) << "an unknown rule leaves the layout's choice";
        r.ChPrefRed->SetListIndex(0);
        EXPECT_EQ(r.ChPrefRed->Text(), "");
        r.ChDossierRed->SetListIndex(0);
        EXPECT_EQ(r.ChDossierRed->Text(), "");
        r.ChTailRed->SetText(" abc ");
        r.BtnOK->Push();
    });
    // The rule "7" matched no radio, so RadioThumbLargeur stayed on and was stored as "3"; the
    // spaces around "abc" are not trimmed.
    EXPECT_EQ(stored(), (Settings{"", " abc ", "", "3"}));
    throughTheMainWindow([](WReduction& r) {
        EXPECT_EQ(r.ChPrefRed->Text(), "");
        EXPECT_EQ(r.ChTailRed->Text(), " abc ");
        r.BtnCancel->Push();
    });
}
