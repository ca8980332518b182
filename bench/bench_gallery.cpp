// Uploading one 5 MB photo (high-resolution copy, web photo and thumbnail) to the gallery
// peer through the web-service client, beside curl posting the same requests: login,
// exist, every chunk, add, logout, one curl process with all of them on its command line.
// Every run is a fresh process; the two alternate over the rounds, and the peer forgets the
// photo before each run. The client's time runs from its login to the end of its logout
// (what a user of the running program waits; the program reads, sums and encodes the files
// in it, where curl is given its chunks ready); curl's is its whole process. Prints the
// median and the range of the ratio client / curl, and the same for the client's whole
// process, which adds the start of a Qt program.
#include "TimedProcess.h"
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
    std::vector<double> uploadMs, processMs, curlMs, ratios, processRatios;
    for (int round = 0; round < kRounds; ++round) {
        double upload = 0, process = 0, curl = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool curlTurn = (turn + round) % 2 == 1; // the order alternates from round to round
            peer->forget();
            QByteArray printed;
            const double ms = curlTurn ? runTimed("curl", curlArgs) : runTimed(client, clientArgs, &printed);
            if (ms < 0 || !arrived()) {
                std::fprintf(stderr, "bench_gallery: the %s run of round %d failed\n",
                             curlTurn ? "curl" : "client", round + 1);
                return 1;
            }
            (curlTurn ? curl : process) = ms;
            if (!curlTurn) upload = printed.trimmed().toDouble();
        }
        uploadMs.push_back(upload);
        processMs.push_back(process);
        curlMs.push_back(curl);
        ratios.push_back(upload / curl);
        processRatios.push_back(process / curl);
        std::printf("round %d: client %.0f ms (process %.0f ms), curl %.0f ms, ratio %.3f\n", round + 1,
                    upload, process, curl, ratios.back());
    }
    auto range = [](const std::vector<double>& v) {
        return std::pair{*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end())};
    };
    std::printf("gallery upload of a 5 MB photo, %d rounds, each run a fresh process:\n", kRounds);
    std::printf("  client median %.0f ms (process %.0f ms), curl median %.0f ms\n", median(uploadMs),
                median(processMs), median(curlMs));
    std::printf("  ratio client / curl: median %.3f, range %.3f to %.3f\n", median(ratios),
                range(ratios).first, range(ratios).second);
    std::printf("  ratio client process / curl: median %.3f, range %.3f to %.3f\n", median(processRatios),
                range(processRatios).first, range(processRatios).second);
    return 0;
}
