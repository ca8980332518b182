// libFuzzer target: any bytes read as a TIFF's first directory, as the program reads it before
// anything is decoded: libtiff on the bytes, the strips walked, JPEG streams charged. Read
// twice, it is the same directory; what its reading is charged (its work, what it holds)
// never overflows (the sanitizers abort on that) and is never below zero. What libtiff and the
// JPEG reader say of damaged files goes nowhere.
#include "framework/imaging/tiff/TIFFDirectory.h"
#include "framework/imaging/tiff/TIFFReader.h"

#include "fuzz/FuzzedBytes.h"

#include <cstdlib>

namespace {

std::optional<fw::TIFFDirectory> directoryOf(QBuffer& device) {
    if (!device.seek(0)) std::abort();
    return fw::ReadTIFFDirectory(device);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QBuffer device;
    openFuzzedBytes(device, data, size);
    const std::optional<fw::TIFFDirectory> directory = directoryOf(device);
    const std::optional<fw::TIFFDirectory> again = directoryOf(device);
    if (bool(directory) != bool(again)) std::abort();
    if (!directory) return 0;
    if (static_cast<const fw::TIFFForm&>(*directory) != static_cast<const fw::TIFFForm&>(*again) ||
        directory->strips != again->strips || directory->jpeg.Work() != again->jpeg.Work())
        std::abort();
    if (directory->size.isEmpty() || fw::TIFFPixelsWork(*directory, qint64(size)) < 0 ||
        fw::TIFFReadingBytes(*directory) < 0 || directory->strips.codedBytes < 0 || directory->strips.decodedBytes < 0)
        std::abort();
    return 0;
}
