// The update notice: the result of the check as a coloured message, the update
// information file listed row by row, the own entry found, and the window's timer.
#include "core/App.h"
#include "core/FichierPreference.h"
#include "dialogs/WNewVersion.h"
#include "support/UpdateServer.h"
#include "support/WindowTesting.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The replacement check answers from text and newer, which a test may change between two checks,
// and checks counts how often it was asked. Tests that need the real check take it away first and
// use an UpdateServer.
struct UpdateNotice : ::testing::Test {
    bool newer = true;
    QString text;
    int checks = 0;
    std::shared_ptr<WNewVersion> w;

    void SetUp() override {
        App().DicoLang = std::make_shared<fw::Dictionary>();
        VemarixApp::SetUpdateCheckForTesting([this](QString& reply) {
            ++checks;
            reply = text;
            return newer;
        });
    }
    // The replacement check captures this fixture, so it must not outlive it: a later check would
    // write into a destroyed object. The timer test leaves its window closed already, hence the
    // test before Close.
    void TearDown() override {
        if (w && !w->IsClosed()) w->Close();
        VemarixApp::SetUpdateCheckForTesting(nullptr);
    }
    // Joins the first three cells of each row with bars, so that one comparison covers the number
    // of rows, their order and their cells. An empty cell leaves nothing between its bars, as in
    // "B|1|".
    QStringList rows() const {
        QStringList out;
        for (int r = 0; r < w->LBApplic->ListCount(); ++r)
            out << w->LBApplic->Cell(r, 0) + "|" + w->LBApplic->Cell(r, 1) + "|" + w->LBApplic->Cell(r, 2);
        return out;
    }
};

} // namespace

TEST_F(UpdateNotice, ANewerVersionGivesTheRedMessageAndTheListedRows) {
    text = "A;1.2;01/02/2010\r\nB;3.0;05/06/2011\n";
    w = WNewVersion::Instance();
    EXPECT_TRUE(w->Visible());
    // Instance() alone has run the check: nothing else in this test asks for one.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(w->ChMess->Text(), "UNE NOUVELLE VERSION EST DISPONIBLE : \r");
    EXPECT_EQ(w->ChMess->TextColor(), QColor(255, 0, 0));
    EXPECT_EQ(rows(), (QStringList{"A|1.2|01/02/2010", "B|3.0|05/06/2011"}));
    EXPECT_EQ(w->ChApplic->Text(), FichierPreference::AppliComposeTitre());
    EXPECT_EQ(w->Title(), "Recherche mise à jour");
    EXPECT_TRUE(w->BtnNewControle->Enabled());
}

TEST_F(UpdateNotice, NoNewerVersionGivesTheBlackMessageAndNoReplySaysSo) {
    text = "A;1\r";
    newer = false;
    w = WNewVersion::Instance();
    EXPECT_EQ(w->ChMess->Text(), "VOUS AVEZ LA DERNIERE VERSION !\r");
    EXPECT_EQ(w->ChMess->TextColor(), QColor(0, 0, 0));
    EXPECT_EQ(w->LBApplic->ListCount(), 1);
    text.clear();
    // newer is still false here, so it is the empty reply, not the flag, that decides the message.
    w->BtnNewControle->Push(); // the rows of the earlier check go
    EXPECT_EQ(w->ChMess->Text(), "Impossible de vérifier la version\r");
    EXPECT_EQ(w->LBApplic->ListCount(), 0);
}

TEST_F(UpdateNotice, EveryLineEndGivesTheSameRows) {
    w = WNewVersion::Instance();
    for (const char* eol : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(QByteArray(eol).toHex().constData());
        // The doubled line end makes an empty line, which gives no row. A fourth field leaves the
        // three columns as they are, and a line without semicolons fills the first one only.
        const QString reply = QString("A;1.2;01/02/2010%1%1B;3.0;05/06/2011;extra%1NoFields%1").arg(eol);
        // The empty result says that the own entry was not among the names. Each pass expects
        // exactly three rows, so the rows of the pass before must have gone.
        EXPECT_EQ(w->MTraitReponse(reply), "");
        EXPECT_EQ(rows(), (QStringList{"A|1.2|01/02/2010", "B|3.0|05/06/2011", "NoFields||"}));
    }
}

