// The metadata reader on a folder of a few hundred exiftool-tagged photos of realistic
// sizes, and on one photo of 100 KB against the same photo's tags on 10 MB: the reader
// reads only the segments before the image data, so the cost per file must not grow
// with the image. Reports the time and the bytes read (the kernel's count) per file.
#include "JpegFixtures.h"
#include "metadata/IPTCpicture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Bytes this process has read from files so far.
qint64 bytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return 0;
}

// A photo-like JPEG (noise compresses like a detailed photo) of about `bytes` bytes.
QByteArray photoOfAbout(qint64 bytes) {
    const int side = int(std::sqrt(double(bytes) / 0.97)); // about a byte a pixel at quality 92
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92);
    return buffer.data();
}

const QStringList kTags = {
    "-Make=Vemarix",
    "-Model=Model 7",
    "-ModifyDate=2024:05:06 07:08:09",
    "-DateTimeOriginal=2024:05:06 07:08:09",
    "-Orientation#=6",
    "-XResolution=300",
    "-YResolution=300",
    "-ResolutionUnit#=2",
    "-Software=Camera firmware 1.2",
    "-Artist=Someone",
    "-Copyright=(c) Someone",
    "-ExposureTime=1/60",
    "-FNumber=2.8",
    "-FocalLength=53",
    "-ExposureCompensation=-2",
    "-ShutterSpeedValue=1/64",
    "-ApertureValue=4",
    "-MaxApertureValue=2.8",
    "-ISO=100",
    "-MeteringMode#=5",
    "-EXIF:Flash#=16",
    "-ExposureProgram#=3",
    "-ColorSpace#=1",
    "-LightSource#=17",
    "-UserComment=holiday",
    "-InteropIndex=R98",
    "-IPTC:Keywords=sea",
    "-IPTC:Keywords=summer",
    "-IPTC:City=Lyon",
    "-IPTC:Country-PrimaryLocationName=France",
    "-IPTC:Caption-Abstract=At the harbour",
    "-XMP-dc:Title=Harbour",
};

bool writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// Writes `content`, tags it like a camera would (with a thumbnail), returns its path.
QString taggedPhoto(const QDir& dir, const QString& name, const QByteArray& content, bool intel) {
    const QString path = dir.filePath(name);
    const QString thumbnail = dir.filePath("thumbnail.jpg");
    if (!QFile::exists(thumbnail) && !writeFile(thumbnail, fixtures::plainJpeg(160, 120))) return {};
    if (!writeFile(path, content)) return {};
    QStringList tags = kTags;
    tags << QString("-ExifByteOrder=%1").arg(intel ? "II" : "MM") << "-ThumbnailImage<=" + thumbnail;
    tags << QString("-ExifImageWidth=%1").arg(4000) << QString("-ExifImageHeight=%1").arg(3000);
    return fixtures::exiftoolWrite(path, tags) ? path : QString();
}

struct Photos {
    QTemporaryDir dir;
    QStringList folder;   // a few hundred photos
    QString small, large; // the same tags on 100 KB and on 10 MB
    qint64 folderBytes = 0;

    Photos() {
        const QDir d(dir.path());
        QStringList templates;
        const qint64 sizes[] = {300'000, 1'000'000, 2'500'000, 5'000'000};
        for (int i = 0; i < 8; ++i)
            templates << taggedPhoto(d, QString("template%1.jpg").arg(i), photoOfAbout(sizes[i % 4]), i % 2);
        for (int i = 0; i < 240; ++i) {
            const QString path = d.filePath(QString("IMG_%1.jpg").arg(i, 4, 10, QChar('0')));
            QFile::copy(templates[i % templates.size()], path);
            folder << path;
            folderBytes += QFileInfo(path).size();
        }
        small = taggedPhoto(d, "small.jpg", photoOfAbout(100'000), true);
        large = taggedPhoto(d, "large.jpg", photoOfAbout(10'000'000), true);
    }
};

Photos& photos() {
    static Photos p;
    return p;
}

void readAll(benchmark::State& state, const QStringList& files, qint64 bytesPerPass) {
    QList<fw::FolderItemPtr> items;
    for (const QString& f : files)
        items << fw::FolderItem::FromPath(f);
    qint64 entries = 0;
    const qint64 before = bytesRead();
    for (auto _ : state) {
        for (const auto& item : items) {
            IPTCpicture reader;
            reader.ProcessHeader(item);
            entries += reader.imgEXIF ? reader.imgEXIF->Count() : 0;
        }
    }
    const double files_ = double(state.iterations()) * items.size();
    state.counters["time_per_file"] = benchmark::Counter(
        double(items.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes_read_per_file"] = double(bytesRead() - before) / files_;
    state.counters["file_bytes_per_file"] = double(bytesPerPass) / items.size();
    state.counters["entries_per_file"] = double(entries) / files_;
}

void BM_ReadFolderOfPhotos(benchmark::State& state) {
    readAll(state, photos().folder, photos().folderBytes);
}
BENCHMARK(BM_ReadFolderOfPhotos)->Unit(benchmark::kMillisecond);

void BM_ReadOnePhoto(benchmark::State& state) {
    const QString path = state.range(0) == 0 ? photos().small : photos().large;
    state.SetLabel(state.range(0) == 0 ? "100 KB photo" : "10 MB photo");
    readAll(state, {path}, QFileInfo(path).size());
}
BENCHMARK(BM_ReadOnePhoto)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    photos(); // made before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
