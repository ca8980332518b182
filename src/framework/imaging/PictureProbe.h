#pragma once
// What a picture file's header tells, read by its format's loader (PictureLoader.h) before
// anything is decoded, and what a loader's decoding makes.
#include "framework/imaging/PictureFormat.h"
#include "framework/imaging/gif/GIFReader.h"
#include "framework/imaging/jpeg/JPEGReader.h"
#include "framework/imaging/png/PNGReader.h"
#include "framework/imaging/tiff/TIFFDirectory.h"

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>

namespace fw {

// What a file's header tells, read once without decoding anything: whoever opens the
// file or weighs its cost goes by it, and the decoding reads the header again only to
// check that the file is still the one it tells of (it opens nothing otherwise).
struct PictureProbe {
    PictureFormat format = PictureFormat::None; // None: not a picture read here
    QSize size;                                 // the size it opens at, upright
    // Its header reads but it cannot be decoded within MaxBytes, or a JPEG's scans (a
    // TIFF's or a PICT's pixels, with their JPEG data) ask more work than kMaxJPEGWork (a
    // TIFF read by libtiff as its rows come: than kMaxTIFFWork).
    bool tooLarge = false;
    // A picture that opens (unless its content turns out damaged).
    bool Opens() const { return !size.isEmpty() && !tooLarge; }
    // Stored on its side: its sides swap as it is turned upright.
    bool Turned() const { return upright & QImageIOHandler::TransformationRotate90; }

    QSize storedSize; // before it is turned upright
    // How it is turned upright (a format of its own decoder comes upright from it).
    QImageIOHandler::Transformations upright = QImageIOHandler::TransformationNone;
    // What its reader makes (a PNG's or a GIF's reader as Qt's reader made it).
    QImage::Format qtFormat = QImage::Format_Invalid;
    JPEGHeader jpeg;      // a JPEG's, as libjpeg reads it
    PNGHeader png;        // a PNG's, as libpng reads it
    GIFHeader gif;        // a GIF's, as giflib reads it
    TIFFDirectory tiff;   // a TIFF's first, as libtiff reads it
    qint64 fileBytes = 0; // the file's length
    // A format of its own decoder whose header tells of JPEG streams inside (a TIFF's
    // strips or tiles): what decoding them asks (JPEGWork.h) and what libjpeg holds
    // for the dearest of them.
    qint64 embeddedWork = 0;
    qint64 embeddedLibraryBytes = 0;
    // A format of its own decoder: what decoding it asks of a core, its JPEG data
    // included, in blocks of JPEG work (TIFFRoad.h, PICTWork.h).
    qint64 work = 0;
    // A PICT's pictures of pixels, as the walk of its opcodes finds them: what the image library
    // holds beside its canvas (PICTLoader.cpp).
    qint64 pictPixels = 0;
    // The colour profile its header carries for its pixels (a JPEG's or a TIFF's but a
    // CMYK one's, which its reader renders through, a PNG's); the other formats' readers
    // tell theirs as they decode.
    QByteArray profile;
};

// A picture decoded, upright, with the colour profile its pixels are in (none: sRGB).
struct DecodedPicture {
    DecodedPicture(QImage image = {}, QByteArray profile = {})
        : image(std::move(image)), profile(std::move(profile)) {}
    QImage image;
    QByteArray profile;
};

} // namespace fw
