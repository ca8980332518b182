// FTP throughput on loopback: 200 MiB as one large file and as 500 files of 400 KiB,
// uploaded and downloaded by the library and by curl to the same vsftpd on 127.0.0.1.
// Every run is a fresh process (ftp_transfer_once for the library, one curl for curl),
// each one session: login, the transfers, QUIT; the two alternate over the rounds and the
// uploads are removed before every run. Prints, per case, the median and the range of the
// throughput ratio library / curl (curl's time over the library's, round by round), and
// the load of the machine before and after.
#include "TimedProcess.h"
#include "peers/FTPPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kRounds = 7;
constexpr qint64 kLargeSize = 200LL * 1024 * 1024;
constexpr int kSmallCount = 500;
constexpr qint64 kSmallSize = 400LL * 1024;

struct Case {
    const char* name;  // as ftp_transfer_once takes it
    const char* title; // for the table
};
const Case kCases[] = {{"large-upload", "200 MiB upload"},
                       {"large-download", "200 MiB download"},
                       {"small-upload", "500 x 400 KiB upload"},
                       {"small-download", "500 x 400 KiB download"}};

QString smallName(int i) {
    return QString("s%1.bin").arg(i, 3, 10, QLatin1Char('0'));
}

bool writeFile(const QString& path, const QByteArray& block, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (qint64 done = 0; done < size; done += block.size())
        if (file.write(block.left(qMin<qint64>(block.size(), size - done))) < 0) return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString root = temp.path() + "/site", local = temp.path() + "/local";
    for (const QString& folder : {root + "/down/small", root + "/up/small", local + "/small",
                                  local + "/back/small", temp.path() + "/work"})
        QDir().mkpath(folder);
    for (const QString& folder : {root + "/up", root + "/up/small"})
        ::chmod(folder.toLocal8Bit().constData(), 0777);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 2654435761u) >> 24);
    bool written = writeFile(local + "/large.bin", block, kLargeSize) &&
                   QFile::copy(local + "/large.bin", root + "/down/large.bin");
    for (int i = 0; i < kSmallCount && written; ++i)
        written = writeFile(local + "/small/" + smallName(i), block, kSmallSize) &&
                  QFile::copy(local + "/small/" + smallName(i), root + "/down/small/" + smallName(i));
    if (!written) {
        std::fprintf(stderr, "bench_ftp: the files could not be written\n");
        return 1;
    }
    auto server = FTPPeer::Vsftpd(root, temp.path() + "/work", true);
    if (!server) {
        std::fprintf(stderr, "bench_ftp: vsftpd did not start\n");
        return 1;
    }
    const QString once = QCoreApplication::applicationDirPath() + "/ftp_transfer_once";
    const QString url = QString("ftp://127.0.0.1:%1/").arg(server->port());
    auto clearUploads = [&] {
        QFile::remove(root + "/up/large.bin");
        QDir small(root + "/up/small");
        for (const QString& name : small.entryList(QDir::Files))
            small.remove(name);
    };
    // curl's configuration for a case: every URL of the session, one process.
    auto curlConfig = [&](const QString& name) {
        QStringList lines;
        auto add = [&](const QString& remote, const QString& path, bool upload) {
            lines << "url = \"" + url + remote + "\""
                  << (upload ? "upload-file = \"" : "output = \"") + path + "\"";
        };
        if (name == "large-upload") add("up/large.bin", local + "/large.bin", true);
        if (name == "large-download") add("down/large.bin", local + "/back/large.bin", false);
        for (int i = 0; i < kSmallCount; ++i) {
            if (name == "small-upload")
                add("up/small/" + smallName(i), local + "/small/" + smallName(i), true);
            if (name == "small-download")
                add("down/small/" + smallName(i), local + "/back/small/" + smallName(i), false);
        }
        const QString path = temp.path() + "/" + name + ".curl";
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(lines.join('\n').toUtf8() + '\n');
        return path;
    };

    const QString loadBefore = machineLoad();
    std::printf("FTP on loopback, %d rounds, every run a fresh process; load before: %s\n", kRounds,
                qPrintable(loadBefore));
    struct Row {
        const char* title;
        double median, low, high, libraryMs, curlMs;
    };
    std::vector<Row> rows;
    for (const Case& c : kCases) {
        const QStringList curlArgs{"--silent",   "--show-error", "--fail",          "--user",
                                   "anonymous:", "--config",     curlConfig(c.name)};
        const QStringList onceArgs{QString::number(server->port()), c.name, local,
                                   QString::number(kSmallCount)};
        std::vector<double> ratios, libraryMs, curlMs;
        for (int round = 0; round < kRounds; ++round) {
            double mine = 0, theirs = 0;
            for (int turn = 0; turn < 2; ++turn) {
                const bool curlTurn = (turn + round) % 2 == 1; // the order alternates from round to round
                clearUploads();
                const double ms = curlTurn ? runTimed("/usr/bin/curl", curlArgs) : runTimed(once, onceArgs);
                if (ms < 0) {
                    std::fprintf(stderr, "bench_ftp: the %s run of %s, round %d, failed\n",
                                 curlTurn ? "curl" : "library", c.title, round + 1);
                    return 1;
                }
                (curlTurn ? theirs : mine) = ms;
            }
            libraryMs.push_back(mine);
            curlMs.push_back(theirs);
            ratios.push_back(theirs / mine);
        }
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        rows.push_back({c.title, median(ratios), *low, *high, median(libraryMs), median(curlMs)});
        std::printf("  %-24s library %7.0f ms, curl %7.0f ms, ratio median %.2f (%.2f to %.2f)\n", c.title,
                    rows.back().libraryMs, rows.back().curlMs, rows.back().median, low[0], high[0]);
        std::fflush(stdout);
    }
    std::printf("\n%-24s %14s %14s %10s %16s\n", "work", "library MB/s", "curl MB/s", "ratio", "range");
    for (const Row& row : rows) {
        const double bytes =
            QString(row.title).contains("x 400") ? double(kSmallCount) * kSmallSize : kLargeSize;
        std::printf("%-24s %14.1f %14.1f %10.2f %7.2f to %5.2f\n", row.title, bytes / 1e3 / row.libraryMs,
                    bytes / 1e3 / row.curlMs, row.median, row.low, row.high);
    }
    std::printf("load before: %s, after: %s\n", qPrintable(loadBefore), qPrintable(machineLoad()));
    return 0;
}
