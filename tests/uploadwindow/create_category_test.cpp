// The create-category dialog as the user meets it: what typing leaves in the field, when
// OK can be pressed, and the name the upload window gets for each way of closing it.
#include "core/App.h"
#include "support/WindowTesting.h"
#include "uploadwindow/WCreatCategorie.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the real dialog over a bare parent window. Because the dialog is modal, the tests hand
// `ask` a function that plays the user while it is open, and judge the name that comes back.
class CreateCategory : public ::testing::Test {
protected:
    std::shared_ptr<TestWindow> upload;

    void SetUp() override {
        // A new empty dictionary for each test, so the dialog shows its built-in texts and entries
        // set by another test cannot leak in.
        App().DicoLang = std::make_shared<fw::Dictionary>();
        upload = OpenTestWindow([](TestWindow& w) {
            w.layout = [](TestWindow& t) { t.Describe({.size = {500, 400}}); };
        });
    }
    void TearDown() override { upload->Close(); }

    // Asks for a name as the upload window does, with `user` playing the open dialog.
    QString ask(const std::function<void(WCreatCategorie&)>& user) {
        // Set up before Ask, which returns only after the dialog closes. `user` must therefore
        // close it on each path.
        ModalScript script([&](fw::testing::ModalInfo&) {
            auto dialog = WCreatCategorie::Existing();
            // This ASSERT leaves only the lambda, not the test.
            ASSERT_TRUE(dialog);
            user(*dialog);
        });
        return WCreatCategorie::Ask(*upload);
    }
    static void type(WCreatCategorie& d, const QString& keys) {
        // Real key events go through the field's own input rules, which setting its text directly
        // might not do. They need the focus on the field.
        d.ChNomCat->widget()->setFocus();
        QTest::keyClicks(d.ChNomCat->widget(), keys);
    }
};

TEST_F(CreateCategory, OpensEmptyWithOKDisabledAsASheetOfTheUploadWindow) {
    bool checked = false;
    // The second opening shows that the Noel accepted in the first is not left in the field and
    // that OK is disabled again.
    for (int opening = 0; opening < 2; ++opening) {
        const QString name = ask([&](WCreatCategorie& d) {
            EXPECT_EQ(d.widget()->parentWidget(), upload->widget());
            EXPECT_EQ(d.Title(), "Création de Dossier");
            EXPECT_EQ(d.StatNewCat->Text(), "Nouvelle Catégorie :");
            EXPECT_EQ(d.BtnCancel->Caption(), "Annuler");
            EXPECT_EQ(d.BtnOK->Caption(), "OK");
            EXPECT_EQ(d.ChNomCat->Text(), "") << "opening " << opening;
            EXPECT_FALSE(d.BtnOK->Enabled()) << "opening " << opening;
            EXPECT_EQ(d.contentWidget()->size(), QSize(343, 113));
            type(d, "Noel");
            d.BtnOK->Push();
            checked = true;
        });
        EXPECT_EQ(name, "Noel");
    }
    EXPECT_TRUE(checked);
}

TEST_F(CreateCategory, TheNameTheUploadWindowGetsForEachWayOfClosing) {
    struct Case {
        const char* typed;
        std::function<void(WCreatCategorie&)> close;
        const char* name;
    };
    const auto ok = [](WCreatCategorie& d) { d.BtnOK->Push(); };
    const auto key = [](Qt::Key k) {
        // k is copied, because the returned function runs long after the parameter of `key` is
        // gone.
        return [k](WCreatCategorie& d) { QTest::keyClick(d.ChNomCat->widget(), k); };
    };
    const Case cases[] = {
        {"a/b:c\\d", ok, "abcd"},                          // path separators are not typed
        {"  Ete 2009  ", key(Qt::Key_Return), "Ete 2009"}, // Return is OK; spaces around go
        {"Vacances", key(Qt::Key_Escape), ""},             // Escape is Annuler
        {"Vacances", [](WCreatCategorie& d) { d.BtnCancel->Push(); }, ""},
        {"Vacances", [](WCreatCategorie& d) { d.widget()->close(); }, ""}, // the close box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString name = ask([&](WCreatCategorie& d) {
            type(d, c.typed);
            c.close(d);
            // Checked inside the script, right after the closing action, so that a dialog left
            // open is reported here.
            EXPECT_TRUE(d.IsClosed());
        });
        EXPECT_EQ(name, c.name);
    }
}

TEST_F(CreateCategory, OKWaitsForANameThatIsNotOnlySpaces) {
    const QString name = ask([&](WCreatCategorie& d) {
        type(d, "   ");
        EXPECT_FALSE(d.BtnOK->Enabled());
        // The field still holds three spaces, so Return must neither accept them nor close the
        // dialog.
        QTest::keyClick(d.ChNomCat->widget(), Qt::Key_Return);
        EXPECT_TRUE(d.IsOpen()) << "Return does nothing while OK is disabled";
        type(d, "x");
        EXPECT_TRUE(d.BtnOK->Enabled());
        // A change made by code must update OK just as typing does.
        d.ChNomCat->SetText("");
        EXPECT_FALSE(d.BtnOK->Enabled()) << "emptied again";
        d.BtnCancel->Push();
    });
    EXPECT_EQ(name, "");
}

TEST_F(CreateCategory, TheFieldTakesAtMost45Characters) {
    const QString name = ask([&](WCreatCategorie& d) {
        type(d, QString(50, 'n'));
        // 50 keys are typed and the last 5 are dropped as they come, so the name returned below
        // has 45 characters too.
        EXPECT_EQ(d.ChNomCat->Text().size(), 45);
        d.BtnOK->Push();
    });
    EXPECT_EQ(name, QString(45, 'n'));
}

TEST_F(CreateCategory, ItsTextsComeFromTheDictionary) {
    // The texts are set before the dialog opens, since it is built inside `ask`.
    App().DicoLang = std::make_shared<fw::Dictionary>();
    App().DicoLang->SetValue("KStatNewCat", "New Category:");
    App().DicoLang->SetValue("KBtnCancel", "Cancel");
    App().DicoLang->SetValue("KHelpChNomCat", "The name of the new category");
    ask([&](WCreatCategorie& d) {
        EXPECT_EQ(d.StatNewCat->Text(), "New Category:");
        EXPECT_EQ(d.BtnCancel->Caption(), "Cancel");
        // No entry was given for this caption, so the built-in text remains beside the translated
        // ones.
        EXPECT_EQ(d.BtnOK->Caption(), "OK");
        EXPECT_EQ(d.ChNomCat->HelpTag(), "The name of the new category");
        EXPECT_EQ(d.Title(), "Création de Dossier") << "the title stays";
        d.BtnCancel->Push();
    });
}

} // namespace
