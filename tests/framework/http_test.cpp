// The blocking HTTP get against a peer on 127.0.0.1: content, the idle time-out that
// arriving data restarts, the event loop kept running meanwhile, and the size cap.
#include "support/LocalHTTPServer.h"

#include "framework/base/HTTPSocket.h"
#include "framework/base/System.h"
#include "framework/base/Timer.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace fw;

TEST(HTTPSocket, GetsThePageOnThePortGiven) {
    LocalHTTPServer server;
    server.reply = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nMac2.4.0;2.5;01/01/2026\r\n";
    HTTPSocket http;
    http.Yield = true;
    http.Port = server.port();
    QByteArray page = http.Get("127.0.0.1/LumaTrend/Telecharg/vemarixversion.txt", 15);
    EXPECT_EQ(page, "Mac2.4.0;2.5;01/01/2026\r\n");
    EXPECT_EQ(http.HTTPStatusCode(), 200);
    EXPECT_TRUE(server.lastRequest.startsWith("GET /LumaTrend/Telecharg/vemarixversion.txt HTTP/1."));
}

TEST(HTTPSocket, AStalledPeerEndsAfterTheIdleTimeOutWhileTimersKeepRunning) {
    LocalHTTPServer server;
    server.reply = "HTTP/1.0 200 OK\r\n\r\npartial";
    server.stall = true;
    int ticks = 0;
    Timer timer;
    timer.SetPeriod(50);
    timer.Action = [&] { ++ticks; };
    timer.SetMode(Timer::ModeMultiple);
    HTTPSocket http;
    http.Yield = true;
    QElapsedTimer clock;
    clock.start();
    QByteArray page = http.Get(server.url("/v.txt"), 1);
    EXPECT_GE(clock.elapsed(), 900);
    // Without its time-out the stall would last for ever: a bound far above 1 s tells it on
    // the busiest machine.
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_EQ(page, "partial");
    // A tick comes at the most once when the loop runs only as the wait ends.
    EXPECT_GE(ticks, 2) << "the event loop ran while the request waited";
}

TEST(HTTPSocket, ArrivingDataRestartsTheTimeOut) {
    LocalHTTPServer server;
    server.reply = "HTTP/1.0 200 OK\r\n\r\n0123456789";
    server.chunk = 1;
    // 2.9 s in all, never more than 0.1 s without data: a time-out of 2 s that data did
    // not restart would end it; a machine would have to stall the test for 1.9 s to.
    server.intervalMs = 100;
    HTTPSocket http;
    http.Yield = true;
    EXPECT_EQ(http.Get(server.url("/"), 2), "0123456789");
}

TEST(HTTPSocket, TheWholeGetEndsAtItsDeadlineHoweverTheDataComes) {
    LocalHTTPServer server;
    const QByteArray content = QByteArray("0123456789").repeated(10);
    server.reply = "HTTP/1.0 200 OK\r\n\r\n" + content;
    server.chunk = 1;
    server.intervalMs = 100; // never 2 s without data, 12 s in all
    HTTPSocket http;
    http.Yield = true;
    http.TotalTimeoutSeconds = 1;
    QElapsedTimer clock;
    clock.start();
    const QByteArray page = http.Get(server.url("/"), 2);
    EXPECT_LT(clock.elapsed(), 8000) << "ended long before the data";
    EXPECT_NE(page, content);
    EXPECT_EQ(http.ErrorCode(), int(QAbstractSocket::SocketTimeoutError) + 1) << "cut, not complete";
}

TEST(HTTPSocket, RepliesAreCappedAndRefusedConnectionsGiveNothing) {
    LocalHTTPServer server;
    server.reply = "HTTP/1.0 200 OK\r\n\r\n" + QByteArray(100000, 'x');
    HTTPSocket http;
    http.Yield = true;
    http.MaxReplyBytes = 64 * 1024;
    EXPECT_EQ(http.Get(server.url("/"), 5).size(), 64 * 1024);

    quint16 closedPort;
    {
        LocalHTTPServer gone;
        closedPort = gone.port();
    }
    http.Port = closedPort;
    EXPECT_TRUE(http.Get("127.0.0.1/", 5).isEmpty());
    EXPECT_NE(http.ErrorCode(), 0);
}

TEST(ShowURL, AddressesGoToTheSystemThroughTheTestSeam) {
    QStringList shown;
    fw::testing::SetURLHandler([&](const QString& url) { shown << url; });
    EXPECT_TRUE(ShowURL("mailto:someone@example.org"));
    fw::testing::SetURLHandler(nullptr);
    EXPECT_EQ(shown, QStringList{"mailto:someone@example.org"});
}
