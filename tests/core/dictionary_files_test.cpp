/*
 * Checks how App reads and saves language dictionaries: Base64 text that decodes to entries ended
 * by carriage returns, with a semicolon between key and text. Each test starts with an empty
 * DicoLang and a handler that collects the messages shown. It then puts a file below the temporary
 * root, or leaves it out, calls LoadDictionnary and looks the entries up with Dico, which gives
 * back its second argument when the key is absent.
 */
#include "core/App.h"
#include "framework/base/Testing.h"
#include "support/TempRoot.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

class DictionaryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // App() outlives a single test, so without a new dictionary the entries loaded by an
        // earlier test would still be found.
        App().DicoLang = std::make_shared<fw::Dictionary>();
        fw::testing::SetMessageHandler([this](const QString& t) { messages << t; });
    }
    // The handler captures this fixture, so it has to go before the fixture is destroyed.
    void TearDown() override { fw::testing::SetMessageHandler(nullptr); }
    void writeDictionary(const QByteArray& decoded) {
        root.write("data/DossierVemarixMacCNT/VemarixMac_French.lng", decoded.toBase64() + "\n");
    }
    TempRoot root;
    QStringList messages;
};

} // namespace

TEST_F(DictionaryFiles, AFileMadeWithTheBase64ToolIsRead) {
    // The form a translator makes: printf 'KBtnOK;Valider\r' | base64
    // The folder the shell writes into is there before the shell starts.
    ASSERT_TRUE(root.folder()->Child("data")->Child("DossierVemarixMacCNT")->CreateAsFolder());
    QProcess sh;
    // The path travels as $1, which keeps the shell from interpreting it; the second "sh" only
    // fills $0. printf turns \r into a carriage return, and base64 ends its output with a line
    // feed that the reader has to accept.
    sh.start("sh", {"-c", "printf 'KBtnOK;Valider\\r' | base64 > \"$1\"", "sh",
                    root.path() + "/data/DossierVemarixMacCNT/VemarixMac_French.lng"});
    ASSERT_TRUE(sh.waitForFinished());
    ASSERT_EQ(sh.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(sh.exitCode(), 0);
    App().LoadDictionnary("French");
    EXPECT_EQ(App().Dico("kbtnok", "x"), "Valider");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DictionaryFiles, LinesSplitAtCarriageReturnsAndSemicolons) {
    // Cutting at CR alone gives six lines. The LF of the CR LF pair stays at the front of the last
    // one.
    writeDictionary("KBtnOK;A;ignored\rkbtnok;B\rKAlone\r KLead;blank\rKCrLf;x\r\nKNext;y");
    App().LoadDictionnary("French");
    EXPECT_EQ(App().Dico("KBtnOK", "d"), "B");       // the later line wins, case ignored
    EXPECT_EQ(App().Dico("KAlone", "d"), "");        // no ";": the empty text, not the default
    EXPECT_EQ(App().Dico("KLead", "d"), "d");        // the key keeps its leading blank
    EXPECT_EQ(App().Dico(" KLead", "d"), "blank");
    EXPECT_EQ(App().Dico("KNext", "d"), "d");        // after CR LF the key starts with LF
    EXPECT_EQ(App().Dico("\nKNext", "d"), "y");
    EXPECT_EQ(App().Dico("KNever", ""), "");
}

TEST_F(DictionaryFiles, AMissingFileIsReportedAndLeavesFrench) {
    App().LoadDictionnary("French");
    EXPECT_EQ(messages, QStringList{"Dictionnaire inexistant"});
    EXPECT_EQ(App().Dico("KBtnOK", "Valider"), "Valider");
    App().LoadDictionnary("../../escape");
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(DictionaryFiles, SaveThenLoadGivesTheSameEntries) {
    fw::Dictionary d;
    d.SetValue("KBtnOK", "OK");
    d.SetValue("KBtnQuit", QString::fromUtf8("Quitter l'été"));
    // An entry with an empty text must survive the round trip as an entry, not vanish.
    d.SetValue("KEmpty", "");
    root.folder()->Child("data")->Child("DossierVemarixMacCNT")->CreateAsFolder();
    ASSERT_TRUE(App().SaveDictionnary(d, "English"));
    App().LoadDictionnary("English");
    const fw::Dictionary& loaded = *App().DicoLang;
    // Stops the test on a mismatch, because the loop uses the same index in both dictionaries.
    ASSERT_EQ(loaded.Count(), d.Count());
    for (int i = 0; i < d.Count(); ++i) {
        EXPECT_EQ(loaded.Key(i), d.Key(i));
        EXPECT_EQ(loaded.ValueAt(i).toString(), d.ValueAt(i).toString());
    }
    EXPECT_TRUE(messages.isEmpty());
}
