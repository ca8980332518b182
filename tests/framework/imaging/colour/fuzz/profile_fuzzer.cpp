// libFuzzer target: any bytes, read as a JPEG's header, as a PNG's chunks and as a colour
// profile, must end in one of the readers' outcomes: no crash, no read outside the bytes,
// no allocation beyond the bound of a profile; a profile taken as sound renders pictures or
// nothing (from 8-bit or 16-bit samples), and written into a JPEG it is read back as it was.
#include "framework/imaging/colour/ColourProfile.h"
#include "framework/imaging/colour/ColourRendering.h"
#include "framework/imaging/jpeg/JPEGReader.h"
#include "framework/imaging/png/PNGReader.h"

#include <QBuffer>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray profileOfJpeg(const QByteArray& jpeg) {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    return fw::ReadJPEGHeader(buffer).profile;
}

// A JPEG of 8 x 8 pixels, as Qt writes one.
const QByteArray& smallJpeg() {
    static const QByteArray jpeg = [] {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return bytes;
    }();
    return jpeg;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)profileOfJpeg(bytes).size();
    {
        QBuffer png;
        png.setData(bytes);
        png.open(QIODevice::ReadOnly);
        (void)fw::ReadPNGHeader(png).profile.size();
    }
    const QByteArray profile = fw::SoundProfile(bytes);
    if (profile.isEmpty()) return 0;
    // What a picture writes of its profile is read back whole.
    if (profileOfJpeg(fw::WithJPEGProfile(smallJpeg(), profile)) != profile) std::abort();
    QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgba(40, 80, 120, 200));
    (void)fw::RenderedInSRGB(picture, profile).isNull();
    (void)fw::RenderedIn(picture, profile).isNull();
    (void)fw::RenderedBeforeReducing(profile);
    if (const auto sixteen = fw::SixteenBitRendering::Of(profile)) {
        const quint16 row[8] = {0, 257, 65535, 65535, 1234, 40000, 7, 65535};
        QRgb out[2] = {};
        sixteen->Render(row, out, 2);
    }
    if (const auto inks = fw::CMYKRendering::Of(profile, data[0] & 1)) {
        const uchar row[8] = {0, 64, 128, 255, 12, 34, 56, 78};
        QRgb out[2];
        inks->Render(row, out, 2);
    }
    return 0;
}
