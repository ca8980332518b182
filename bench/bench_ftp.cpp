// FTP throughput on loopback: 200 MB as one large file and as 500 small files, uploaded
// and downloaded through the library to a vsftpd on 127.0.0.1, and the same transfers made
// by curl to the same server. Every run is one session: login, the transfers, QUIT.
// At the end a table puts the library's throughput beside curl's.
#include "ftp/FTPQueue.h"
#include "ftp/FTPSocket.h"
#include "peers/FTPPeer.h"
#include "support/EventWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr qint64 kTotal = 200LL * 1000 * 1000;
constexpr int kSmallCount = 500;
constexpr qint64 kSmallSize = kTotal / kSmallCount;

// The server and the files, made once for all runs.
struct Bench {
    QTemporaryDir temp;
    QString root, local, curlConfigs;
    std::unique_ptr<FTPPeer> server;

    Bench() {
        root = temp.path() + "/site";
        local = temp.path() + "/local";
        for (const QString& folder : {root + "/down/small", root + "/up/small", local + "/small",
                                      local + "/back/small", temp.path() + "/work"})
            QDir().mkpath(folder);
        for (const QString& folder : {root + "/up", root + "/up/small"})
            ::chmod(folder.toLocal8Bit().constData(), 0777);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 2654435761u) >> 24);
        writeFile(local + "/large.bin", block, kTotal);
        QFile::copy(local + "/large.bin", root + "/down/large.bin");
        for (int i = 0; i < kSmallCount; ++i) {
            writeFile(local + "/small/" + smallName(i), block, kSmallSize);
            QFile::copy(local + "/small/" + smallName(i), root + "/down/small/" + smallName(i));
        }
        server = FTPPeer::Vsftpd(root, temp.path() + "/work", true);
    }

    static QString smallName(int i) { return QString("s%1.bin").arg(i, 3, 10, QLatin1Char('0')); }

    static void writeFile(const QString& path, const QByteArray& block, qint64 size) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        for (qint64 done = 0; done < size; done += block.size())
            file.write(block.left(qMin<qint64>(block.size(), size - done)));
    }

    QString url(const QString& path) const {
        return QString("ftp://127.0.0.1:%1/%2").arg(server->port()).arg(path);
    }
};

Bench& bench() {
    static Bench made;
    return made;
}

std::map<std::string, double> throughput; // MB/s by case and client

enum Case { LargeUpload, LargeDownload, SmallUpload, SmallDownload };
const char* caseName(int c) {
    static const char* names[] = {"large upload", "large download", "500 small uploads",
                                  "500 small downloads"};
    return names[c];
}

// One session of the library: login, one queue with the case's transfers, QUIT.
bool libraryRun(Case c) {
    Bench& b = bench();
    FTPSocket socket;
    int completed = 0;
    bool failed = false;
    socket.Events.OperationCompleted = [&](const FTPObjectPtr&) { ++completed; };
    socket.Events.TCPError = [&](int) { failed = true; };
    socket.Events.TimedOut = [&](const FTPCommandPtr&, const FTPResponsePtr&) { failed = true; };
    socket.Login("127.0.0.1", b.server->port(), QString(), QString());
    if (!waitFor([&] { return completed > 0 || failed; }) || !socket.LoggedIn()) return false;
    auto queue = FTPSequence::New<FTPQueue>();
    auto file = [](const QString& path) { return fw::FolderItem::FromPath(path); };
    // Into the folder first, then bare names: one CWD for the whole session, as curl does.
    switch (c) {
    case LargeUpload:
        queue->ChangeDirectory("/up");
        queue->UploadFile(file(b.local + "/large.bin"), "large.bin", TransferMode::Binary);
        break;
    case LargeDownload:
        queue->ChangeDirectory("/down");
        queue->DownloadFile("large.bin", file(b.local + "/back/large.bin"), TransferMode::Binary);
        break;
    case SmallUpload:
        queue->ChangeDirectory("/up/small");
        for (int i = 0; i < kSmallCount; ++i)
            queue->UploadFile(file(b.local + "/small/" + Bench::smallName(i)), Bench::smallName(i),
                              TransferMode::Binary);
        break;
    case SmallDownload:
        queue->ChangeDirectory("/down/small");
        for (int i = 0; i < kSmallCount; ++i)
            queue->DownloadFile(Bench::smallName(i), file(b.local + "/back/small/" + Bench::smallName(i)),
                                TransferMode::Binary);
        break;
    }
    socket.Perform(FTPSequencePtr(queue));
    const bool ended = waitFor([&] { return completed > 1 || failed; }, 600000);
    socket.Disconnect();
    return ended && !failed && !queue->HasErrors();
}

// The same transfers by curl, also in one session (curl keeps the connection between URLs).
bool curlRun(Case c) {
    Bench& b = bench();
    QStringList config;
    auto add = [&](const QString& url, const QString& localPath, bool upload) {
        config << "url = \"" + b.url(url) + "\""
               << (upload ? "upload-file = \"" : "output = \"") + localPath + "\"";
    };
    switch (c) {
    case LargeUpload:
        add("up/large.bin", b.local + "/large.bin", true);
        break;
    case LargeDownload:
        add("down/large.bin", b.local + "/back/large.bin", false);
        break;
    case SmallUpload:
        for (int i = 0; i < kSmallCount; ++i)
            add("up/small/" + Bench::smallName(i), b.local + "/small/" + Bench::smallName(i), true);
        break;
    case SmallDownload:
        for (int i = 0; i < kSmallCount; ++i)
            add("down/small/" + Bench::smallName(i), b.local + "/back/small/" + Bench::smallName(i), false);
        break;
    }
    const QString configPath = b.temp.path() + "/curl.conf";
    QFile file(configPath);
    file.open(QIODevice::WriteOnly);
    file.write(config.join('\n').toUtf8() + '\n');
    file.close();
    QProcess curl;
    curl.start("/usr/bin/curl",
               {"--silent", "--show-error", "--fail", "--user", "anonymous:", "--config", configPath});
    return curl.waitForFinished(600000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

// Uploaded files go before the next run, so that every run stores them anew.
void clearUploads() {
    Bench& b = bench();
    QFile::remove(b.root + "/up/large.bin");
    QDir small(b.root + "/up/small");
    for (const QString& name : small.entryList(QDir::Files))
        small.remove(name);
}

void Transfer(benchmark::State& state, bool library) {
    const auto c = Case(state.range(0));
    if (!bench().server) {
        state.SkipWithError("vsftpd did not start");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearUploads();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        if (!(library ? libraryRun(c) : curlRun(c))) {
            state.SkipWithError("the transfer failed");
            return;
        }
        seconds += clock.nsecsElapsed() / 1e9;
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
    state.SetLabel(caseName(c));
    throughput[std::string(caseName(c)) + (library ? " library" : " curl")] =
        state.iterations() * kTotal / 1e6 / seconds;
}

void Library(benchmark::State& state) {
    Transfer(state, true);
}
void Curl(benchmark::State& state) {
    Transfer(state, false);
}

BENCHMARK(Library)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Curl)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-22s %12s %12s %8s\n", "transfer (200 MB)", "library MB/s", "curl MB/s", "ratio");
    for (int c = LargeUpload; c <= SmallDownload; ++c) {
        const double mine = throughput[std::string(caseName(c)) + " library"];
        const double theirs = throughput[std::string(caseName(c)) + " curl"];
        std::printf("%-22s %12.1f %12.1f %7.0f%%\n", caseName(c), mine, theirs,
                    theirs > 0 ? 100 * mine / theirs : 0.0);
    }
    return 0;
}
