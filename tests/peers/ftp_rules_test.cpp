// The pyftpdlib of the tests answering by rules: each rule, spoken to over a plain socket,
// does what it says to the replies and to the folder the server serves.
#include "peers/FTPPeer.h"
#include "support/TempRoot.h"
#include "support/TextPrinting.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Far beyond what a reply on loopback takes; reached only by a failing test.
constexpr int kWait = 30000;

// An FTP client of a few lines that reads each reply whole, as RFC 959 ends it.
class PlainFTP {
public:
    // Reads the greeting, then logs in and switches to binary, so that stored bytes arrive
    // unaltered. The first unexpected answer ends the chain with false, leaving the later commands
    // unsent.
    bool connect(int port) {
        control_.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        return control_.waitForConnected(kWait) && reply().startsWith("220") &&
               command("USER user").startsWith("331") && command("PASS secret").startsWith("230") &&
               command("TYPE I").startsWith("200");
    }
    void send(const QByteArray& lines) {
        control_.write(lines);
        control_.flush();
    }
    // The next reply, its lines joined by "\n"; "closed" when the server closed instead.
    QString reply() {
        // Gathers lines until the one that ends the reply. The code of the first line decides:
        // after "250-Renamed", the line "350 this line is text" has another code and is kept as
        // text, and "250 Done." with its space ends it.
        QString text;
        QByteArray code;
        for (;;) {
            // A closed connection and a wait that runs out look alike here. If some lines had come
            // already they are returned as they are, so "closed" means that nothing of this reply
            // arrived.
            while (!control_.canReadLine())
                if (!control_.waitForReadyRead(kWait)) return text.isEmpty() ? QStringLiteral("closed") : text;
            // Cuts the CR LF that ends each line on the control connection.
            const QByteArray line = control_.readLine().chopped(2);
            text += (text.isEmpty() ? "" : "\n") + QString::fromLatin1(line);
            if (code.isEmpty()) code = line.left(3);
            if (line.size() >= 4 && line.startsWith(code) && line[3] == ' ') return text;
        }
    }
    QString command(const QByteArray& line) {
        send(line + "\r\n");
        return reply();
    }
    // Whether a whole line came already with what was read: a reply written together with
    // the one before it.
    bool lineWaiting() const { return control_.canReadLine(); }
    // A passive data connection, open.
    std::unique_ptr<QTcpSocket> passive() {
        // The address and port stand in brackets as six numbers. For "(127,0,0,1,200,10)" the port
        // is 200 * 256 + 10 = 51210; the four address numbers are ignored, as the servers run on
        // loopback.
        const QString text = command("PASV");
        const QStringList n = text.mid(text.indexOf('(') + 1).section(')', 0, 0).split(',');
        auto data = std::make_unique<QTcpSocket>();
        // Any other reply, such as a refusal, gives a socket that was never connected.
        if (n.size() != 6) return data;
        data->connectToHost(QStringLiteral("127.0.0.1"), quint16(n[4].toInt() * 256 + n[5].toInt()));
        data->waitForConnected(kWait);
        return data;
    }
    // Stores `bytes` as `name`; the replies from the store's on.
    QStringList store(const QByteArray& name, const QByteArray& bytes, int replies) {
        // The data connection must be open before STOR is sent, since the server takes the file
        // from it. The bytes are written without waiting for the preliminary reply, so that rules
        // which withhold it can be tested too; replies are read once the data is out.
        auto data = passive();
        send("STOR " + name + "\r\n");
        data->write(bytes);
        // The state is checked as well because the server may close the data connection early, as
        // when it cuts a store; the bytes left would otherwise keep the loop going.
        while (data->bytesToWrite() > 0 && data->state() == QAbstractSocket::ConnectedState)
            data->waitForBytesWritten(kWait);
        // Closing the data connection is what tells the server that the file is complete. Its
        // final reply depends on it, so this comes before the replies are read.
        data->disconnectFromHost();
        QStringList got;
        // `replies` must be the number the server will send: one too many waits until kWait runs
        // out, one too few leaves a reply for the next command to read.
        for (int i = 0; i < replies; ++i)
            got << reply();
        return got;
    }

private:
    QTcpSocket control_;
};

// The order of the members matters: root is built from temp, and destruction runs backwards, so
// the client goes first, then the server, and the folder's owner last.
struct Peer : ::testing::Test {
    TempRoot temp;
    QString root = temp.path() + "/site";
    std::unique_ptr<FTPPeer> peer;
    PlainFTP ftp;

