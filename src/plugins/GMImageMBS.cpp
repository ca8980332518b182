#include "plugins/GMImageMBS.h"

#include "framework/base/Streams.h"

#include <Magick++.h>
#include <QImage>
#include <mutex>

namespace {
void initializeOnce() {
    static std::once_flag once;
    std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
}

// Runs a call into the library; its errors (and warnings, which it also throws) become false.
template <class F> bool guarded(F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        qWarning("image library: %s", e.what());
        return false;
    }
}
} // namespace

struct GMImageMBS::Impl {
    Magick::Image image;
};

GMImageMBS::GMImageMBS() {
    initializeOnce();
    d = std::make_unique<Impl>();
}

GMImageMBS::GMImageMBS(const GMGeometryMBS& size, const GMColorRGBMBS& color) : GMImageMBS() {
    guarded([&] {
        d->image = Magick::Image(Magick::Geometry(size.width(), size.height()),
                                 Magick::ColorRGB(color.red(), color.green(), color.blue()));
    });
}

GMImageMBS::~GMImageMBS() = default;

bool GMImageMBS::readBlob(const QByteArray& bytes, const char* format) {
    if (bytes.isEmpty()) return false;
    Magick::Image read;
    if (!guarded([&] {
            read.magick(format);
            read.read(Magick::Blob(bytes.constData(), size_t(bytes.size())));
        }))
        return false;
    d->image = read;
    return true;
}

bool GMImageMBS::read(const fw::FolderItem& file, const char* format) {
    auto stream = fw::BinaryStream::Open(file);
    if (!stream) return false;
    return readBlob(stream->Read(stream->Length()), format);
}

QByteArray GMImageMBS::writeBlob(const char* format) {
    Magick::Blob blob;
    if (!guarded([&] {
            d->image.magick(format);
            d->image.write(&blob);
        }))
        return {};
    return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

bool GMImageMBS::write(const fw::FolderItem& file, const char* format) {
    const QByteArray bytes = writeBlob(format);
    return !bytes.isEmpty() && fw::SaveWholeFile(file, bytes);
}

void GMImageMBS::modifyImage() {
    guarded([&] { d->image.modifyImage(); });
}

void GMImageMBS::setType(int type) {
    guarded([&] { d->image.type(Magick::ImageType(type)); });
}

void GMImageMBS::autoOrient() {
    guarded([&] { d->image.autoOrient(); });
}

int GMImageMBS::type() const {
    return int(d->image.type());
}

void GMImageMBS::SetPicture(const fw::Picture& picture, int x, int y) {
    // Rows of a 32-bit picture are whole words apart, so the pixels are one block, in the
    // byte order B, G, R, A on this machine.
    const QImage pixels = picture.masked().convertToFormat(QImage::Format_ARGB32);
    if (pixels.isNull()) return;
    guarded([&] {
        Magick::Image source(unsigned(pixels.width()), unsigned(pixels.height()), "BGRA", Magick::CharPixel,
                             pixels.constBits());
        d->image.composite(source, x, y, Magick::CopyCompositeOp);
    });
}

void GMImageMBS::scale(const GMGeometryMBS& box) {
    guarded([&] { d->image.scale(Magick::Geometry(box.width(), box.height())); });
}

GMGeometryMBS GMImageMBS::size() const {
    return GMGeometryMBS(d->image.columns(), d->image.rows());
}

fw::PicturePtr GMImageMBS::CopyPicture(int x, int y, int width, int height) const {
    if (x < 0 || y < 0 || width < 1 || height < 1 || unsigned(x + width) > d->image.columns() ||
        unsigned(y + height) > d->image.rows())
        return nullptr;
    QImage pixels(width, height, QImage::Format_ARGB32);
    if (pixels.isNull()) return nullptr;
    if (!guarded([&] {
            d->image.write(x, y, unsigned(width), unsigned(height), "BGRA", Magick::CharPixel, pixels.bits());
        }))
        return nullptr;
    return std::make_shared<fw::Picture>(std::move(pixels));
}
