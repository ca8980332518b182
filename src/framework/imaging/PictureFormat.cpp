/*
 * Finds a loader in one table, by a file's first bytes or by a format already told, and passes
 * questions about extension and header on to it. Row order decides which format wins when two
 * loaders recognise the same bytes. None has no row, so it ends as a null loader, an empty string
 * or an empty header.
 */
#include "framework/imaging/PictureFormat.h"

#include "framework/imaging/PictureLoader.h"
#include "framework/imaging/gif/GIFLoader.h"
#include "framework/imaging/jpeg/JPEGLoader.h"
#include "framework/imaging/library/BMPLoader.h"
#include "framework/imaging/pict/PICTLoader.h"
#include "framework/imaging/png/PNGLoader.h"
#include "framework/imaging/tiff/TIFFLoader.h"

#include <QFile>

namespace fw {

namespace {

// The table points at these objects, which live as long as the program: callers of LoaderOf never
// delete what they get.
const JPEGLoader kJPEG;
const PNGLoader kPNG;
const GIFLoader kGIF;
const TIFFLoader kTIFF;
const BMPLoader kBMP;
const PICTLoader kPICT;

// Each format and its loader: the one place that tells formats apart. In the order their
// signatures are looked for, a PICT's, after its creator's 512 bytes, last.
struct Loader {
    PictureFormat format;
    const PictureLoader* loader;
};
const Loader kLoaders[] = {
    {PictureFormat::JPEG, &kJPEG}, {PictureFormat::PNG, &kPNG}, {PictureFormat::GIF, &kGIF},
    {PictureFormat::TIFF, &kTIFF}, {PictureFormat::BMP, &kBMP}, {PictureFormat::PICT, &kPICT},
};

} // namespace

const PictureLoader* LoaderOf(PictureFormat format) {
    for (const Loader& l : kLoaders)
        if (l.format == format) return l.loader;
    return nullptr;
}

PictureFormat PictureFormatOf(const QByteArray& head) {
    for (const Loader& l : kLoaders)
        if (l.loader->Recognises(head)) return l.format;
    return PictureFormat::None;
}

PictureFormat PictureFormatOf(const FolderItem& file) {
    QFile in;
    if (!file.Open(in, QIODevice::ReadOnly)) return PictureFormat::None;
    // A shorter file gives the bytes it has and a failed read gives none, so Recognises must cope
    // with any length.
    return PictureFormatOf(in.read(kPictureSignatureBytes));
}

QString PictureExtension(PictureFormat format) {
    const PictureLoader* loader = LoaderOf(format);
    return loader ? QString::fromLatin1(loader->Extension()) : QString();
}

QString PictureExtension(const FolderItem& file) {
    return PictureExtension(PictureFormatOf(file));
}

StoredHeader ReadStoredHeader(QIODevice& device, PictureFormat format) {
    const PictureLoader* loader = LoaderOf(format);
    return loader ? loader->ReadStoredHeader(device) : StoredHeader();
}

} // namespace fw
