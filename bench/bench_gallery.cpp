// Uploading one 5 MB photo (high-resolution copy, web photo and thumbnail) to the gallery
// peer through the web-service client, beside curl posting the same requests: login,
// exist, every chunk, add, logout, one curl process with all of them on its command line.
// Every run is a fresh process; the two alternate over the rounds, and the peer forgets the
// photo before each run. Prints the median and the range of the ratio client / curl.
#include "peers/GalleryPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRounds = 5;
constexpr qint64 kHighBytes = 5 * 1000 * 1000, kWebBytes = 300 * 1000, kThumbBytes = 12 * 1000;
constexpr qint64 kChunkBytes = 150000; // 200000 Base64 characters

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// curl's arguments for the requests the client makes for this photo, one --next apart.
QStringList curlArguments(const QString& url, const QString& folder,
                          const QList<std::pair<QString, QByteArray>>& files, const QByteArray& high) {
    const QString sum = md5Hex(high);
    QList<QStringList> requests;
    requests << QStringList{"method=pwg.session.login", "username=admin", "password=secret"};
    requests << QStringList{"method=pwg.images.exist", "md5sum_list=" + sum};
    QStringList sums;
    for (const auto& [type, bytes] : files) {
        for (qint64 at = 0, position = 1; at < bytes.size(); at += kChunkBytes, ++position) {
            const QString chunk = QString("%1/%2-%3.b64").arg(folder, type).arg(position);
            writeFile(chunk, bytes.mid(at, kChunkBytes).toBase64());
            requests << QStringList{"method=pwg.images.addChunk", "data=<" + chunk, "original_sum=" + sum,
                                    "type=" + type, "position=" + QString::number(position)};
        }
        sums << md5Hex(bytes);
    }
    requests << QStringList{
        "method=pwg.images.add", "original_sum=" + sum, "file_sum=" + sums[0], "thumbnail_sum=" + sums[1],
        "high_sum=" + sum,       "categories=1",        "name=Photo",          "original_filename=photo.jpg"};
    requests << QStringList{"method=pwg.session.logout"};
    QStringList args;
    for (const QStringList& fields : requests) {
        if (!args.isEmpty()) args << "--next";
        args << "-s"
             << "-o"
             << "/dev/null"
             << "-b"
             << "";
        for (const QString& f : fields)
            args << "-F" << f;
        args << url;
    }
    return args;
}

// Milliseconds the program took, or -1 when it failed.
double run(const QString& program, const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString folder = temp.path();
    const QByteArray high = patternBytes(kHighBytes, 1), web = patternBytes(kWebBytes, 2),
                     thumb = patternBytes(kThumbBytes, 3);
    const QString highPath = folder + "/ORG_photo.jpg", webPath = folder + "/photo.jpg",
                  thumbPath = folder + "/TN-photo.jpg";
    if (!writeFile(highPath, high) || !writeFile(webPath, web) || !writeFile(thumbPath, thumb)) return 1;

    auto peer = GalleryPeer::Start();
    if (!peer) {
        std::fprintf(stderr, "bench_gallery: the gallery peer did not start\n");
        return 1;
    }
    peer->addCategory("Bench");
    const QString url = peer->url() + "/ws.php?format=json";
    const QStringList curlArgs =
        curlArguments(url, folder, {{"file", web}, {"thumb", thumb}, {"high", high}}, high);
    const QString client = QCoreApplication::applicationDirPath() + "/gallery_upload_once";
    const QStringList clientArgs{peer->url(), highPath, webPath, thumbPath};
    qputenv("QT_QPA_PLATFORM", "offscreen");

    // The photo arrived whole: the gallery kept the high-resolution copy's bytes.
    auto arrived = [&] {
        const QJsonArray images = peer->images();
        return images.size() == 1 && images[0].toObject()["kept_md5"].toString() == md5Hex(high);
    };
    std::vector<double> clientMs, curlMs, ratios;
    for (int round = 0; round < kRounds; ++round) {
        double times[2] = {0, 0};
        for (int turn = 0; turn < 2; ++turn) {
            const bool curlTurn = (turn + round) % 2 == 1; // the order alternates from round to round
            peer->forget();
            const double ms = curlTurn ? run("curl", curlArgs) : run(client, clientArgs);
            if (ms < 0 || !arrived()) {
                std::fprintf(stderr, "bench_gallery: the %s run of round %d failed\n",
                             curlTurn ? "curl" : "client", round + 1);
                return 1;
            }
            times[curlTurn ? 1 : 0] = ms;
        }
        clientMs.push_back(times[0]);
        curlMs.push_back(times[1]);
        ratios.push_back(times[0] / times[1]);
        std::printf("round %d: client %.0f ms, curl %.0f ms, ratio %.3f\n", round + 1, times[0], times[1],
                    ratios.back());
    }
    std::printf("gallery upload of a 5 MB photo, %d rounds, each run a fresh process:\n", kRounds);
    std::printf("  client median %.0f ms, curl median %.0f ms\n", median(clientMs), median(curlMs));
    std::printf("  ratio client / curl: median %.3f, range %.3f to %.3f\n", median(ratios),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}
