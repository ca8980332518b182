#include "plugins/GMPictureReader.h"

#include "framework/base/Picture.h"
#include "plugins/GMImageMBS.h"

#include <utility>

QByteArray GMFormatOfExtension(const QString& extension) {
    static const std::pair<const char*, const char*> formats[] = {
        {"pict", "PICT"}, {"pct", "PICT"}, {"pic", "PICT"}, {"tif", "TIFF"}, {"tiff", "TIFF"},
        {"bmp", "BMP"},   {"gif", "GIF"},  {"giff", "GIF"}, {"png", "PNG"},  {"jpg", "JPEG"},
        {"jpeg", "JPEG"}, {"jpe", "JPEG"}, {"jfif", "JPEG"}};
    for (const auto& [ext, format] : formats)
        if (extension == QLatin1String(ext)) return format;
    return {};
}

QImage GMDecodePicture(const QByteArray& bytes, const QString& extension) {
    const QByteArray format = GMFormatOfExtension(extension);
    if (format.isEmpty()) return {};
    GMImageMBS image;
    if (!image.readBlob(bytes, format.constData())) return {};
    image.autoOrient();
    // Handed over as plain RGB: a photo is sent as JPEG, without transparency, and a PICT
    // pixel's fourth byte, which QuickDraw leaves unused, must not be read as alpha.
    QImage decoded;
    decoded.loadFromData(image.writeBlob("PPM"), "PPM");
    return decoded;
}

void InstallGMPictureReader() {
    fw::Picture::SetExtraDecoder(GMDecodePicture);
}
