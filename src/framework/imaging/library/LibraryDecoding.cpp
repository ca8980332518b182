#include "framework/imaging/library/LibraryDecoding.h"

#include "framework/base/WorkQueue.h"
#include "framework/imaging/Picture.h"
#include "framework/imaging/PictureSource.h"
#include "framework/imaging/bound/SaturatingArithmetic.h"

#include <algorithm>
#include <array>

namespace fw {

namespace {

std::array<LibraryDecoder, 8>& decoders() {
    static std::array<LibraryDecoder, 8> table;
    return table;
}

} // namespace

void SetLibraryDecoder(PictureFormat format, LibraryDecoder decoder) {
    decoders()[size_t(format)] = std::move(decoder);
}

const LibraryDecoder* LibraryDecoderOf(PictureFormat format) {
    const LibraryDecoder& d = decoders()[size_t(format)];
    return d.decode ? &d : nullptr;
}

qint64 HeldByLibrary(const PictureProbe& probe) {
    const qint64 pixels = SaturatedProduct(probe.storedSize.width(), probe.storedSize.height());
    const LibraryDecoder* decoder = LibraryDecoderOf(probe.format);
    return SaturatedSum(SaturatedProduct(pixels, decoder ? decoder->bytesPerPixel : 8),
                        SaturatedSum(SaturatedProduct(3, probe.fileBytes), probe.embeddedLibraryBytes));
}

DecodedPicture DecodeByLibrary(PictureSource& source, const PictureProbe& probe, bool inSRGB,
                               const QSize& target) {
    // Charged for the bytes the header was read from.
    if (!LibraryDecoderOf(source.format) || source.file.size() != probe.fileBytes ||
        source.file.size() > Picture::MaxBytes || !source.file.seek(0))
        return {};
    try {
        // Read a piece at a time: a large file takes a while to come, and work dropped
        // meanwhile stops reading it (PhotoFile) instead of decoding it.
        constexpr qint64 kPiece = 1 << 20;
        QByteArray bytes(source.file.size(), Qt::Uninitialized);
        qint64 read = 0;
        while (read < bytes.size()) {
            const qint64 n = source.file.read(bytes.data() + read, std::min(kPiece, bytes.size() - read));
            if (n <= 0) break;
            read += n;
        }
        if (WorkQueue::Dropped()) return {};
        bytes.truncate(read);
        DecodedPicture decoded = LibraryDecoderOf(source.format)->decode(bytes, inSRGB, target);
        const QImage& image = decoded.image;
        // Charged for the size its header shows: a picture of another size is not the
        // one its header describes, and its decoding went beyond what it was allowed.
        if (!image.isNull() && image.size() != probe.size && image.size() != target) {
            qWarning("%s: decoded at %dx%d where its header shows %dx%d; refused",
                     qPrintable(source.file.fileName()), image.width(), image.height(), probe.size.width(),
                     probe.size.height());
            return {};
        }
        return decoded;
    } catch (...) {
        return {}; // a decoder that failed to keep its promise still refuses the file only
    }
}

} // namespace fw
