#include "framework/imaging/TIFFDirectory.h"

#include "framework/imaging/TIFFJPEGStreams.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <tiffio.h>

namespace fw {

namespace {

// libtiff's file, the device: read and seek only, never mapped.
QIODevice& deviceOf(thandle_t handle) {
    return *static_cast<QIODevice*>(handle);
}
tmsize_t readProc(thandle_t handle, void* data, tmsize_t size) {
    return tmsize_t(deviceOf(handle).read(static_cast<char*>(data), qint64(size)));
}
tmsize_t writeProc(thandle_t, void*, tmsize_t) {
    return -1;
}
toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    QIODevice& device = deviceOf(handle);
    qint64 to = qint64(offset);
    if (whence == SEEK_CUR) to += device.pos();
    if (whence == SEEK_END) to += device.size();
    // An offset beyond what a file may hold is no place in it.
    if (offset > toff_t(LLONG_MAX / 2) || to < 0 || !device.seek(to)) return toff_t(-1);
    return toff_t(to);
}
int closeProc(thandle_t) {
    return 0;
}
toff_t sizeProc(thandle_t handle) {
    return toff_t(deviceOf(handle).size());
}
int mapProc(thandle_t, void**, toff_t*) {
    return 0;
}
void unmapProc(thandle_t, void*, toff_t) {}

// What libtiff says of a hostile file is no news for the user: its verdict is the handle's.
// An error it reports, even one it reads on after (a tag's value out of its range), is
// noted: the image library refuses a file of which libtiff reported one.
int errorNoted(TIFF*, void* noted, const char*, const char*, va_list) {
    *static_cast<bool*>(noted) = true;
    return 1; // handled: the process's handlers (the image library's) are not called
}
int silenced(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct Closer {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

int fieldOr(TIFF* tif, ttag_t tag, int otherwise) {
    uint16_t value = 0;
    return TIFFGetField(tif, tag, &value) == 1 ? int(value) : otherwise;
}

} // namespace

std::optional<TIFFDirectory> ReadTIFFDirectory(QIODevice& device) {
    if (!device.seek(0)) return std::nullopt;
    const std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                               TIFFOpenOptionsFree);
    if (!options) return std::nullopt;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTIFFAllocation);
    bool error = false;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), errorNoted, &error);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), silenced, nullptr);
    // Read only, never mapped, each strip's place read as it is asked for: a directory may
    // name millions of strips, of which only those charged are read.
    const std::unique_ptr<TIFF, Closer> tif(TIFFClientOpenExt("photo", "rmO", &device, readProc, writeProc,
                                                              seekProc, closeProc, sizeProc, mapProc,
                                                              unmapProc, options.get()));
    if (!tif || error) return std::nullopt;
    uint32_t width = 0, height = 0;
    if (TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height) != 1 || width < 1 || height < 1 ||
        width > INT_MAX || height > INT_MAX)
        return std::nullopt;
    TIFFDirectory directory;
    directory.size = QSize(int(width), int(height));
    directory.orientation = fieldOr(tif.get(), TIFFTAG_ORIENTATION, 1);
    directory.compression = fieldOr(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    directory.photometric = fieldOr(tif.get(), TIFFTAG_PHOTOMETRIC, 0);
    directory.bitsPerSample = fieldOr(tif.get(), TIFFTAG_BITSPERSAMPLE, 1);
    directory.samplesPerPixel = fieldOr(tif.get(), TIFFTAG_SAMPLESPERPIXEL, 1);
    directory.sampleFormat = fieldOr(tif.get(), TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    directory.predictor = fieldOr(tif.get(), TIFFTAG_PREDICTOR, PREDICTOR_NONE);
    if (directory.compression == COMPRESSION_JPEG) {
        TIFFJPEGLayout layout;
        uint32_t tablesBytes = 0;
        void* tables = nullptr;
        if (TIFFGetField(tif.get(), TIFFTAG_JPEGTABLES, &tablesBytes, &tables) == 1 && tables)
            layout.tables = QByteArray(static_cast<const char*>(tables), qsizetype(tablesBytes));
        layout.streams =
            TIFFIsTiled(tif.get()) ? TIFFNumberOfTiles(tif.get()) : TIFFNumberOfStrips(tif.get());
        layout.place = [&tif](quint32 stream) -> std::optional<TIFFStreamPlace> {
            int offsetError = 0, countError = 0;
            const uint64_t offset = TIFFGetStrileOffsetWithErr(tif.get(), stream, &offsetError);
            const uint64_t count = TIFFGetStrileByteCountWithErr(tif.get(), stream, &countError);
            if (offsetError || countError) return std::nullopt;
            return TIFFStreamPlace{offset, count};
        };
        ChargeTIFFJPEGStreams(device, layout, directory.jpeg);
        if (error) return std::nullopt;
    }
    return directory;
}

} // namespace fw
