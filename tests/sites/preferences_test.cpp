// The preferences window: the languages of the data folder's dictionary files, the
// language chosen and stored for the next start, the default author; and the list that
// tints every second row.
#include "core/App.h"
#include "core/FichierPreference.h"
#include "framework/base/Testing.h"
#include "sites/Wpreference.h"
#include "support/FileSizeLimit.h"
#include "support/TempRoot.h"
#include "support/WindowTesting.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Opens the preferences window on a temporary data folder and checks what it reads from there and
// what leaving by BtnSortir writes back. A choice passes from the controls to App(), to the
// records of FichierPreference and then to the file, and the tests look at each of these places.
// App() and the two record lists outlive a test, so SetUp resets them before the window is opened.
// The last fixture test leaves the storing aside and looks at the pixels of the list.
const QString kData = "data/DossierVemarixMacCNT/";

// Collects the messages instead of showing them, and keeps the window in `w` so that TearDown can
// close it when a test ends early.
struct Preferences : ::testing::Test {
    TempRoot root;
    QStringList messages;
    std::shared_ptr<Wpreference> w;

    void SetUp() override {
        fw::testing::SetMessageHandler([this](const QString& text) { messages << text; });
        App().DicoLang = std::make_shared<fw::Dictionary>();
        App().PPrefLang = "French";
        App().PPWprefAuthor = QString();
        // PrefClef and PrefValeur are parallel lists, the value of a key standing at the same
        // index; both are emptied together to keep them in step.
        FichierPreference::PrefClef.clear();
        FichierPreference::PrefValeur.clear();
    }
    void TearDown() override {
        if (w && !w->IsClosed()) w->Close();
        // The handler captures this fixture, so it must be taken away before the fixture is
        // destroyed.
        fw::testing::SetMessageHandler(nullptr);
    }
    void files(const QStringList& names) {
        for (const QString& n : names)
            root.write(kData + n, "");
    }
    void open() {
        w = Wpreference::Instance();
        w->Activate();
        // Keyboard input and focus need an active window, and activation arrives later than the
        // call that asks for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->widget()));
    }
    QStringList languages() const {
        QStringList out;
        for (int i = 0; i < w->PopLang->ListCount(); ++i)
            out << w->PopLang->List(i);
        return out;
    }
    QString storedLanguage() const {
        const int i = int(FichierPreference::PrefClef.indexOf("PPRefLang"));
        // The marker tells a record that was never stored from one stored with an empty value.
        return i < 0 ? QStringLiteral("<none>") : FichierPreference::PrefValeur[i];
    }
    // The line edit exists only while a cell is being edited; at other times the result is null,
    // so callers start an edit first.
    QLineEdit* editor() const { return w->PrefListGene->widget()->findChild<QLineEdit*>(); }
};

} // namespace

TEST_F(Preferences, TheDictionaryFilesGiveTheLanguagesInTheFoldersOrder) {
    // Prefix and extension match in either case. "VemarixMac_.lng" has nothing after the
    // underscore and gives the empty entry; the preferences file, the accounts file and the name
    // ending in ".old" give none.
    files({"VemarixMac_English.lng", "vemarixmac_German.LNG", "VEmarixMac.Pref", "FichierCompte",
           "VemarixMac_.lng", "VemarixMac_Dutch.lng.old"});
    open();
    EXPECT_EQ(languages(), (QStringList{"", "English", "German"}));
    EXPECT_EQ(w->PopLang->ListIndex(), -1) << "French is not among them: nothing is selected";
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(w->Title(), "Watermark");
    EXPECT_EQ(w->TabPanelPref->Caption(0), "Général");
    EXPECT_EQ(w->TabPanelPref->Caption(1), "Réduction");
    EXPECT_EQ(w->PrefListGene->Cell(0, 0), "Auteur par défaut :");
    EXPECT_EQ(w->PrefListGene->Cell(1, 0), "Titre par défaut :");

    w->BtnSortir->Push();
    EXPECT_EQ(App().PPrefLang, "French") << "leaving with nothing selected changes nothing";
    EXPECT_EQ(storedLanguage(), "<none>");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(w->IsClosed());
}

TEST_F(Preferences, ChoosingALanguageStoresItForTheNextStartAndAsksForARestart) {
    files({"VemarixMac_English.lng", "VemarixMac_German.lng"});
    open();
    w->PopLang->SetListIndex(0);
    w->BtnSortir->Push();
    EXPECT_EQ(App().PPrefLang, "English");
    EXPECT_EQ(storedLanguage(), "English");
    EXPECT_EQ(messages, QStringList{"Vous devez Redémarrer le logiciel"});

    App().MPrefEcritureXuWeb();
    EXPECT_TRUE(root.read(kData + "VEmarixMac.Pref").contains("[-PPRefLang-] English"));
}

