#include "plugins/GMPictureReader.h"

#include "framework/base/Picture.h"
#include "plugins/GMImageMBS.h"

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
    // QuickDraw leaves a pixel's fourth byte unused: it is no alpha, whatever it holds.
    if (format == "PICT") image.setMatte(false);
    image.autoOrient();
    const GMGeometryMBS size = image.size();
    const fw::PicturePtr picture = image.CopyPicture(0, 0, int(size.width()), int(size.height()));
    return picture ? picture->image() : QImage();
}

void InstallGMPictureReader() {
    fw::Picture::SetExtraDecoder(GMDecodePicture);
}
