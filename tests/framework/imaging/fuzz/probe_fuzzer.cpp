// libFuzzer target: any bytes as a photo file, probed as the program probes a photo it adds
// (Picture::ProbeFile: its format told by its first bytes, its header read by that format's
// reader, the image library's decoders installed as at the program's start), then costed at
// every size the program's roads ask of it: the grid's thumbnail, the preview and the web
// photo by each size rule, framed and turned, the batch's work and its marked copy. No size
// derived from a header overflows (the sanitizers abort on that), no cost is below zero, and a
// header that is read tells a size. What the readers say goes nowhere.
#include "framework/imaging/Picture.h"
#include "plugins/GMPictureReader.h"
#include "preparation/CostsAtEverySize.h"

#include "FuzzedBytes.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <unistd.h>

namespace {

QString& folder() {
    static QString path;
    return path;
}

// The file each input is written to, in a folder of this process's own, removed as it ends.
const QString& inputPath() {
    static const QString path = [] {
        quietReaders();
        InstallPictureDecoders();
        folder() = QDir::tempPath() + QString("/probe_fuzzer-%1").arg(::getpid());
        QDir().mkpath(folder());
        std::atexit([] { QDir(folder()).removeRecursively(); });
        return folder() + "/input";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QFile input(inputPath());
    if (!input.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        input.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
    input.close();
    const fw::Picture::Probe probe = fw::Picture::ProbeFile(fw::FolderItem(inputPath().toStdString()));
    if ((probe.format == fw::PictureFormat::None) != probe.size.isEmpty()) std::abort();
    for (const qint64 cost : costsAtEverySize(probe))
        if (cost < 0) std::abort();
    return 0;
}
