#pragma once
// libjpeg's own command-line coder, recoder and decoder (cjpeg, jpegtran, djpeg) run on files
// of a folder: the files every setting of the coder writes, and the pixels the library gives
// for them.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <functional>

// A photo's worth of detail in every colour: smooth gradients under a fine grain, so that
// each component's sampling shows in the decoded pixels.
inline QImage grainyPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(2000);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.bounded(41)) - 20;
            line[x] = qRgb(std::clamp(x * 255 / width + grain, 0, 255),
                           std::clamp(y * 255 / height - grain, 0, 255),
                           std::clamp((x + y) * 255 / (width + height) + grain, 0, 255));
        }
    }
    return image;
}

// The picture as the coder reads it: binary PPM.
inline QByteArray ppmOf(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray ppm = QString("P6\n%1 %2\n255\n").arg(rgb.width()).arg(rgb.height()).toLatin1();
    for (int y = 0; y < rgb.height(); ++y)
        ppm.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    return ppm;
}

// A grey picture of `size` as the coder reads it (binary PGM), each pixel `level(x, y)`.
inline QByteArray pgmOf(const QSize& size, const std::function<int(int x, int y)>& level) {
    QByteArray pgm = QString("P5\n%1 %2\n255\n").arg(size.width()).arg(size.height()).toLatin1();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            pgm.append(char(std::clamp(level(x, y), 0, 255)));
    return pgm;
}

// A checkerboard of blocks of 8 x 8 pixels, black and mid grey, of `size`: flat blocks an
// arithmetic coder codes in a few bytes, leaving out the zeros the decoder makes of them.
inline QByteArray checkerboardPgm(const QSize& size) {
    return pgmOf(size, [](int x, int y) { return (x / 8 + y / 8) % 2 ? 128 : 0; });
}

// The picture of a binary PPM or PGM file as djpeg writes them (Qt's reader takes no side
// beyond 32767); null when it is not one.
inline QImage readPnm(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    QList<QByteArray> fields;
    int at = 0;
    while (fields.size() < 4 && at < bytes.size()) {
        while (at < bytes.size() && std::isspace(uchar(bytes[at])))
            ++at;
        const int start = at;
        while (at < bytes.size() && !std::isspace(uchar(bytes[at])))
            ++at;
        fields << bytes.mid(start, at - start);
    }
    ++at; // the one blank before the samples
    const bool grey = !fields.isEmpty() && fields[0] == "P5";
    if (fields.size() < 4 || (!grey && fields[0] != "P6") || fields[3] != "255") return {};
    QImage image(fields[1].toInt(), fields[2].toInt(),
                 grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    const int lineBytes = image.width() * (grey ? 1 : 3);
    if (image.isNull() || bytes.size() - at < qint64(lineBytes) * image.height()) return {};
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), bytes.constData() + at + qint64(y) * lineBytes, size_t(lineBytes));
    return image;
}

// Runs each command line in turn through one shell, which starts the programs: a single
// process started from the test for many small files. Its script is written into
// `folder`. False at the first that fails.
inline bool runEach(const QString& folder, const QList<QStringList>& commandLines) {
    QFile script(folder + "/commands.sh");
    if (!script.open(QIODevice::WriteOnly)) return false;
    script.write("set -e\n");
    for (const QStringList& line : commandLines) {
        for (const QString& word : line)
            script.write("'" + QString(word).replace("'", "'\\''").toUtf8() + "' ");
        script.write("\n");
    }
    script.close();
    return QProcess::execute("sh", {script.fileName()}) == 0;
}

// cjpeg writing `jpeg` from `ppm` with `arguments` (-sample, -progressive, -grayscale...).
inline QStringList cjpegLine(const QString& ppm, const QStringList& arguments, const QString& jpeg) {
    return QStringList{"cjpeg"} + arguments + QStringList{"-outfile", jpeg, ppm};
}

// djpeg writing the pixels of `jpeg` into `pnm`, reduced by `scale` ("1/2", "1/8") or whole.
inline QStringList djpegLine(const QString& jpeg, const QString& pnm, const QString& scale = {}) {
    QStringList line{"djpeg", "-pnm"};
    if (!scale.isEmpty()) line << "-scale" << scale;
    return line + QStringList{"-outfile", pnm, jpeg};
}

// A grainy photo as GraphicsMagick draws one into `ppm`: a plasma fractal of a quarter of
// `size`'s sides, Gaussian noise over it, enlarged to `size`.
inline QStringList plasmaPhotoLine(const QSize& size, const QString& ppm) {
    return {"gm",
            "convert",
            "-size",
            QString("%1x%2").arg(size.width() / 4).arg(size.height() / 4),
            "plasma:fractal",
            "+noise",
            "Gaussian",
            "-resize",
            QString("%1x%2!").arg(size.width()).arg(size.height()),
            ppm};
}

// Photos coded by arithmetic as photos of 24 and 12 megapixels are: grainy photos (as
// plasmaPhotoLine draws them) coded by cjpeg at quality 92, 4:2:0 or 4:4:4, then recoded by
// jpegtran: the command lines that make them into `folder`, each named as it is, with
// ".jpg".
inline const char* const kArithmeticPhotos[] = {"4000x3000 4:2:0 progressive", "4000x3000 4:4:4 progressive",
                                                "6000x4000 4:2:0 progressive", "6000x4000 4:4:4"};
inline QList<QStringList> arithmeticPhotoLines(const QString& folder) {
    QList<QStringList> lines;
    for (const QSize size : {QSize(6000, 4000), QSize(4000, 3000)}) {
        const QString side = QString::number(size.width()), ppm = folder + "/" + side + ".ppm";
        lines << plasmaPhotoLine(size, ppm);
        for (const QString sampling : {"2x2", "1x1"})
            lines << cjpegLine(ppm, {"-quality", "92", "-sample", sampling},
                               folder + "/" + side + "-" + sampling);
    }
    for (const QString name : kArithmeticPhotos) {
        QStringList line{"jpegtran", "-arithmetic"};
        if (name.contains("progressive")) line << "-progressive";
        lines << line + QStringList{"-outfile", folder + "/" + name + ".jpg",
                                    folder + "/" + name.section('x', 0, 0) + "-" +
                                        (name.contains("4:2:0") ? "2x2" : "1x1")};
    }
    return lines;
}

// djpeg's pixels of `jpeg`, whole or at 1/`divisor`, however it warns (written beside it).
inline QImage djpegPixels(const QString& jpeg, int divisor) {
    const QString pnm = jpeg + QString(".%1.pnm").arg(divisor);
    const QStringList line = djpegLine(jpeg, pnm, divisor == 1 ? QString() : QString("1/%1").arg(divisor));
    QProcess::execute(line.first(), line.mid(1));
    return readPnm(pnm);
}

// Whether two pictures have the same red, green and blue values in every pixel.
inline bool sameRgb(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return false;
    const QImage p = a.convertToFormat(QImage::Format_RGB888), q = b.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < p.height(); ++y)
        if (std::memcmp(p.constScanLine(y), q.constScanLine(y), size_t(p.width()) * 3) != 0) return false;
    return true;
}
