#pragma once
// An FTP window opened on a server that the test started, with the listings it received
// counted and the error sheets it showed at hand.
#include "core/App.h"
#include "core/ErrorWin.h"
#include "framework/Application.h"
#include "framework/base/TCPSocket.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/ProgressWin.h"
#include "ftpwindow/WXuFTP.h"
#include "peers/FTPPeer.h"
#include "support/TempRoot.h"
#include "support/TextPrinting.h"
#include "support/WindowTesting.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <gtest/gtest.h>
#include <sys/stat.h>

struct FTPWindowTest : ::testing::Test {
    TempRoot temp;
    QString root = temp.path() + "/site";
    QString work = temp.path() + "/work";
    std::shared_ptr<WXuFTP> w;
    int listings = 0;

    void SetUp() override {
        App().DicoLang = std::make_shared<fw::Dictionary>();
        QDir().mkpath(root + "/albums");
        QDir().mkpath(work);
        temp.write("site/a.txt", "hello\n");
        temp.write("site/.hidden", "not shown\n");
    }
    void TearDown() override {
        if (w && !w->IsClosed()) w->Close();
        for (const auto& sheet : errorSheets())
            sheet->Close();
    }

    // pyftpdlib speaking TLS with a certificate for `hostName`, signed by an authority
    // that this process trusts; nil when one of them could not be made.
    std::unique_ptr<FTPPeer> tlsPeer(const QString& hostName) {
        TestAuthority authority;
        if (!authority.make(work, hostName)) return nullptr;
        QFile ca(authority.caPem);
        if (!ca.open(QIODevice::ReadOnly) || !fw::TCPSocket::AddTestAuthority(ca.readAll())) return nullptr;
        return FTPPeer::Pyftpdlib(root, work, authority.certPem, authority.keyPem);
    }

    // The FTP server of that name serving `root`: pyftpdlib to "user", vsftpd to anonymous
    // users who may change the tree, or pure-ftpd to "user". The sessions of the last two run
    // as another user than the test's, so the folders below the root are opened to everyone.
    std::unique_ptr<FTPPeer> startServer(const QString& server) {
        if (server == "pyftpdlib") return FTPPeer::Pyftpdlib(root, work);
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            ::chmod(QFile::encodeName(it.next()).constData(), 0777);
        return server == "vsftpd" ? FTPPeer::Vsftpd(root, work, true) : FTPPeer::PureFtpd(root, work);
    }
    // Opens the window on that server, as its user.
    void openOn(const FTPPeer& peer, const QString& server) {
        if (server == "vsftpd")
            open("127.0.0.1", peer.port(), "", "");
        else
            open("127.0.0.1", peer.port());
    }

    // Opens the window for the site; the listings it receives are counted from then on.
    void open(const QString& host, int port, const QString& password = "secret",
              const QString& user = "user") {
        w = WXuFTP::OpenFor({host, user, password, QString::number(port), "/www"});
        auto shown = w->MyFTPSocket->Events.ListReceived;
        w->MyFTPSocket->Events.ListReceived = [this, shown](const FTPListingPtr& listing, bool all) {
            shown(listing, all);
            ++listings;
        };
    }
    // Waits for a listing after the `before`-th, and for the socket to rest.
    bool listed(int before) {
        return waitFor([&] { return listings > before && w->MyFTPSocket->IsIdle(); });
    }
    bool openAndList(const QString& host, int port) {
        open(host, port);
        return listed(0);
    }

    // Opens the row of that name by a double-click and waits for its listing.
    bool openRow(const QString& name) {
        const int before = listings;
        w->FileList->SetListIndex(row(name));
        w->FileList_DoubleClick();
        return listed(before);
    }

    QStringList rows() const {
        QStringList out;
        for (int r = 0; r < w->FileList->ListCount(); ++r)
            out << w->FileList->Cell(r, 0);
        return out;
    }
    // The rows keep the server's order, which is the folder's own: sorted for comparing.
    QStringList names() const {
        QStringList out = rows();
        out.sort();
        return out;
    }
    int row(const QString& name) const { return int(rows().indexOf(name)); }

    static std::vector<std::shared_ptr<ErrorWin>> errorSheets() {
        std::vector<std::shared_ptr<ErrorWin>> out;
        for (int i = 0; i < fw::WindowCount(); ++i)
            if (auto e = std::dynamic_pointer_cast<ErrorWin>(fw::WindowAt(i))) out.push_back(e);
        return out;
    }
    // The title and message of the one error sheet shown, once it shows.
    QStringList errorShown() {
        if (!waitFor([] { return !errorSheets().empty(); })) return {};
        const auto sheets = errorSheets();
        if (sheets.size() != 1) return {QString("%1 error sheets").arg(sheets.size())};
        return {sheets[0]->TitleField->Text(), sheets[0]->MessageField->Text()};
    }
    // The lines of a sheet's message that a user can read, scrolling it from top to bottom:
    // each one seen whole in the part of the message inside the window, the window on the
    // screen.
    static QStringList readableLines(ErrorWin& sheet) {
        QCoreApplication::processEvents();
        auto* edit = qobject_cast<QPlainTextEdit*>(sheet.MessageField->widget());
        const QSize screen = fw::AvailableScreenSize();
        if (!edit || sheet.widget()->width() > screen.width() || sheet.widget()->height() > screen.height())
            return {"(the sheet is larger than the screen)"};
        QWidget* area = edit->viewport();
        const QRect inWindow(area->mapTo(sheet.widget(), QPoint()), area->size());
        if (!sheet.widget()->rect().contains(inWindow)) return {"(the message lies outside its window)"};
        QStringList seen;
        QScrollBar* bar = edit->verticalScrollBar();
        for (int at = 0;; at += std::max(1, bar->pageStep() / 2)) {
            bar->setValue(std::min(at, bar->maximum()));
            for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
                QTextCursor first(b), last(b);
                last.movePosition(QTextCursor::EndOfBlock);
                const QRect top = edit->cursorRect(first), bottom = edit->cursorRect(last);
                if (top.top() >= 0 && bottom.bottom() <= area->height() && bottom.right() <= area->width() &&
                    !seen.contains(b.text()))
                    seen << b.text();
            }
            if (bar->value() >= bar->maximum()) break;
        }
        bar->setValue(0);
        return seen;
    }
    bool progressHidden() const { return !w->ProgressSheet() || !w->ProgressSheet()->Visible(); }
};
