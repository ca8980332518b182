// A check to run by hand, not a benchmark: four photos of 24 megapixels, each a file of
// 24 MB, sent at 1200 with their high-resolution copies through the real FTP window to a
// pyftpdlib on 127.0.0.1 that takes 2 MB a second, every file of the batch already on the
// server in an earlier version. "Annuler" while the high-resolution copy of the first photo
// is half received, then again, in the next batch, while the second photo's is: each time
// every file on the server is its earlier version or the new one whole, nothing else is in
// the folders, and the window lists the folder as it is. "Transférer Photos" once more sends
// every file whole, without a message. Prints what it finds; exits 1 on the first fault.
//
//   build/bench/ftp_batch_cut_check
#include "BatchChild.h"
#include "BenchPhoto.h"
#include "ftpwindow/ProgressWin.h"
#include "peers/FTPPeer.h"

#include <QApplication>
#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kPhotos = 4;
constexpr qint64 kPhotoBytes = 24000000;

// Comment segments after the photo's application segments bring the file to `size` bytes:
// the same picture, the weight of a camera's file.
bool padPhoto(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    file.close();
    qsizetype at = 2;
    while (at + 4 <= bytes.size() && quint8(bytes[at]) == 0xFF && (quint8(bytes[at + 1]) & 0xF0) == 0xE0)
        at += 2 + (quint8(bytes[at + 2]) << 8 | quint8(bytes[at + 3]));
    QByteArray padding;
    for (qint64 missing = size - bytes.size(); missing >= 4;) {
        const int length = int(std::min<qint64>(missing - 2, 65535));
        padding += QByteArray("\xFF\xFE", 2) + char(length >> 8) + char(length & 0xFF) +
                   QByteArray(length - 2, 'p');
        missing -= length + 2;
    }
    bytes.insert(at, padding);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString earlier(const QString& file) {
    return "earlier version of " + file;
}

// The files of photo `i` on the server, relative to its root.
QStringList remoteFiles(int i) {
    const QString name = benchPhotoName(i);
    return {name, "thumbnail/TN-" + name, "pwg_high/ORG_" + name};
}

struct Check {
    QString site, photos;
    std::shared_ptr<WXuFTP> window;
    QStringList messages;
    int faults = 0;

    void fault(const QString& text) {
        ++faults;
        std::printf("  FAULT: %s\n", qPrintable(text));
    }

    // Photos before `photo` are new; of `photo`, the web photo and the thumbnail; the rest
    // are their earlier versions. A new web photo or thumbnail is a whole JPEG, a new copy the
    // photo's own bytes.
    void expectOnTheServer(int photo) {
        QStringList tree, wanted{"pwg_high", "thumbnail"};
        for (int i = 1; i <= kPhotos; ++i)
            wanted << remoteFiles(i);
        QDirIterator it(site, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            tree << it.next().mid(site.size() + 1);
        tree.sort();
        wanted.sort();
        if (tree != wanted) fault("the folders hold " + tree.join(", "));
        int fresh = 0, old = 0;
        for (int i = 1; i <= kPhotos; ++i)
            for (const QString& file : remoteFiles(i)) {
                const QByteArray held = read(site + "/" + file);
                const bool copy = file.startsWith("pwg_high");
                const bool isNew = i < photo || (i == photo && !copy);
                if (!isNew) {
                    if (held != earlier(file).toUtf8()) fault(file + " is not its earlier version");
                    ++old;
                    continue;
                }
                const bool whole = copy ? held == read(photos + "/" + benchPhotoName(i))
                                        : held.endsWith("\xFF\xD9") && !QImage::fromData(held, "JPEG").isNull();
                if (!whole) fault(QString("%1 is not whole (%2 bytes)").arg(file).arg(held.size()));
                ++fresh;
            }
        QStringList rows, entries = QDir(site).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (int r = 0; r < window->FileList->ListCount(); ++r)
            rows << window->FileList->Cell(r, 0);
        rows.sort();
        entries.sort();
        if (rows != entries) fault("the window lists " + rows.join(", "));
        std::printf("  %d files new and whole, %d in their earlier version, nothing else\n", fresh, old);
    }

    bool batchEnded() {
        return waitFor([&] { return !window->BatchRunning() && window->MyFTPSocket->IsIdle(); }, 600000);
    }

    // "Transférer Photos", then "Annuler" once half of the copy of `photo` is on the server.
    bool cutInTheCopyOf(int photo) {
        std::printf("Transférer Photos, Annuler when ORG_%s is half received\n", qPrintable(benchPhotoName(photo)));
        messages.clear();
        const QString part = site + "/pwg_high/ORG_" + benchPhotoName(photo) + ".vemarix.part";
        window->BtnTransfertPict->Push();
        if (!waitPolled([&] { return QFileInfo(part).size() >= kPhotoBytes / 2; }, 600000)) {
            fault("the copy never reached half");
            return false;
        }
        std::printf("  %lld bytes received\n", QFileInfo(part).size());
        window->ProgressSheet()->BtnAbort->Push();
        if (!batchEnded() || !waitFor([&] { return !messages.isEmpty(); })) {
            fault("the batch did not end");
            return false;
        }
        std::printf("  message: %s\n", qPrintable(messages.join(" / ")));
        return true;
    }
};

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir temp;
    const QByteArray dataHome = (temp.path() + "/data").toLocal8Bit();
    redirectUserFolders(dataHome.constData());
    QApplication app(argc, argv);
    Check check;
    check.site = temp.path() + "/site";
    check.photos = temp.path() + "/photos";
    QDir().mkpath(check.site + "/thumbnail");
    QDir().mkpath(check.site + "/pwg_high");
    QDir().mkpath(check.photos);

    std::printf("making %d photos of 6000 x 4000, %lld bytes each\n", kPhotos, kPhotoBytes);
    const QString first = check.photos + "/" + benchPhotoName(1);
    if (!makePhoto(first, 6000, 4000)) return 1;
    for (int i = 2; i <= kPhotos; ++i)
        if (!copyPhotoMarked(first, check.photos + "/" + benchPhotoName(i), QString::number(i))) return 1;
    for (int i = 1; i <= kPhotos; ++i) {
        if (!padPhoto(check.photos + "/" + benchPhotoName(i), kPhotoBytes)) return 1;
        for (const QString& file : remoteFiles(i)) {
            QFile held(check.site + "/" + file);
            if (!held.open(QIODevice::WriteOnly)) return 1;
            held.write(earlier(file).toUtf8());
        }
    }
    auto peer = FTPPeer::Pyftpdlib(check.site, temp.path(), {}, {}, {}, 2000000);
    if (!peer) {
        std::fprintf(stderr, "the FTP server did not start\n");
        return 1;
    }

    auto main = openWithPhotos(check.photos, kPhotos, QString::number(peer->port()));
    fw::testing::SetMessageHandler([&](const QString& text) { check.messages << text; });
    main->CheckSansModif->SetValue(true);
    main->RadioLargHaut->SetValue(true);
    main->ChTail->SetText("1200");
    main->Do_Transfert();
    check.window = WXuFTP::Existing();
    if (!check.window ||
        !waitFor([&] { return !check.window->Path().isEmpty() && check.window->MyFTPSocket->IsIdle(); }, 30000)) {
        std::fprintf(stderr, "the FTP window did not log in\n");
        return 1;
    }

    for (int photo = 1; photo <= 2; ++photo) {
        if (!check.cutInTheCopyOf(photo)) return 1;
        check.expectOnTheServer(photo);
    }
    std::printf("Transférer Photos again\n");
    check.messages.clear();
    check.window->BtnTransfertPict->Push();
    if (!check.batchEnded()) check.fault("the batch did not end");
    check.expectOnTheServer(kPhotos + 1);
    if (!check.messages.isEmpty()) check.fault("message: " + check.messages.join(" / "));
    check.window->Close();
    main->Close();
    std::printf("%s\n", check.faults == 0 ? "PASS" : "FAIL");
    return check.faults == 0 ? 0 : 1;
}
