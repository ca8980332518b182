// The IPTC segment (APP13): a Photoshop image-resource block whose resource 0x0404 holds
// the IPTC datasets. Only the application record (record 2) is read; every read stays
// inside the resource, and the resource inside the segment.
#include "framework/base/EventLoop.h"
#include "metadata/IPTCpicture.h"
#include "metadata/SegmentBytes.h"
#include "metadata/SegmentWalk.h"

using JpegMarkers::kPhotoshopIdentifier;

namespace {

const QByteArray kResourceSignature("8BIM");
constexpr quint16 kIptcResource = 0x0404;
constexpr quint8 kTagMarker = 0x1c;
constexpr quint8 kApplicationRecord = 2;

struct Range {
    qint64 begin = 0;
    qint64 end = 0;
};

// The data of the IPTC resource, found by walking the resources in order; empty when absent.
Range iptcResource(const SegmentBytes& segment) {
    qint64 position = kPhotoshopIdentifier.size();
    while (segment.holds(position, 12) && segment.bytes(position, 4) == kResourceSignature) {
        const quint16 id = segment.uint16(position + 4);
        const qint64 nameLength = segment.byte(position + 6);
        const qint64 sizeAt = position + 6 + ((1 + nameLength + 1) & ~qint64(1)); // padded to even
        if (!segment.holds(sizeAt, 4)) break;
        const qint64 dataSize = segment.uint32(sizeAt);
        const qint64 dataAt = sizeAt + 4;
        const qint64 dataEnd = qMin(dataAt + dataSize, segment.size());
        if (id == kIptcResource) return {dataAt, dataEnd};
        position = dataAt + dataSize + (dataSize & 1);
    }
    return {};
}

} // namespace

void IPTCpicture::readIptcSegment(const QByteArray& payload, fw::Dictionary& result, QString& log) {
    if (!payload.startsWith(kPhotoshopIdentifier)) return;
    const SegmentBytes segment(payload);
    const Range block = iptcResource(segment);
    qint64 position = block.begin;
    while (position + 5 <= block.end && segment.byte(position) == kTagMarker) {
        const quint8 recordNumber = segment.byte(position + 1);
        const quint8 dataset = segment.byte(position + 2);
        const qint64 length = segment.uint16(position + 3); // all 16 bits are the length
        const qint64 dataAt = position + 5;
        if (recordNumber == kApplicationRecord) {
            const QByteArray data = segment.bytes(dataAt, qMin(length, block.end - dataAt));
            // The data is kept byte for byte: each byte becomes the character of that code.
            if (!record(result, log, LookupIPTCTag(Hex2(dataset)), nullptr, QString::fromLatin1(data)))
                return;
            fw::backgroundTask();
        }
        position = dataAt + length;
    }
}