    void SetUp() override {
        QDir().mkpath(root);
        // The contents differ from what the tests store, so a file that was overwritten can be
        // told from one left alone.
        put("a.jpg", "earlier");
        put("b.jpg", "other");
    }
    // The rules are in the settings before the server starts, so they hold from its first command.
    // False when the server did not come up or the login failed.
    bool start(const QByteArray& rules) {
        PyftpdlibSettings settings;
        settings.rules = rules;
        peer = FTPPeer::Pyftpdlib(root, temp.path(), settings);
        return peer && ftp.connect(peer->port());
    }
    void put(const QString& name, const QByteArray& bytes) {
        QFile file(root + "/" + name);
        // A failed assertion here returns from put alone; the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray held(const QString& name) {
        QFile file(root + "/" + name);
        // A missing file reads as "(none)", which keeps it apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    // Sorted by name, so that the lists compared with it must be in that order too.
    QStringList names() { return QDir(root).entryList(QDir::Files, QDir::Name); }
};

// Commands sent at once, the replies that come, and what the folder holds after.
struct Dialogue {
    // The label printed for the case when it fails.
    const char* rule;
    QByteArray rules;
    // Whole command lines with their CR LF, written in one go without waiting for replies in
    // between.
    QByteArray sent;
    // The beginnings of the replies in the order they must come; "350 " accepts any text after the
    // code, and "closed" stands for the end of the connection.
    QStringList replies;
    QStringList names;
};

// googletest finds this by the argument's type and prints the label in place of the structure's
// raw bytes.
void PrintTo(const Dialogue& d, std::ostream* out) {
    *out << d.rule;
}

// The possible states of the folder afterwards: nothing done, a.jpg deleted, a.jpg renamed. They
// stand before kDialogues because its entries copy them, and globals in one file are initialised
// from top to bottom.
const QStringList kBoth{"a.jpg", "b.jpg"}, kOnlyB{"b.jpg"}, kRenamed{"b.jpg", "c.jpg"};

// The folder tells whether the command was carried out: "instead" leaves both files, while "reply"
// still deletes a.jpg. Where a reply is missing or late, the commands after it show its place.
// With "late": 1, the reply to DELE comes after that of NOOP and before that of PWD; with 2, after
// both. In the case of the second use alone, three equal RNFR lines get 350, 450 and 350.
const Dialogue kDialogues[] = {
    {"a reply in place of the command", R"({"rules": [{"line": "DELE a.jpg", "instead": "450 Busy"}]})",
     "DELE a.jpg\r\n", {"450 Busy"}, kBoth},
    {"a reply after the command", R"({"rules": [{"verb": "DELE", "reply": "550 No such file"}]})",
     "DELE a.jpg\r\n", {"550 No such file"}, kOnlyB},
    {"a swapped code", R"({"rules": [{"verb": "RNTO", "code": 200}]})", "RNFR a.jpg\r\nRNTO c.jpg\r\n",
     {"350 ", "200 Renaming ok."}, kRenamed},
    {"a multi-line reply whose text lines begin with codes",
     R"({"rules": [{"verb": "RNTO", "reply": ["250-Renamed", "350 this line is text", "250 Done."]}]})",
     "RNFR a.jpg\r\nRNTO c.jpg\r\nNOOP\r\n", {"350 ", "250-Renamed\n350 this line is text\n250 Done.", "200 "},
     kRenamed},
    {"an extra reply", R"({"rules": [{"verb": "RNFR", "extra": "226 Transfer complete."}]})",
     "RNFR a.jpg\r\nRNTO c.jpg\r\n", {"350 ", "226 Transfer complete.", "250 "}, kRenamed},
    {"no reply in place of the command", R"({"rules": [{"verb": "DELE", "instead": null}]})",
     "DELE a.jpg\r\nNOOP\r\n", {"200 "}, kBoth},
    {"no reply after the command", R"({"rules": [{"verb": "DELE", "reply": null}]})", "DELE a.jpg\r\nNOOP\r\n",
     {"200 "}, kOnlyB},
    {"a late reply", R"({"rules": [{"verb": "DELE", "late": 1}]})", "DELE a.jpg\r\nNOOP\r\nPWD\r\n",
     {"200 ", "250 File removed.", "257 "}, kOnlyB},
    {"a reply two commands late", R"({"rules": [{"verb": "DELE", "late": 2}]})", "DELE a.jpg\r\nNOOP\r\nPWD\r\n",
     {"200 ", "257 ", "250 File removed."}, kOnlyB},
    {"the connection dropped before the command", R"({"rules": [{"verb": "DELE", "drop": "before"}]})",
     "DELE a.jpg\r\n", {"closed"}, kBoth},
    {"the connection dropped after the command", R"({"rules": [{"verb": "DELE", "drop": "after"}]})",
     "DELE a.jpg\r\n", {"closed"}, kOnlyB},
    {"the second use alone", R"({"rules": [{"line": "RNFR a.jpg", "use": 2, "instead": "450 Later"}]})",
     "RNFR a.jpg\r\nRNFR a.jpg\r\nRNFR a.jpg\r\n", {"350 ", "450 Later", "350 "}, kBoth},
    {"from the second use on", R"({"rules": [{"match": "RNFR .*", "from": 2, "instead": "450 Later"}]})",
     "RNFR a.jpg\r\nRNFR b.jpg\r\nRNFR a.jpg\r\n", {"350 ", "450 Later", "450 Later"}, kBoth},
    {"no rename onto an existing file", R"({"no_rename_over": true})", "RNFR a.jpg\r\nRNTO b.jpg\r\n",
     {"350 ", "553 "}, kBoth},
};

class Dialogues : public Peer, public ::testing::WithParamInterface<Dialogue> {};

TEST_P(Dialogues, RepliesAndFolderAreWhatTheRuleSays) {
    const Dialogue& d = GetParam();
    ASSERT_TRUE(start(d.rules));
    // Sending everything at once means that a missing reply does not hold up the commands after
    // it.
    ftp.send(d.sent);
    for (const QString& expected : d.replies)
        EXPECT_TRUE(ftp.reply().startsWith(expected)) << qPrintable(expected);
    // Looked at after the expected replies are in, when the server has dealt with the commands.
    EXPECT_EQ(names(), QStringList(d.names));
    // One more command shows that no reply is left over: a surplus one would be read here in place
    // of NOOP's 200. A dropped connection cannot be asked.
    if (d.replies.last() != "closed") {
        EXPECT_TRUE(ftp.command("NOOP").startsWith("200")) << "out of step";
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, Dialogues, ::testing::ValuesIn(kDialogues));

// Well above the cut of 1000 bytes, and chosen so that one copy fits a quota of 300000 bytes but
// two do not.
const QByteArray kNew(200000, 'n');

TEST_F(Peer, CutStoreKeepsItsFirstBytesAndSays226) {
    ASSERT_TRUE(start(R"({"rules": [{"verb": "STOR", "cut": 1000}]})"));
    const QStringList replies = ftp.store("c.jpg", kNew, 2);
    // A server may open a transfer with either code, so both are accepted.
    EXPECT_TRUE(replies[0].startsWith("125") || replies[0].startsWith("150")) << qPrintable(replies[0]);
    EXPECT_TRUE(replies[1].startsWith("226")) << qPrintable(replies[1]);
    // The file is short although the server reported success, so a client can notice the loss by
    // comparing sizes or contents, not by the reply.
    EXPECT_EQ(held("c.jpg"), kNew.left(1000));
}

TEST_F(Peer, StoreAnswered250) {
    ASSERT_TRUE(start(R"({"rules": [{"verb": "STOR", "code": 250}]})"));
    // Index 1 is the final reply; index 0 is the preliminary one, which the swapped code must
    // leave as it was for store to find two replies.
    EXPECT_TRUE(ftp.store("a.jpg", kNew, 2)[1].startsWith("250 ")) << "the final reply swapped";
    EXPECT_EQ(held("a.jpg"), kNew);
}

TEST_F(Peer, StoreWithoutItsPreliminaryReply) {
    ASSERT_TRUE(start(R"({"rules": [{"verb": "STOR", "preliminary": "none"}]})"));
    // One reply is asked for, and it must already be the final one. The NOOP below then confirms
    // that no preliminary reply trails behind.
    EXPECT_TRUE(ftp.store("a.jpg", kNew, 1)[0].startsWith("226"));
    EXPECT_TRUE(ftp.command("NOOP").startsWith("200"));
    EXPECT_EQ(held("a.jpg"), kNew);
}

TEST_F(Peer, PreliminaryAndFinalReplyInOneWrite) {
    ASSERT_TRUE(start(R"({"rules": [{"verb": "RETR", "preliminary": "together"}]})"));
    auto data = ftp.passive();
    ftp.send("RETR a.jpg\r\n");
    QByteArray got;
    // Reads until the server closes the data connection, which marks the end of the file;
    // waitForReadyRead then returns false. The control connection is not read meanwhile.
    while (data->waitForReadyRead(kWait))
        got += data->readAll();
    // Takes whatever was still buffered when the last wait failed.
    got += data->readAll();
    EXPECT_EQ(got, "earlier");
    EXPECT_TRUE(ftp.reply().startsWith("1"));
    // Must stand between the two replies: lineWaiting looks at what the first read brought in and
    // does not wait, whereas reply would wait for a later write and hide the difference.
    EXPECT_TRUE(ftp.lineWaiting()) << "the final reply came in a write of its own";
    EXPECT_TRUE(ftp.reply().startsWith("226"));
}

TEST_F(Peer, NoOverwriteSavesUnderTheNextFreeName) {
    ASSERT_TRUE(start(R"({"no_overwrite": true})"));
    // a.jpg exists, so this store lands in a.jpg.1; the next finds that taken as well and lands in
    // a.jpg.2. Both are answered 226, so the reply code does not show the change of name.
    EXPECT_TRUE(ftp.store("a.jpg", kNew, 2)[1].startsWith("226"));
    EXPECT_TRUE(ftp.store("a.jpg", "third", 2)[1].startsWith("226"));
    EXPECT_EQ(held("a.jpg"), "earlier");
    EXPECT_EQ(held("a.jpg.1"), kNew);
    EXPECT_EQ(held("a.jpg.2"), "third");
    // A name that is still free is used as it stands, even under this rule.
    EXPECT_TRUE(ftp.store("d.jpg", "new name", 2)[1].startsWith("226"));
    EXPECT_EQ(held("d.jpg"), "new name");
}

TEST_F(Peer, RulesChangedBetweenRunsCountTheirUsesAnew) {
    // The rule covers the first use alone: the first DELE is refused and leaves a.jpg in place, so
    // the second can delete it.
    ASSERT_TRUE(start(R"({"rules": [{"verb": "DELE", "use": 1, "instead": "450 Busy"}]})"));
    EXPECT_TRUE(ftp.command("DELE a.jpg").startsWith("450"));
    EXPECT_TRUE(ftp.command("DELE a.jpg").startsWith("250"));
    ASSERT_TRUE(peer->setRules(R"({"rules": [{"verb": "DELE", "use": 1, "instead": "550 Refused"}]})"));
    // Two DELE commands have been sent by now, yet "use": 1 matches again, because setting rules
    // restarts the count.
    EXPECT_TRUE(ftp.command("DELE b.jpg").startsWith("550"));
    EXPECT_EQ(names(), QStringList{"b.jpg"});
    // An empty object removes the rules, and DELE does its ordinary work again.
    ASSERT_TRUE(peer->setRules("{}"));
    EXPECT_TRUE(ftp.command("DELE b.jpg").startsWith("250"));
}

// pure-ftpd's own ways, as its options start it: never overwriting, and a quota.
TEST_F(Peer, PureFtpdNeverOverwritingAndWithAQuota) {
    // Its sessions run as nobody.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    PureFtpdSettings settings;
    settings.noOverwrite = true;
    settings.quotaBytes = 300000;
    // Set here and not through start, which launches a pyftpdlib.
    peer = FTPPeer::PureFtpd(root, temp.path(), settings);
    ASSERT_TRUE(peer && ftp.connect(peer->port()));
    // Saved as a.jpg.1, which brings the user to about 200000 of 300000 bytes. The store of c.jpg
    // would need about 400000 and is refused.
    EXPECT_TRUE(ftp.store("a.jpg", kNew, 2)[1].startsWith("226"));
    EXPECT_EQ(held("a.jpg"), "earlier");
    EXPECT_EQ(held("a.jpg.1"), kNew);
    EXPECT_TRUE(ftp.store("c.jpg", kNew, 2)[1].startsWith("451")) << "beyond the quota";
    // The part that did fit within the quota must not remain under the name either.
    EXPECT_FALSE(QFile::exists(root + "/c.jpg"));
}

} // namespace
