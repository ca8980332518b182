/*
 * Copies a TIFF's tags out of libtiff into plain values that outlive its handle. ReadTIFFDirectory
 * opens the device, has ReadTIFFForm check and copy the tags, then has the strips walked; for JPEG
 * data it also passes the shared tables and a lookup of each stream's place on to be charged.
 * Errors libtiff reports gather on the file object, so they are looked at after opening and again
 * after the last lookup.
 */
#include "framework/imaging/tiff/TIFFDirectory.h"

#include "framework/imaging/colour/ColourProfile.h"
#include "framework/imaging/tiff/TIFFFile.h"
#include "framework/imaging/tiff/TIFFJPEGStreams.h"

#include <climits>
#include <tiffio.h>

namespace fw {

namespace {

// Only for tags libtiff hands out as one 16-bit value: the call is variadic, so a wider one would
// be written past `value`.
int fieldOr(TIFF* tif, ttag_t tag, int otherwise) {
    uint16_t value = 0;
    return TIFFGetField(tif, tag, &value) == 1 ? int(value) : otherwise;
}

int defaultedField(TIFF* tif, ttag_t tag) {
    uint16_t value = 0;
    TIFFGetFieldDefaulted(tif, tag, &value);
    return int(value);
}

} // namespace

std::optional<TIFFForm> ReadTIFFForm(TIFF* tif) {
    uint32_t width = 0, height = 0;
    // Sides must fit QSize's int, where 2147483648 would turn negative. A height of at least 1
    // also keeps the bounds of the clamp below in order.
    if (TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) != 1 ||
        width < 1 || height < 1 || width > INT_MAX || height > INT_MAX)
        return std::nullopt;
    TIFFForm form;
    form.size = QSize(int(width), int(height));
    form.orientation = fieldOr(tif, TIFFTAG_ORIENTATION, 1);
    form.compression = fieldOr(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    form.photometric = fieldOr(tif, TIFFTAG_PHOTOMETRIC, 0);
    form.bitsPerSample = fieldOr(tif, TIFFTAG_BITSPERSAMPLE, 1);
    form.samplesPerPixel = fieldOr(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    form.sampleFormat = fieldOr(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    form.predictor = fieldOr(tif, TIFFTAG_PREDICTOR, PREDICTOR_NONE);
    form.planarConfig = defaultedField(tif, TIFFTAG_PLANARCONFIG);
    if (TIFFIsTiled(tif)) {
        uint32_t tileWidth = 0, tileHeight = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
        if (tileWidth < 1 || tileHeight < 1 || tileWidth > INT_MAX || tileHeight > INT_MAX) return std::nullopt;
        form.tile = QSize(int(tileWidth), int(tileHeight));
    } else {
        uint32_t rows = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
        // libtiff's default is the largest 32-bit number, one strip for the whole picture: at a
        // height of 600 it becomes 600. A 0 becomes 1, so that code may step or divide by it.
        form.rowsPerStrip = int(std::clamp<uint32_t>(rows, 1, height));
    }
    uint16_t extras = 0;
    uint16_t* meanings = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extras, &meanings) == 1 && extras > 0 && meanings) {
        form.extraSamples = extras;
        form.firstExtra = meanings[0];
    }
    form.inkSet = defaultedField(tif, TIFFTAG_INKSET);
    uint16_t across = 1, down = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_YCBCRSUBSAMPLING, &across, &down);
    form.subsampling = QSize(across, down);
    uint32_t profileBytes = 0;
    void* profile = nullptr;
    // The memory stays libtiff's, so the profile is copied. One too long is left out without
    // refusing the picture.
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &profileBytes, &profile) == 1 && profile &&
        profileBytes <= kMaxProfileBytes)
        form.profile = QByteArray(static_cast<const char*>(profile), qsizetype(profileBytes));
    return form;
}

std::optional<TIFFDirectory> ReadTIFFDirectory(QIODevice& device) {
    const TIFFFile file(device, kMaxTIFFAllocation);
    TIFF* tif = file.Handle();
    if (!tif || file.Failed()) return std::nullopt;
    const std::optional<TIFFForm> form = ReadTIFFForm(tif);
    if (!form) return std::nullopt;
    TIFFDirectory directory;
    static_cast<TIFFForm&>(directory) = *form;
    directory.strips = WalkTIFFStrips(tif, device.size(), directory.compression);
    if (directory.compression == COMPRESSION_JPEG && !directory.strips.refused) {
        TIFFJPEGLayout layout;
        uint32_t tablesBytes = 0;
        void* tables = nullptr;
        if (TIFFGetField(tif, TIFFTAG_JPEGTABLES, &tablesBytes, &tables) == 1 && tables)
            layout.tables = QByteArray(static_cast<const char*>(tables), qsizetype(tablesBytes));
        layout.streams = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
        // Holds the bare handle, so it must not be called once `file` is gone; `layout` ends
        // before it does.
        layout.place = [tif](quint32 stream) -> std::optional<TIFFStreamPlace> {
            int offsetError = 0, countError = 0;
            const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, stream, &offsetError);
            const uint64_t count = TIFFGetStrileByteCountWithErr(tif, stream, &countError);
            if (offsetError || countError) return std::nullopt;
            return TIFFStreamPlace{offset, count};
        };
        ChargeTIFFJPEGStreams(device, layout, directory.jpeg);
        // Without tables the head is the start marker alone, 2 bytes. Tables that make no head
        // leave 0, and the charging above has then refused them.
        if (const std::optional<QByteArray> head = TIFFJPEGHead(layout.tables))
            directory.jpegHeadBytes = head->size();
    }
    // Places are read as they are asked for, so the walk and the charging can bring up errors the
    // first check could not see.
    if (file.Failed()) return std::nullopt;
    return directory;
}

} // namespace fw
