#pragma once
// The FTP window's commands on remote items: a window logged in to pyftpdlib, vsftpd or pure-ftpd,
// the sheets it opens answered by the test, and the messages it shows collected.
#include "FTPWindowFixture.h"

#include "framework/base/Testing.h"

#include <QRegularExpression>
#include <QTest>
#include <functional>

struct FTPCommandsTest : FTPWindowTest {
    QStringList messages;

    // The folder the commands work in, below the server's root: vsftpd serves no root
    // that its anonymous users may change.
    QString pub = root + "/pub";

    void SetUp() override {
        FTPWindowTest::SetUp();
        QDir().mkpath(pub + "/albums");
        temp.write("site/pub/a.txt", "hello\n");
        fw::testing::SetMessageHandler([this](const QString& text) { messages << text; });
    }
    void TearDown() override {
        fw::testing::SetModalHandler(nullptr);
        fw::testing::SetMessageHandler(nullptr);
        FTPWindowTest::TearDown();
    }

    // The server of that name (startServer) logged in and showing "/pub". The listing of
    // "/pub" counts as the first one.
    std::unique_ptr<FTPPeer> serve(const QString& server) {
        std::unique_ptr<FTPPeer> peer = startServer(server);
        if (peer) openOn(*peer, server);
        if (!peer || !listed(0) || !openRow("pub")) return nullptr;
        listings = 1;
        return peer;
    }

    // Answers the next sheet of class W that the window shows with `act`; what `act`
    // leaves open is cancelled.
    template <class W> void answer(const std::function<void(W&)>& act) {
        fw::testing::SetModalHandler([act](fw::testing::ModalInfo&) {
            for (int i = 0; i < fw::WindowCount(); ++i)
                if (auto sheet = std::dynamic_pointer_cast<W>(fw::WindowAt(i)); sheet && sheet->IsOpen()) {
                    EXPECT_EQ(sheet->FrameKind(), fw::Window::Sheet);
                    act(*sheet);
                    return;
                }
            ADD_FAILURE() << "no sheet of the expected kind";
        });
    }
    // Nothing may show a sheet.
    void noSheet() {
        fw::testing::SetModalHandler([](fw::testing::ModalInfo& info) {
            ADD_FAILURE() << "a sheet showed: " << info.Title.toStdString();
        });
    }

    // Selects exactly the rows of these names.
    void select(const QStringList& names) {
        w->FileList->SetListIndex(-1);
        for (const QString& name : names)
            w->FileList->SetSelected(row(name), true);
    }
    // The command lines matching `pattern` that the server received.
    static QStringList sent(const FTPPeer& peer, const QString& pattern) {
        return peer.commands().filter(QRegularExpression(pattern));
    }
    static void type(fw::TextField& field, const QString& text) {
        field.widget()->setFocus();
        QTest::keyClicks(field.widget(), text);
    }
    static void key(fw::Window& sheet, Qt::Key k) { QTest::keyClick(sheet.widget(), k); }
};
