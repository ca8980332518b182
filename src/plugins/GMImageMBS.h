#pragma once
// An image of the image classes over GraphicsMagick. Files are read and written by the
// framework and handed to the library as bytes with an explicit format: the library never
// sees a file name, whose brackets or percent signs it would read as its own syntax.
// Failures of the library are caught here, whatever they throw; the operation then reports
// false or nil and leaves the image as it was. The library is made ready once for the
// process, and images are used on any thread (one image on one thread at a time).
#include "framework/base/FolderItem.h"
#include "framework/imaging/Picture.h"
#include "framework/imaging/colour/ColourRendering.h"
#include "plugins/GMColorRGBMBS.h"
#include "plugins/GMGeometryMBS.h"

#include <QByteArray>
#include <QImage>
#include <memory>

class GMImageMBS {
public:
    // What an image of the library holds per pixel (16 bits a channel, and a colour
    // map's index) and its copy as a 32-bit picture: what a TIFF decoding through it
    // costs, the copy turned upright once the image is gone.
    static constexpr int kBytesPerPixel = 14;

    GMImageMBS();
    // An image of that size filled with that colour.
    GMImageMBS(const GMGeometryMBS& size, const GMColorRGBMBS& color);
    ~GMImageMBS();
    GMImageMBS(const GMImageMBS&) = delete;
    GMImageMBS& operator=(const GMImageMBS&) = delete;

    // Reads the file's bytes as a picture of `format` ("PNG", "JPEG"...): its first
    // picture (a TIFF's first directory), the others left unread.
    bool read(const fw::FolderItem& file, const char* format = "PNG");
    bool readBlob(const QByteArray& bytes, const char* format);
    // Reads only what the bytes' header tells of that first picture (size, orientation),
    // no pixel.
    bool pingBlob(const QByteArray& bytes, const char* format);
    // Writes the image as `format` into the file, whole or not at all.
    bool write(const fw::FolderItem& file, const char* format = "PNG");
    QByteArray writeBlob(const char* format);

    // The image gets a pixel buffer of its own before it is changed.
    void modifyImage();
    // The image type as the library numbers them (6: true colour).
    void setType(int type);
    // The orientation tag the image carries, numbered as TIFF and EXIF number it (1
    // upright to 8); 0 when it has none.
    int orientation() const;
    int type() const;
    // The ICC profile the image carries (a TIFF's tag 34675, say), as the library read it;
    // empty for none.
    QByteArray iccProfile() const;
    // Copies the picture's pixels into the image with its top-left corner at (x, y).
    void SetPicture(const fw::Picture& picture, int x, int y);
    // Scales the image to fit the geometry's box, keeping its proportions (a smaller
    // image grows).
    void scale(const GMGeometryMBS& box);
    GMGeometryMBS size() const;
    // Whether its pixels are inks (a CMYK image, as a printer's TIFF holds them).
    bool cmyk() const;
    // Whether its samples are of more than 8 bits (a 16-bit TIFF's).
    bool deep() const;
    // Whether it is a grey picture.
    bool grey() const;
    // The image as an opaque 32-bit picture: a CMYK image's inks shown in sRGB, through its
    // CMYK profile where it carries one (see fw::CMYKInks); a deep image's colours rendered
    // by `sixteen` from their 16 bits where it is given, rounded to 8 bits otherwise. Null
    // when it cannot be made, or once the work that asks for it was dropped.
    QImage OpaquePixels(const fw::SixteenBitRendering* sixteen = nullptr) const;
    // The image reduced to `size` (no larger on either side) in 16 bits a sample, a band of
    // rows at a time, each reduced row rendered by `sixteen` (rounded to 8 bits without one):
    // an opaque 32-bit picture of which only the reduced pixels went through the rendering,
    // the image's pixels never copied whole. Null as above.
    QImage ReducedPixels(const QSize& size, const fw::SixteenBitRendering* sixteen) const;
    // The rectangle (x, y, width, height) of the image as a framework picture; nil when
    // it lies outside the image.
    fw::PicturePtr CopyPicture(int x, int y, int width, int height) const;

private:
    bool load(const QByteArray& bytes, const char* format, bool pixels);
    struct Impl;
    std::unique_ptr<Impl> d;
};
