// The create-folder, rename and permissions sheets of the FTP window against real
// servers: what typing does to the name, the refusal of a name the list shows, and the
// commands that reach the server.
#include "FTPCommandsFixture.h"

#include "ftpwindow/WAutor.h"
#include "ftpwindow/WCreatDossier.h"
#include "ftpwindow/WRenommerFichier.h"

#include <QFileInfo>

namespace {

// Gives the permission bits with setuid, setgid and sticky included, and leaves out the file type.
// A path that cannot be read gives -1, which no real mode can equal, so a missing file fails a
// comparison with 0775 instead of passing by chance.
int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The script for the sheet is handed to answer() before the Push that opens it. What the sheet
// does is checked inside the script, what the server received and what is on disk after the
// relisting.
TEST_F(FTPCommandsTest, CreateDropsPathCharactersAndMakesTheTrimmedName) {
    auto peer = serve("pyftpdlib");
    ASSERT_TRUE(peer);
    QString typed;
    answer<WCreatDossier>([&](WCreatDossier& sheet) {
        EXPECT_FALSE(sheet.BtnOK->Enabled());
        // Typed key by key: the slash, the colon and the backslash (one character, written twice
        // in the literal) are dropped, so seven keys leave "abcd".
        type(*sheet.ChNomDossier, "a/b:c\\d");
        typed = sheet.ChNomDossier->Text();
        EXPECT_TRUE(sheet.BtnOK->Enabled());
        // SetText replaces the whole text at once. OK was enabled by "abcd" and has to go off
        // again, because a name of blanks is empty once trimmed.
        sheet.ChNomDossier->SetText("   ");
        EXPECT_FALSE(sheet.BtnOK->Enabled()) << "blanks only";
        EXPECT_TRUE(sheet.BtnCancel->Enabled()) << "Cancel stays, for Escape";
        sheet.ChNomDossier->SetText("");
        // The blanks around the name are typed on purpose. The MKD below carries "new" without
        // them, so the trimming is done by the time the command is made.
        type(*sheet.ChNomDossier, " new ");
        key(sheet, Qt::Key_Return);
    });
    w->BtnCreerFolder->Push();
    // listed(n) waits for the listing after the first n. serve() has already brought the first
    // one, so this waits for the one that follows the MKD.
    ASSERT_TRUE(listed(1));
    EXPECT_EQ(typed, "abcd");
    // The whole list is compared, so a second MKD or a path relative to the current folder would
    // fail here.
    EXPECT_EQ(sent(*peer, "^MKD"), QStringList{"MKD /pub/new"});
    EXPECT_TRUE(QFileInfo(pub + "/new").isDir());
    EXPECT_TRUE(names().contains("new"));
}

TEST_F(FTPCommandsTest, CreateTakesAtMostThirtyTypedCharactersAndEscapeClosesIt) {
    auto peer = serve("pyftpdlib");
    ASSERT_TRUE(peer);
    answer<WCreatDossier>([&](WCreatDossier& sheet) {
        // Of the 35 keys the last five are ignored: the field keeps the first 30 characters and
        // does not refuse the whole entry.
        type(*sheet.ChNomDossier, QString(35, 'n'));
        EXPECT_EQ(sheet.ChNomDossier->Text(), QString(30, 'n'));
        sheet.ChNomDossier->SetText("");
        key(sheet, Qt::Key_Escape);
        EXPECT_TRUE(sheet.IsClosed());
    });
    w->BtnCreerFolder->Push();
    EXPECT_EQ(sent(*peer, "^MKD").size(), 0);
}

TEST_F(FTPCommandsTest, ANameTheListShowsInAnyCaseIsRefusedAndNothingIsSent) {
    auto peer = serve("pyftpdlib");
    ASSERT_TRUE(peer);
    // The flag picks the sheet: true creates a folder, false renames a.txt. The two refusals
    // differ by the word "déjà", so each row also proves which sheet answered.
    const std::tuple<bool, QString, QString> cases[] = {
        {true, "ALBUMS", "Impossible fichier présent !"},
        {true, "A.Txt", "Impossible fichier présent !"},
        {false, "ALBUMS", "Impossible fichier déjà présent !"}, // the rename of a.txt
        {false, "A.TXT", "Impossible fichier déjà présent !"},  // its own row counts too
    };
    for (const auto& [create, name, refusal] : cases) {
        SCOPED_TRACE(name.toStdString());
        // Without this the messages of earlier passes would still be in the list, and the
        // comparison with a single refusal would fail from the second case on.
        messages.clear();
        if (create) {
            // The name is copied with an init-capture because C++17 does not let a lambda capture
            // a structured binding directly.
            answer<WCreatDossier>([&, name = name](WCreatDossier& sheet) {
                type(*sheet.ChNomDossier, name);
                sheet.BtnOK->Push();
            });
            w->BtnCreerFolder->Push();
        } else {
            select({"a.txt"});
            answer<WRenommerFichier>([&, name = name](WRenommerFichier& sheet) {
                sheet.ChNomDossier->SetText(name);
                // OK is enabled even for "A.TXT" on the row a.txt: the button takes a change of
                // case as a change, while the check made on the Push ignores case and refuses it.
                EXPECT_TRUE(sheet.BtnOK->Enabled());
                sheet.BtnOK->Push();
            });
            w->BtnRenDir->Push();
        }
        EXPECT_EQ(messages, QStringList{refusal});
    }
    // Checked once after the four cases, so it covers both sheets: a refusal comes before any
    // command, and no RNFR is left waiting for its RNTO.
    EXPECT_EQ(sent(*peer, "^(MKD|RNFR|RNTO)").size(), 0);
}

TEST_F(FTPCommandsTest, RenameOpensOnTheFirstSelectedNameAndSendsRNFRThenRNTO) {
    temp.write("site/pub/x.jpg", "x");
    auto peer = serve("pyftpdlib");
    ASSERT_TRUE(peer);
    select({"x.jpg", "a.txt"});
    // SetSelected adds this row to the two already selected, so three rows are selected when the
    // sheet opens.
    w->FileList->SetSelected(row("albums"), true);
    // The expected row is the lowest index among the three, not the first one passed to select().
    // Working it out from the list keeps the test independent of the sort order.
    const int first = std::min({row("x.jpg"), row("a.txt"), row("albums")});
    const QString firstName = rows().at(first);
    answer<WRenommerFichier>([&](WRenommerFichier& sheet) {
        EXPECT_EQ(sheet.ChNomDossier->Text(), firstName);
        EXPECT_EQ(sheet.pOldNom, firstName);
        EXPECT_FALSE(sheet.BtnOK->Enabled()) << "the name unchanged";
        // The blanks are added after the name already in the field. OK stays disabled, so the
        // comparison with the old name is made on the trimmed text.
        type(*sheet.ChNomDossier, "  ");
        EXPECT_FALSE(sheet.BtnOK->Enabled()) << "the name with blanks after it";
        sheet.BtnCancel->Push();
    });
    w->BtnRenDir->Push();

    select({"x.jpg"});
    answer<WRenommerFichier>([&](WRenommerFichier& sheet) {
        sheet.ChNomDossier->SetText("y.jpg");
        key(sheet, Qt::Key_Return);
    });
    w->BtnRenDir->Push();
    ASSERT_TRUE(listed(1));
    // The order matters: RNTO is only valid right after RNFR. Having just these two also shows
    // that the first sheet, left by Cancel, sent nothing.
    EXPECT_EQ(sent(*peer, "^RN(FR|TO)"), (QStringList{"RNFR /pub/x.jpg", "RNTO /pub/y.jpg"}));
    EXPECT_EQ(temp.read("site/pub/y.jpg"), "x");
    EXPECT_EQ(names(), (QStringList{"a.txt", "albums", "y.jpg"}));
}

TEST_F(FTPCommandsTest, RenameKeepsTheNameItOpenedWithWhenAListingClearsTheSelection) {
    temp.write("site/pub/x.jpg", "x");
    auto peer = serve("vsftpd");
    ASSERT_TRUE(peer);
    select({"x.jpg"});
    answer<WRenommerFichier>([&](WRenommerFichier& sheet) {
        // The relisting runs while the sheet is still open and leaves no row selected. A rename
        // that read the selection again on OK would have no old name left to send.
        w->MyFTPSocket->ListFiles(w->Path(), false);
        ASSERT_TRUE(listed(1));
        ASSERT_EQ(w->FileList->ListIndex(), -1);
        sheet.ChNomDossier->SetText("y.jpg");
        sheet.BtnOK->Push();
    });
    w->BtnRenDir->Push();
    // The listing made inside the sheet was the second, so the one that follows the rename is the
    // third.
    ASSERT_TRUE(listed(2));
    EXPECT_EQ(sent(*peer, "^RN(FR|TO)"), (QStringList{"RNFR /pub/x.jpg", "RNTO /pub/y.jpg"}));
    EXPECT_EQ(temp.read("site/pub/y.jpg"), "x");
}

TEST_F(FTPCommandsTest, PermissionsOpenOnTheRowsRightsAndOKSendsTheirMode) {
    ::chmod(QFile::encodeName(pub + "/albums").constData(), 0755);
    ::chmod(QFile::encodeName(pub + "/a.txt").constData(), 0755);
    // The modes are set on disk before the server is started and listed, so the first listing
    // already shows them in column 4.
    auto peer = serve("pyftpdlib");
    ASSERT_TRUE(peer);
    ASSERT_EQ(w->FileList->Cell(row("albums"), 4), "drwxr-xr-x");
    ASSERT_EQ(w->FileList->Cell(row("a.txt"), 4), "-rwxr-xr-x");
    select({"albums", "a.txt"});
    // Both rows have the same rights, so the boxes do not depend on which comes first. Only the
    // path in the command does, and it is worked out here from the list.
    const QString current = rows().at(std::min(row("albums"), row("a.txt")));
    // Starts at -1 so that a sheet that never opened cannot be taken for one with no box ticked.
    int ticked = -1;
    QString shown;
    answer<WAutor>([&](WAutor& sheet) {
        ticked = 0;
        for (fw::CheckBox* box : {sheet.BtPrR, sheet.BtPrW, sheet.BtPrX, sheet.BtGrR, sheet.BtGrW,
                                  sheet.BtGrX, sheet.BtAllR, sheet.BtAllW, sheet.BtAllX})
            ticked += box->Value();
        shown = sheet.ChResult->Text();
        // Group write adds 020, so 755 becomes 775. It is taken off again below, and Return then
        // sends the mode the sheet opened with.
        sheet.BtGrW->SetValue(true);
        EXPECT_EQ(sheet.ChResult->Text(), "775") << "a click shows the new mode at once";
        sheet.BtGrW->SetValue(false);
        key(sheet, Qt::Key_Return);
    });
    w->BtnAutorisation->Push();
    ASSERT_TRUE(listed(1));
    // 755 is rwx, r-x and r-x: 3 + 2 + 2 boxes.
    EXPECT_EQ(ticked, 7);
    EXPECT_EQ(shown, "755");
    EXPECT_EQ(sent(*peer, "^SITE"), QStringList{"SITE CHMOD 755 /pub/" + current})
        << "the first selected row only";
}

TEST_F(FTPCommandsTest, APresetGivesItsModeToEverySelectedRowWhateverItsCaption) {
    temp.write("site/pub/b.jpg", "b");
    auto peer = serve("pyftpdlib");
    ASSERT_TRUE(peer);
    // One dictionary key for the three presets: all three captions become its text.
    App().DicoLang->SetValue("KBtnDirect", "Mode");
    // Read before the sheet opens and compared afterwards, since the mode a new folder gets
    // depends on the umask of the machine.
    const int untouched = modeOf(pub + "/albums");
    select({"a.txt", "b.jpg"});
    QStringList captions;
    answer<WAutor>([&](WAutor& sheet) {
        for (fw::PushButton* preset : sheet.BtnDirect)
            captions << preset->Caption();
        // The second preset stands for 775. With three equal captions the mode cannot be read from
        // the text of the button, so it has to come from its position.
        sheet.BtnDirect[1]->Push();
    });
    w->BtnAutorisation->Push();
    ASSERT_TRUE(listed(1));
    EXPECT_EQ(captions, (QStringList{"Mode", "Mode", "Mode"}));
    EXPECT_EQ(modeOf(pub + "/a.txt"), 0775);
    EXPECT_EQ(modeOf(pub + "/b.jpg"), 0775);
    EXPECT_EQ(modeOf(pub + "/albums"), untouched) << "not selected";
    EXPECT_EQ(sent(*peer, "^SITE").size(), 2);
    // One listing at the opening and one after the last SITE: two commands do not bring two
    // relistings.
    EXPECT_EQ(listings, 2) << "listed once, at the end";
}

TEST_F(FTPCommandsTest, CancelAndEscapeInThePermissionsSendNothing) {
    auto peer = serve("pyftpdlib");
    ASSERT_TRUE(peer);
    select({"a.txt"});
    for (bool escape : {false, true}) {
        answer<WAutor>([&](WAutor& sheet) {
            // The execute box is set before leaving, so both ways out are tried after the boxes
            // were touched.
            sheet.BtPrX->SetValue(true);
            if (escape)
                key(sheet, Qt::Key_Escape);
            else
                sheet.BtnCancel->Push();
            EXPECT_TRUE(sheet.IsClosed());
        });
        w->BtnAutorisation->Push();
    }
    EXPECT_EQ(sent(*peer, "^SITE").size(), 0);
}

// The boxes read positions 2 to 10 of the listed text; a small "s" or "t" over an execute
// right means the right is given, a capital that it is not.
TEST(Permissions, TheBoxesFollowTheListedTextAndTheResultTheirMode) {
    // This test has no fixture to prepare the application, so it puts an empty dictionary in place
    // before the sheet is created.
    App().DicoLang = std::make_shared<fw::Dictionary>();
    const std::pair<QString, QString> cases[] = {
        {"drwxr-xr-x", "755"},
        {"DRWXR-XR-X", "755"},
        {"lrwxr-xr-x", "755"},
        {"-rwxr-xr-x", "755"},
        {"drwxrwsr-x", "775"},
        {"-rwsr-xr-t", "755"},
        {"-rwSr--r-T", "644"},
        {"drwxrwxrwt", "777"},
        {"----r--r--", "44"},
        {"---------x", "1"},
        {"", ""},
        {"-rw", "600"},
        {"-rw-r--r--extra", "644"},
    };
    auto sheet = fw::Window::Create<WAutor>();
    EXPECT_EQ(sheet->ChResult->Text(), "") << "no box ticked at opening";
    // One sheet serves all the cases, so each call has to clear what the last one ticked: "44"
    // comes right after "777". In "-rwSr--r-T" the capitals give no execute right, hence 6, 4 and
    // 4. The result has no leading zeros, is empty when nothing is ticked, and a short text such
    // as "-rw" leaves the other boxes off.
    for (const auto& [text, mode] : cases) {
        sheet->mTransformAutorisation(text);
        EXPECT_EQ(sheet->ChResult->Text(), mode) << text.toStdString();
    }
    sheet->Close();
}

} // namespace
