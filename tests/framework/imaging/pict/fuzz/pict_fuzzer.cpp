// libFuzzer target: any bytes read as a PICT after its creator's 512 bytes, its opcodes
// walked as the program walks them before the image library draws, its frame as its header
// tells it: no crash, no read outside the bytes, no hang; a walk that accepts the file
// charges no tile of pixels beyond its frame nor JPEG tiles drawn over more than it.
#include "framework/imaging/jpeg/JPEGReader.h"
#include "framework/imaging/pict/PICTOpcodes.h"

#include "fuzz/FuzzedBytes.h"

#include <QBuffer>
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <cstdlib>


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 10) return 0;
    // Its length, then its frame: top, left, bottom, right.
    const auto word = [&](std::size_t at) { return int(qFromBigEndian<qint16>(data + at)); };
    const QSize frame(word(8) - word(4), word(6) - word(2));
    if (frame.isEmpty()) return 0;
    QByteArray bytes(512, '\0');
    bytes.append(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer device;
    openFuzzedBytes(device, bytes.constData(), std::size_t(bytes.size()));
    const fw::PICTWalk walk = fw::WalkPICT(device, frame, fw::kMaxJPEGWork);
    if (walk.refused) return 0;
    const qint64 area = qint64(frame.width()) * frame.height();
    qint64 drawn = 0;
    for (const QSize& tile : walk.jpegTiles) {
        const QSize at = fw::PICTDrawnSize(tile, frame);
        drawn += qint64(at.width()) * at.height();
    }
    if (walk.canvasPixels < area || drawn > area) std::abort();
    return 0;
}
