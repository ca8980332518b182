#pragma once
// The EXIF and IPTC records of a JPEG photo, carried into another JPEG of the same photo
// whose pixels were turned upright and drawn on: the EXIF then says so (orientation 1, the
// new pixel size in IFD0 and in its EXIF directory) and loses its thumbnail, which shows
// the photo as it was; the IPTC segment's image resources lose their thumbnails for the
// same reason, the others are kept as they are. Other files have none. Every read is
// bounded by the bytes that are there.
#include "framework/base/FolderItem.h"

#include <QByteArray>
#include <QList>
#include <QSize>

class KeptMetadata {
public:
    // The first EXIF APP1 segment and the IPTC APP13 segments of a JPEG file, in their
    // order, up to kMaxBytes in all; none for another file, or one that cannot be read. The
    // image resources of the IPTC segments, a block cut into segments as Photoshop cuts it,
    // are kept without their thumbnails (see WithoutThumbnails), cut into segments again
    // where the first of them was.
    static KeptMetadata Of(const fw::FolderItem& file);
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    bool IsEmpty() const { return segments_.isEmpty(); }

    // The bytes of a JPEG file of `pixels` size with these records written in after its
    // JFIF segment (after its start when it has none); the bytes as they are when they are
    // no JPEG.
    QByteArray InsertedInto(const QByteArray& jpeg, const QSize& pixels) const;

    // An EXIF APP1 segment (from its marker on) that says its photo is upright and of that
    // size, without a thumbnail; anything else as it is.
    static QByteArray Upright(QByteArray segment, const QSize& pixels);

    // An image-resource block without its thumbnails (resources 0x0409 and 0x040C), its
    // other resources as they are, up to the first that is damaged: what follows one is
    // left out, as it cannot be told from a thumbnail.
    static QByteArray WithoutThumbnails(const QByteArray& resources);
    static constexpr quint16 kOldThumbnailResource = 0x0409, kThumbnailResource = 0x040c;

private:
    QList<QByteArray> segments_; // whole segments, from their marker on
};
