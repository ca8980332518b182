/*
 * Steps through a JPEG file from marker to marker, handing the visitor each segment's bounds
 * before jumping to its end.
 */
#include "metadata/SegmentWalk.h"

bool WalkSegments(FileWindow& window, const std::function<bool(const JpegSegment&)>& visit) {
    using namespace JpegMarkers;
    if (window.uint16(0) != kStartOfImage) return false;
    qint64 position = 2;
    quint16 marker = window.uint16(position);
    while (marker != kStartOfScan && marker != kEndOfImage && position + 2 < window.length()) {
        JpegSegment segment;
        segment.marker = marker;
        segment.length = window.uint16(position + 2);
        segment.start = position;
        // Length 16 at marker position 2 gives payload 6 and end 20.
        segment.payloadStart = position + 4;
        // The length counts itself; one below 2 skips nothing, so every pass moves on.
        segment.end = position + 2 + qMax<qint64>(segment.length, 2);
        if (!visit(segment)) break;
        position = segment.end;
        marker = window.uint16(position);
    }
    // Also true when the visitor stopped early.
    return true;
}
