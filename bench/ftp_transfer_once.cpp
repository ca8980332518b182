// One run of the FTP benchmark, in a process of its own, started as the FTP window starts
// its work: login, one queue with the case's transfers, QUIT. Exits 0 when every transfer
// succeeded.
//   ftp_transfer_once <port> <case> <local folder> <small file count>
// Cases: large-upload, large-download, small-upload, small-download. The server holds
// /down/large.bin and /down/small/sNNN.bin; uploads go to /up and /up/small; the local
// folder holds large.bin and small/, and receives downloads in back/.
#include "ftp/FTPQueue.h"
#include "ftp/FTPSocket.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {

QString smallName(int i) {
    return QString("s%1.bin").arg(i, 3, 10, QLatin1Char('0'));
}

fw::FolderItemPtr file(const QString& path) {
    return fw::FolderItem::FromPath(path);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: ftp_transfer_once <port> <case> <local folder> <small file count>\n");
        return 2;
    }
    const int port = args[1].toInt();
    const QString work = args[2], local = args[3];
    const int count = args[4].toInt();

    FTPSocket socket;
    auto queue = FTPSequence::New<FTPQueue>();
    // Into the folder first, then bare names: one CWD for the whole session, as curl does.
    if (work == "large-upload") {
        queue->ChangeDirectory("/up");
        queue->UploadFile(file(local + "/large.bin"), "large.bin", TransferMode::Binary);
    } else if (work == "large-download") {
        queue->ChangeDirectory("/down");
        queue->DownloadFile("large.bin", file(local + "/back/large.bin"), TransferMode::Binary);
    } else if (work == "small-upload") {
        queue->ChangeDirectory("/up/small");
        for (int i = 0; i < count; ++i)
            queue->UploadFile(file(local + "/small/" + smallName(i)), smallName(i), TransferMode::Binary);
    } else if (work == "small-download") {
        queue->ChangeDirectory("/down/small");
        for (int i = 0; i < count; ++i)
            queue->DownloadFile(smallName(i), file(local + "/back/small/" + smallName(i)),
                                TransferMode::Binary);
    } else {
        std::fprintf(stderr, "ftp_transfer_once: unknown case %s\n", qPrintable(work));
        return 2;
    }

    int status = 1;
    auto end = [&](int code) {
        status = code;
        socket.Disconnect();
        app.quit();
    };
    socket.Events.LoggedIn = [&] { socket.Perform(FTPSequencePtr(queue)); };
    socket.Events.LoginFailed = [&](const FTPResponsePtr&) { end(1); };
    socket.Events.TCPError = [&](int) { end(1); };
    socket.Events.TimedOut = [&](const FTPCommandPtr&, const FTPResponsePtr&) { end(1); };
    socket.Events.OperationCompleted = [&](const FTPObjectPtr& finished) {
        if (finished == queue) end(queue->HasErrors() ? 1 : 0);
    };
    QTimer::singleShot(0, [&] { socket.Login("127.0.0.1", port, QString(), QString()); });
    app.exec();
    return status;
}
