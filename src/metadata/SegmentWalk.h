#pragma once
// The walk over the marker segments of a JPEG file, from the start of image to the start
// of the scan (or the end of the image, or of the file): each segment is skipped by its
// length, so the image data itself is never read.
#include "framework/base/ExifOrientation.h"
#include "metadata/FileWindow.h"

#include <QByteArray>
#include <functional>

namespace JpegMarkers {
constexpr quint16 kStartOfImage = 0xffd8;
constexpr quint16 kApp0 = 0xffe0;
constexpr quint16 kApp1 = 0xffe1;
constexpr quint16 kApp13 = 0xffed;
constexpr quint16 kStartOfScan = 0xffda;
constexpr quint16 kEndOfImage = 0xffd9;
// What starts the payload of the EXIF APP1 segment and of the IPTC APP13 segments.
inline const QByteArray& kExifIdentifier = fw::kExifSegmentStart;
inline const QByteArray kPhotoshopIdentifier("Photoshop 3.0\0", 14);
} // namespace JpegMarkers

// The image file directories of the EXIF segment's TIFF structure.
namespace ExifLayout {
constexpr int kMaxEntries = 1000; // more in one directory means the data is not EXIF
constexpr int kEntrySize = 12;
} // namespace ExifLayout

struct JpegSegment {
    quint16 marker = 0;
    quint16 length = 0;      // as the file gives it: it counts itself
    qint64 start = 0;        // where its marker is
    qint64 payloadStart = 0; // after the length
    qint64 end = 0;          // where the next segment starts
};

// Calls `visit` with each segment in turn while it answers true. False when the file does
// not start as a JPEG file does.
bool WalkSegments(FileWindow& window, const std::function<bool(const JpegSegment&)>& visit);
