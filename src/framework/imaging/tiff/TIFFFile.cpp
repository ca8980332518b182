#include "framework/imaging/tiff/TIFFFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <tiffio.h>

namespace fw {

namespace {

// libtiff's file, the device.
QIODevice& tiffDeviceOf(thandle_t handle) {
    return *static_cast<QIODevice*>(handle);
}
// A read that fails reads nothing: libtiff takes a negative count for bytes it read (and
// clears beyond its buffer after them).
tmsize_t tiffRead(thandle_t handle, void* data, tmsize_t size) {
    return tmsize_t(std::max<qint64>(tiffDeviceOf(handle).read(static_cast<char*>(data), qint64(size)), 0));
}
tmsize_t tiffWrite(thandle_t, void*, tmsize_t) {
    return -1;
}
toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
    QIODevice& device = tiffDeviceOf(handle);
    qint64 to = qint64(offset);
    if (whence == SEEK_CUR) to += device.pos();
    if (whence == SEEK_END) to += device.size();
    // An offset beyond what a file may hold is no place in it.
    if (offset > toff_t(LLONG_MAX / 2) || to < 0 || !device.seek(to)) return toff_t(-1);
    return toff_t(to);
}
int tiffClose(thandle_t) {
    return 0;
}
toff_t tiffSize(thandle_t handle) {
    return toff_t(tiffDeviceOf(handle).size());
}
int tiffMap(thandle_t, void**, toff_t*) {
    return 0;
}
void tiffUnmap(thandle_t, void*, toff_t) {}

// What libtiff says of a hostile file is no news for the user: its verdict is the file's.
int tiffErrorNoted(TIFF*, void* noted, const char*, const char*, va_list) {
    *static_cast<bool*>(noted) = true;
    return 1; // handled: the process's handlers (the image library's) are not called
}
int tiffSilenced(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

} // namespace

TIFFFile::TIFFFile(QIODevice& device, qint64 maxAllocation) {
    if (!device.seek(0)) return;
    const std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                               TIFFOpenOptionsFree);
    if (!options) return;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(maxAllocation));
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), tiffErrorNoted, &error_);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), tiffSilenced, nullptr);
    // Read only, never mapped, each strip's place read as it is asked for.
    tif_ = TIFFClientOpenExt("photo", "rmO", &device, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize,
                             tiffMap, tiffUnmap, options.get());
}

TIFFFile::~TIFFFile() {
    if (tif_) TIFFClose(tif_);
}

} // namespace fw
