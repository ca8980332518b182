// The update check against a peer on 127.0.0.1, and a window closed while its open
// event waits in the check.
#include "core/App.h"
#include "framework/TimerControl.h"
#include "framework/base/Timer.h"
#include "support/UpdateServer.h"
#include "support/WindowTesting.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Points App().MTestNewVersion at a local UpdateServer and checks both the returned flag and the
// reply text it fills in. The first tests vary the listed version, the line ends and the blanks;
// the later ones use a reply that stalls or trickles in while the event loop keeps running. Each
// server is a local object that lives just around the one check made against it.
const QByteArray kOwn = UpdateServer::OwnName();
} // namespace

TEST(UpdateCheck, ANewerListedVersionGivesTrueWithTheReplyText) {
    // With major 3 and minor 2 this gives 3.2: 3.21 and 4.2 are newer, 3.2 itself and 3.19 are
    // not.
    const double own = fw::MajorVersion() + fw::MinorVersion() / 10.0;
    struct Case {
        QByteArray listed;
        bool newer;
    };
    for (Case c : {Case{QByteArray::number(own + 0.01), true}, Case{QByteArray::number(own + 1), true},
                   Case{QByteArray::number(own), false}, Case{QByteArray::number(own - 0.01), false},
                   Case{"abc", false}}) {
        // The own name is listed twice, in lower case with the version under test, then in its
        // exact case with 99. The false cases show that the first match decides and that case is
        // ignored, or else 99 would win.
        UpdateServer s("Win1.0;9.9;x\n" + kOwn.toLower() + ";" + c.listed + ";01/02/2026\n" + kOwn +
                       ";99;y\n");
        QString reply;
        EXPECT_EQ(App().MTestNewVersion(reply), c.newer) << c.listed.constData();
        EXPECT_EQ(reply, "Win1.0;9.9;x\r" + QString(kOwn.toLower()) + ";" + c.listed + ";01/02/2026\r" +
                             kOwn + ";99;y\r");
    }
}

TEST(UpdateCheck, LineEndsAndBlanksAroundTheName) {
    for (QByteArray eol : {"\r", "\n", "\r\n"}) {
        UpdateServer s("a;1" + eol + kOwn + ";99;d" + eol);
        QString reply;
        EXPECT_TRUE(App().MTestNewVersion(reply));
        EXPECT_EQ(reply, "a;1\r" + QString(kOwn) + ";99;d\r");
    }
    // A blank before the name keeps the line from matching, so its 99 does not count.
    UpdateServer s(" " + kOwn + ";99\n");
    QString reply;
    EXPECT_FALSE(App().MTestNewVersion(reply));
}

TEST(UpdateCheck, AStalledServerGivesFalseAfterTheIdleTimeOutWhileATimerKeepsFiring) {
    UpdateServer s("", 1);
    s.server.reply = "HTTP/1.0 200 OK\r\n"; // headers never end: no content, then silence
    s.server.stall = true;
    int ticks = 0;
    fw::Timer timer;
    timer.SetPeriod(50);
    timer.Action = [&] { ++ticks; };
    timer.SetMode(fw::Timer::ModeMultiple);
    // A failed check must leave the caller's string alone; starting from an empty string would not
    // tell untouched from cleared.
    QString reply = "untouched";
    EXPECT_FALSE(App().MTestNewVersion(reply));
    EXPECT_EQ(reply, "untouched");
    // A tick comes at the most once when the loop runs only as the wait ends.
    EXPECT_GE(ticks, 2) << "1 s of waiting with the event loop running";
}

TEST(UpdateCheck, AWindowClosedByATimerWhileItsOpenEventWaitsDoesNotCrash) {
    UpdateServer s("");
    s.server.reply = "HTTP/1.0 200 OK\r\n\r\n" + kOwn + ";99";
    // The 19 header bytes alone need five chunks of 4, sent 50 ms apart, so the reply is still
    // arriving when the timer closes the window.
    s.server.chunk = 4;
    s.server.intervalMs = 50;
    bool returned = false;
    // Watches the window without keeping it alive, so the last check proves that nothing holds it
    // once the block has ended.
    std::weak_ptr<fw::Window> weak;
    {
        auto w = std::make_shared<TestWindow>();
        weak = w;
        w->controls = [](TestWindow& t) {
            auto* timer = t.Add<fw::TimerControl>("Timer1");
            timer->SetPeriod(60);
            timer->Action = [&t] { t.Close(); };
            timer->SetMode(fw::Timer::ModeSingle);
        };
        w->onOpen = [&](TestWindow& t) {
            QString reply;
            App().MTestNewVersion(reply);
            t.SetTitle(reply); // the window is closed by now, but still here
            returned = true;
        };
        w->Show();
        EXPECT_TRUE(w->IsClosed());
        EXPECT_FALSE(w->widget()->isVisible());
    }
    EXPECT_TRUE(returned);
    EXPECT_TRUE(weak.expired());
}
