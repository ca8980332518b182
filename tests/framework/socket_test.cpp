/*
 * Runs the framework's sockets against each other over loopback connections. Callbacks set on the
 * sockets record what happened in local variables, and waitFor holds the test until those have the
 * expected values. Most tests start from Pair, whose open() has to succeed before either end is
 * used. The others set up their own sockets, to choose the local address or to have the connection
 * refused.
 */
#include "framework/base/ServerSocket.h"
#include "framework/base/TCPSocket.h"
#include "support/EventWait.h"

#include <gtest/gtest.h>

namespace {

// A client and the server-side end of its connection, both as framework sockets.
struct Pair {
    fw::ServerSocket server;
    fw::TCPSocket client;
    fw::TCPSocket peer;
    bool connected = false;

    // Listen is given no port, so the client can take the number from the server only afterwards.
    // The callbacks are set before Connect so that neither event is missed, and both flags are
    // awaited because either end may be ready first.
    bool open() {
        if (!server.Listen("127.0.0.1")) return false;
        bool accepted = false;
        server.ConnectionAvailable = [&] { accepted = server.Accept(peer); };
        client.Connected = [&] { connected = true; };
        client.Address = "127.0.0.1";
        client.Port = server.Port();
        client.Connect();
        return waitFor([&] { return connected && accepted; });
    }
};

TEST(TCPSocket, BytesTravelBothWaysAndAWriteOfNothingStillCompletes) {
    Pair pair;
    ASSERT_TRUE(pair.open());
    QByteArray received;
    // Appends, since TCP keeps no message borders and the bytes may come in several pieces.
    pair.peer.DataAvailable = [&] { received += pair.peer.ReadAll(); };
    int completes = 0;
    pair.client.SendComplete = [&] { ++completes; };
    pair.client.Write("hello\r\n");
    ASSERT_TRUE(waitFor([&] { return received == "hello\r\n" && completes == 1; }));
    // Nothing goes over the wire here, but a caller that sends its next part on SendComplete would
    // stall if the event did not come.
    pair.client.Write(QByteArray());
    ASSERT_TRUE(waitFor([&] { return completes == 2; }));
    EXPECT_EQ(received, "hello\r\n");
}

TEST(TCPSocket, AConnectionLeavesFromTheLocalAddressItWasGiven) {
    fw::ServerSocket server;
    ASSERT_TRUE(server.Listen("127.0.0.1"));
    fw::TCPSocket client, peer;
    QString from;
    bool accepted = false, connected = false;
    server.ConnectionAvailable = [&] { accepted = server.Accept(peer, &from); };
    client.Connected = [&] { connected = true; };
    // Set before Connect, since a socket's local address is fixed by the time it connects. It
    // differs from the server's address, so a setting that was ignored would show in from.
    client.SetLocalAddress("127.0.0.2");
    client.Address = "127.0.0.1";
    client.Port = server.Port();
    client.Connect();
    ASSERT_TRUE(waitFor([&] { return connected && accepted; }));
    EXPECT_EQ(from, "127.0.0.2");
    EXPECT_EQ(client.LocalAddress(), "127.0.0.2");
}

TEST(TCPSocket, ReadingIntoAKeptBufferTakesEveryByteAndReusesItsMemory) {
    Pair pair;
    ASSERT_TRUE(pair.open());
    QByteArray buffer, received;
    QList<const char*> memory;
    pair.client.DataAvailable = [&] {
        pair.client.ReadAllInto(buffer);
        received.append(buffer.constData(), buffer.size()); // a copy: sharing would cost the reuse
        memory << buffer.constData();
    };
    // Each piece is awaited before the next is written, so two cannot merge into one longer read.
    // The pieces have 11, 6 and 11 bytes, so the memory of the first read is enough for all.
    for (const char* piece : {"first piece", "second", "third piece"}) {
        const QByteArray expected = received + piece;
        pair.peer.Write(piece);
        ASSERT_TRUE(waitFor([&] { return received == expected; }));
    }
    // Reads no longer than the first land where it did.
    EXPECT_EQ(memory.first(), memory.last());
}

TEST(TCPSocket, LookaheadLeavesBytesInPlaceAndNothingThatArrivesDuringAHandlerIsLost) {
    Pair pair;
    ASSERT_TRUE(pair.open());
    QByteArray taken;
    int calls = 0;
    pair.client.DataAvailable = [&] {
        ++calls;
        // Takes whole lines only, and lets more bytes arrive while it runs.
        if (calls == 1) {
            // These are 7 bytes, so waiting for more than 7 proves that new ones arrived while
            // this handler was still running.
            EXPECT_EQ(pair.client.Lookahead(), "one\r\ntw");
            pair.peer.Write("o\r\n");
            pair.peer.Flush();
            waitFor([&] { return pair.client.BytesAvailable() > 7; });
        }
        const QByteArray bytes = pair.client.Lookahead();
        // With "one\r\ntwo\r\n" the last line end is at 8 and Read takes all 10 bytes. With only
        // "one\r\ntw" it is at 3, so 5 are read and "tw" stays for a later call; with no line end
        // nothing is taken.
        const qsizetype end = bytes.lastIndexOf("\r\n");
        if (end >= 0) taken += pair.client.Read(end + 2);
    };
    pair.peer.Write("one\r\ntw");
    ASSERT_TRUE(waitFor([&] { return taken == "one\r\ntwo\r\n"; }));
}

TEST(TCPSocket, ThePeerClosingRaisesTheLostConnectionErrorWithTheLastBytesStillReadable) {
    Pair pair;
    ASSERT_TRUE(pair.open());
    int code = 0;
    QByteArray rest;
    pair.client.Error = [&](int c) {
        code = c;
        rest += pair.client.ReadAll();
    };
    // Reads nothing, so that "bye" is still in the socket when the Error handler asks for it.
    pair.client.DataAvailable = [] {};
    pair.peer.Write("bye");
    pair.peer.Close();
    ASSERT_TRUE(waitFor([&] { return code != 0; }));
    EXPECT_EQ(code, fw::TCPSocket::LostConnection);
    EXPECT_EQ(rest, "bye");
}

TEST(TCPSocket, ARefusedConnectionReportsItsCodeAndAHandlerMayDestroyTheSocket) {
    fw::ServerSocket closed;
    // Listening and then stopping yields a port number on which nothing listens any more, so the
    // connection is refused.
    ASSERT_TRUE(closed.Listen("127.0.0.1"));
    const int port = closed.Port();
    closed.StopListening();
    auto socket = std::make_unique<fw::TCPSocket>();
    int code = 0;
    // The code is stored first, because reset destroys the socket while its own callback runs, the
    // Error member included; nothing captured may be used after that.
    socket->Error = [&](int c) {
        code = c;
        socket.reset();
    };
    socket->Address = "127.0.0.1";
    socket->Port = port;
    socket->Connect();
    ASSERT_TRUE(waitFor([&] { return code != 0; }));
    EXPECT_EQ(code, fw::TCPSocket::ConnectionRefused);
    EXPECT_EQ(socket, nullptr);
}

} // namespace
