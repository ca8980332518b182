#include "plugins/GMPictureReader.h"

#include "framework/base/WorkQueue.h"
#include "framework/imaging/Picture.h"
#include "framework/imaging/bound/DecodingCeiling.h"
#include "framework/imaging/colour/ColourProfile.h"
#include "framework/imaging/colour/ColourRendering.h"
#include "plugins/GMImageMBS.h"
#include "plugins/GMPictJPEGTiles.h"

#include <QBuffer>
#include <optional>

namespace {

// What the library's PICT reader holds for each pixel of its canvas (16 bits a sample and a
// colour map's index); what drawing its pictures of pixels and the copy handed over hold is
// charged apart (PICTLoader.cpp).
constexpr int kPictBytesPerPixel = 10;

// What an orientation tag (1 upright to 8, as TIFF and EXIF number them) asks to bring the
// picture upright; nothing for another value.
QImageIOHandler::Transformations turnOf(int orientation) {
    using T = QImageIOHandler;
    static constexpr T::Transformation kTurns[] = {
        T::TransformationNone,      T::TransformationNone,
        T::TransformationMirror,    T::TransformationRotate180,
        T::TransformationFlip,      T::TransformationFlipAndRotate90,
        T::TransformationRotate90,  T::TransformationMirrorAndRotate90,
        T::TransformationRotate270,
    };
    return orientation >= 1 && orientation <= 8 ? kTurns[orientation] : T::TransformationNone;
}

} // namespace

fw::Picture::Decoded GMDecodePicture(const QByteArray& bytes, fw::PictureFormat format, bool inSRGB,
                                     const QSize& size) {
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
    // The decoding was charged for the picture the header shows: the library must find
    // that picture in the bytes before it decodes a pixel of them.
    QBuffer buffer;
    buffer.setData(given);
    buffer.open(QIODevice::ReadOnly);
    const fw::StoredHeader header = fw::ReadStoredHeader(buffer, format);
    // Its JPEG strips or tiles were charged with its header: those of these bytes, which the
    // library decodes, are charged again.
    if (header.size.isEmpty() || header.jpegWork > fw::kMaxJPEGWork) {
        qWarning("image library: a %s whose header or JPEG strips are refused or ask too much; refused",
                 name);
        return {};
    }
    int orientation = 0;
    QImage pixels;
    QByteArray profile;
    {
        GMImageMBS image;
        std::optional<PictJPEGTiles> tiles; // the JPEG tiles a PICT draws, charged
        if (format == fw::PictureFormat::PICT) tiles.emplace(header.pictTiles);
        if (!image.pingBlob(given, name)) return {};
        const QSize found(int(image.size().width()), int(image.size().height()));
        orientation = image.orientation();
        if (found != header.size || (orientation >= 5) != header.turned) {
            qWarning("image library: a %s whose header shows %dx%d%s holds %dx%d%s; refused", name,
                     header.size.width(), header.size.height(), header.turned ? " on its side" : "",
                     found.width(), found.height(), orientation >= 5 ? " on its side" : "");
            return {};
        }
        // Work dropped meanwhile reads nothing more; the library's reading asks as it goes.
        const bool read = !fw::WorkQueue::Dropped() && image.readBlob(given, name);
        if (tiles && tiles->Refused()) {
            qWarning("image library: a %s drawing %s; refused", name, tiles->Refused());
            return {};
        }
        if (!read) {
            if (fw::DecodingCeiling::Passed())
                qWarning("image library: a %s whose decoding takes far more than it was charged; refused",
                         name);
            return {};
        }
        if (QSize(int(image.size().width()), int(image.size().height())) != header.size) {
            qWarning("image library: a %s whose header shows %dx%d decodes at another size; refused", name,
                     header.size.width(), header.size.height());
            return {};
        }
        given = QByteArray(); // the library's copy is not needed any more either
        // A CMYK picture's inks come out in sRGB, and so does a deep picture wanted in sRGB
        // where its profile renders it: the profile has served.
        if (!image.cmyk()) profile = image.iccProfile();
        std::shared_ptr<const fw::SixteenBitRendering> sixteen;
        if (inSRGB && !profile.isEmpty() && image.deep())
            sixteen = fw::SixteenBitRendering::Of(fw::SoundProfile(profile));
        if (sixteen && sixteen->Grey() && !image.grey()) sixteen = nullptr;
        if (sixteen) profile.clear();
        // Wanted smaller: reduced before it is rendered, as it is stored (its sides swapped
        // where it is turned upright after), never copied whole beside the library's image (a
        // PICT's empty frame of 6000 x 6000 held 449 MB so); where a profile remains to be
        // rendered from, copied whole for that rendering's own road.
        const QSize stored = header.turned ? size.transposed() : size;
        if ((sixteen || profile.isEmpty()) && !size.isEmpty() && stored != header.size &&
            stored.width() <= header.size.width() && stored.height() <= header.size.height())
            pixels = image.ReducedPixels(stored, sixteen.get());
        else
            pixels = image.OpaquePixels(sixteen.get());
    } // the library's image goes first: turning then holds the copy and its turned copy only
    if (fw::WorkQueue::Dropped()) return {};
    if (pixels.isNull() && fw::DecodingCeiling::Passed()) {
        qWarning("image library: a %s whose decoding takes far more than it was charged; refused", name);
        return {};
    }
    if (pixels.isNull()) {
        qWarning("image library: no memory for the %s's pixels; refused", name);
        return {};
    }
    pixels = fw::Picture::Upright(std::move(pixels), turnOf(orientation));
    if (pixels.isNull()) qWarning("image library: no memory to turn the %s upright; refused", name);
    return {std::move(pixels), std::move(profile)};
}

void InstallPictureDecoders() {
    fw::Picture::SetDecoder(fw::PictureFormat::TIFF,
                            {[](const QByteArray& bytes, bool inSRGB, const QSize& size) {
                                 return GMDecodePicture(bytes, fw::PictureFormat::TIFF, inSRGB, size);
                             },
                             GMImageMBS::kBytesPerPixel});
    fw::Picture::SetDecoder(fw::PictureFormat::PICT,
                            {[](const QByteArray& bytes, bool inSRGB, const QSize& size) {
                                 return GMDecodePicture(bytes, fw::PictureFormat::PICT, inSRGB, size);
                             },
                             kPictBytesPerPixel});
}