TEST_F(UpdateNotice, TheOwnEntryIsTheOneNamedByTheLongVersion) {
    w = WNewVersion::Instance();
    const QString own = WNewVersion::MExtractLeNom(App().LongVersion()).trimmed();
    ASSERT_FALSE(own.isEmpty());
    // The entry in capitals comes first, with 2.0, yet the answer must be the name and 2.5 of the
    // entry spelled as the program's own.
    EXPECT_EQ(w->MTraitReponse("x;1\n" + own.toUpper() + ";2.0;d\n" + own + ";2.5;d\n"), own + " 2.5");
    struct Case {
        const char* text;
        const char* name;
    };
    // The name runs up to and including the last space, which is why own is trimmed above. Without
    // a space there is no name: "one" gives an empty text.
    for (Case c : {Case{"X Y 2.1", "X Y "}, Case{"one", ""}, Case{"ends ", "ends "}, Case{"", ""}})
        EXPECT_EQ(WNewVersion::MExtractLeNom(c.text), c.name) << c.text;
}

TEST_F(UpdateNotice, MOuvrirChecksAgainAndAHeadingClickSortsNothing) {
    text = "B;1\nA;2\n";
    w = WNewVersion::Instance();
    w->MOuvrir();
    EXPECT_EQ(checks, 2);
    EXPECT_TRUE(w->Visible());
    EXPECT_TRUE(w->LBApplic->SortColumn(0));
    EXPECT_EQ(w->LBApplic->SortedColumn(), -1);
    // The reply has B before A, so a sort on the first column would show here as a changed order.
    EXPECT_EQ(rows(), (QStringList{"B|1|", "A|2|"}));
}

TEST_F(UpdateNotice, TheTimerClosesTheWindowOnlyWhileItIsHidden) {
    w = WNewVersion::Instance();
    EXPECT_EQ(w->Timer1->Period(), 20000);
    EXPECT_EQ(w->Timer1->Mode(), int(fw::Timer::ModeSingle));
    bool fired = false;
    w->Timer1->SetPeriod(1);
    // Wraps the window's own handler, so that the test knows when it has run; fired alone would
    // not show whether the window was closed.
    w->Timer1->Action = [&] {
        fired = true;
        w->Timer1_Action();
    };
    ASSERT_TRUE(waitFor([&] { return fired; }));
    EXPECT_TRUE(w->IsOpen()) << "showing: it stays";
    fired = false;
    w->Hide();
    // The timer has fired its one time; setting the mode again starts it anew, now with the window
    // hidden.
    w->Timer1->SetMode(fw::Timer::ModeSingle);
    ASSERT_TRUE(waitFor([&] { return fired; }));
    EXPECT_TRUE(w->IsClosed());
}

TEST_F(UpdateNotice, AServerThatCannotBeReachedOrTricklesGivesTheFailureMessageInTime) {
    VemarixApp::SetUpdateCheckForTesting(nullptr);
    UpdateServer::Unreachable();
    w = WNewVersion::Instance();
    EXPECT_EQ(w->ChMess->Text(), "Impossible de vérifier la version\r");
    EXPECT_EQ(w->LBApplic->ListCount(), 0);

    // A byte now and then never lets an idle time-out end: the check has a deadline of 1 s,
    // where the whole file takes 14 s to come.
    UpdateServer slow(UpdateServer::NewVersion(), 1);
    slow.Trickle(1, 200);
    QElapsedTimer clock;
    clock.start();
    w->BtnNewControle->Push();
    // The bound lies between the deadline of 1 s and the 14 s of a whole transfer, so it shows
    // that the deadline ended the check and still leaves room for a slow machine.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(w->ChMess->Text(), "Impossible de vérifier la version\r") << "half a file says nothing";

    // An error page is no answer either.
    UpdateServer broken(UpdateServer::NewVersion());
    // The body looks like a line of the update file, so only the 404 status tells that it must not
    // be read.
    broken.server.reply = "HTTP/1.0 404 Not Found\r\n\r\nMac;99\r\n";
    w->BtnNewControle->Push();
    EXPECT_EQ(w->ChMess->Text(), "Impossible de vérifier la version\r");
}

TEST_F(UpdateNotice, TheRealCheckAsksTheLocalServer) {
    VemarixApp::SetUpdateCheckForTesting(nullptr);
    UpdateServer server(UpdateServer::NewVersion() + "Autre;1.0;01/01/2011\n");
    w = WNewVersion::Instance();
    EXPECT_EQ(w->ChMess->TextColor(), QColor(255, 0, 0));
    EXPECT_EQ(w->LBApplic->ListCount(), 2);
}
