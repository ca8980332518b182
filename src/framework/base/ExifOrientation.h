#pragma once
// The orientation tag of a photo's EXIF record, read by the framework from the bytes of
// the one segment that holds it: how the camera held the picture it stored.
#include <QByteArray>
#include <QImageIOHandler>

namespace fw {

// What an EXIF segment (APP1) of a JPEG starts with, before its TIFF header.
inline const QByteArray kExifSegmentStart("Exif\0\0", 6);

// The orientation (1 to 8) that an EXIF record tells: the first orientation tag of its
// directories. `tiff` is the record from its TIFF header on, at most what one segment
// holds; a JPEG's is its first EXIF segment's, wherever that comes among its APP1
// segments (unlike Qt's reader, which finds none where an XMP segment comes first). 0
// when it tells none a reader takes: no tag, a tag of another type or count than one
// short, a value beyond 1 to 8, or directories beyond the bytes or going back.
int ExifOrientation(const QByteArray& tiff);

// How a picture stored with `orientation` is turned upright, as Qt's readers turn it.
QImageIOHandler::Transformations TransformationOf(int orientation);

} // namespace fw
