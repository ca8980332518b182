#include "plugins/GMPictureReader.h"

#include "framework/base/Picture.h"
#include "plugins/GMImageMBS.h"

QImage GMDecodePicture(const QByteArray& bytes, fw::PictureFormat format) {
    if (fw::PictureFormatOf(bytes.left(fw::kPictureSignatureBytes)) != format) return {};
    QByteArray given = bytes;
    const char* name = nullptr;
    if (format == fw::PictureFormat::TIFF) {
        name = "TIFF";
    } else if (format == fw::PictureFormat::PICT) {
        name = "PICT";
        // The first 512 bytes are the creator's own and unread: blanked, they cannot pass
        // for the signature of another format.
        given.replace(0, 512, QByteArray(512, '\0'));
    } else {
        return {};
    }
    GMImageMBS image;
    if (!image.readBlob(given, name)) return {};
    given = QByteArray(); // the library's copy is not needed any more either
    image.autoOrient();
    return image.OpaquePixels();
}

void InstallPictureDecoders() {
    for (const fw::PictureFormat format : {fw::PictureFormat::TIFF, fw::PictureFormat::PICT})
        fw::Picture::SetDecoder(format,
                                {[format](const QByteArray& bytes) { return GMDecodePicture(bytes, format); },
                                 GMImageMBS::kBytesPerPixel});
}