TEST_F(Preferences, TheCurrentLanguageIsSelectedIgnoringCaseAndLeavingStoresNothing) {
    files({"VemarixMac_English.lng", "VemarixMac_French.lng"});
    // The stored language differs from the file's name only in case. It must count as the same
    // language on leaving too: otherwise "French" would replace it and a restart would be asked
    // for.
    App().PPrefLang = "french";
    open();
    EXPECT_EQ(w->PopLang->Text(), "French");
    w->BtnSortir->Push();
    EXPECT_EQ(App().PPrefLang, "french");
    EXPECT_EQ(storedLanguage(), "<none>");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Preferences, WithoutDictionaryFilesItSaysSoAndLeavingChangesNothing) {
    open();
    EXPECT_EQ(messages, QStringList{"Fichiers Dictionnaire Inexistants"});
    EXPECT_EQ(w->PopLang->ListCount(), 0);
    messages.clear();
    w->BtnSortir->Push();
    EXPECT_EQ(App().PPrefLang, "French");
    EXPECT_EQ(storedLanguage(), "<none>");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Preferences, TheAuthorIsEditedInPlaceAndKeptOnlyBySortir) {
    App().PPWprefAuthor = "Ancien";
    open();
    EXPECT_EQ(w->PrefListGene->Cell(0, 1), "Ancien");
    // A click on either column opens the value of that row.
    for (int row : {1, 0}) {
        // The column clicked is 0, yet the editor opens in column 1: the labels are not editable.
        // The handler is called directly, with the row, the column and a point in the cell.
        EXPECT_FALSE(w->PrefListGene_CellClick(row, 0, 5, 5));
        ASSERT_TRUE(w->PrefListGene->Editing());
        EXPECT_EQ(w->PrefListGene->EditedRow(), row);
        EXPECT_EQ(w->PrefListGene->EditedColumn(), 1);
        editor()->setText(row == 0 ? "Marie Curie" : "sans suite");
        QTest::keyClick(editor(), Qt::Key_Return);
    }
    EXPECT_EQ(w->PrefListGene->Cell(1, 1), "sans suite");
    w->Close(); // the close box stores nothing
    EXPECT_EQ(App().PPWprefAuthor, "Ancien");

    // The window closed above is not used again; opening reads the author from App() once more.
    open();
    w->PrefListGene_CellClick(0, 1, 5, 5);
    editor()->setText("Marie Curie");
    QTest::keyClick(editor(), Qt::Key_Return);
    w->BtnSortir->Push();
    EXPECT_EQ(App().PPWprefAuthor, "Marie Curie");
    open();
    EXPECT_EQ(w->PrefListGene->Cell(0, 1), "Marie Curie");
    EXPECT_EQ(w->PrefListGene->Cell(1, 1), "") << "the title is not kept";
}

TEST_F(Preferences, EveryEvenRowIsTintedAndTheListStillDrawsItsOwn) {
    open();
    // Three rows join the two that the window has, which gives the five rows checked below.
    for (int i = 0; i < 3; ++i)
        w->PrefListGene->AddRow(QString::number(i));
    auto* view = static_cast<QAbstractItemView*>(w->PrefListGene->widget());
    const QColor tint(237, 243, 254), base = view->viewport()->palette().color(QPalette::Base);
    auto at = [&](int row) {
        const QRect r = view->visualRect(view->model()->index(row, 1));
        // The pixel lies near the right end of the value column, at half the row's height, away
        // from the start of the text, so it shows the background.
        return view->viewport()->grab().toImage().pixelColor(r.right() - 3, r.center().y());
    };
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(at(row), row % 2 == 0 ? tint : base) << row;
    w->PrefListGene->bAlternateRows = false;
    // The list must be redrawn after the flag changes, before its pixels are read.
    w->PrefListGene->Refresh();
    EXPECT_EQ(at(0), base);
    w->PrefListGene->bAlternateRows = true;
    w->PrefListGene->SetListIndex(2);
    EXPECT_NE(at(2), tint) << "the selection is drawn over the tint";
}

// "Sortir" keeps the language and the author in the preferences file at once, whatever
// way the program then ends; a file that cannot be written stays as it was and says so.
TEST_F(Preferences, SortirWritesThePreferencesFileAtOnce) {
    files({"VemarixMac_English.lng", "VemarixMac_French.lng"});
    root.write(kData + "VEmarixMac.Pref", "[-PPRedTail-] 128\n");
    // Loads the record already in the file. The save writes the records held in memory, so this
    // one must be among them to come out first, before the two new ones.
    FichierPreference::PrefLecture();
    open();
    w->PopLang->SetListIndex(int(languages().indexOf("English")));
    w->PrefListGene->SetCell(0, 1, "Marie");
    w->BtnSortir->Push();
    EXPECT_EQ(root.read(kData + "VEmarixMac.Pref"),
              "[-PPRedTail-] 128\n[-PPRefLang-] English\n[-PPWprefAuthor-] Marie\n");

    messages.clear();
    open();
    w->PrefListGene->SetCell(0, 1, "Someone with a much longer name than Marie");
    {
        // The block ends the size limit before the file is read back. The longer author makes the
        // content differ, so an unchanged file shows that the failed save replaced nothing.
        FileSizeLimit full(16);
        w->BtnSortir->Push();
    }
    EXPECT_EQ(messages, QStringList{"Pb de sauvegarde !"});
    EXPECT_EQ(root.read(kData + "VEmarixMac.Pref"),
              "[-PPRedTail-] 128\n[-PPRefLang-] English\n[-PPWprefAuthor-] Marie\n");
}
