// The walk over the marker segments of a JPEG file, from the start of image to the start
// of the scan: it reads the first EXIF APP1 segment and every IPTC APP13 segment, and skips
// everything else by its length. The image data itself is never read.
#include "metadata/IPTCpicture.h"

#include "metadata/FileWindow.h"

#include "framework/base/Streams.h"
#include "framework/base/Text.h"
#include "framework/base/Time.h"

namespace {

constexpr quint16 kStartOfImage = 0xffd8;
constexpr quint16 kApp0 = 0xffe0;
constexpr quint16 kApp1 = 0xffe1;
constexpr quint16 kApp13 = 0xffed;
constexpr quint16 kStartOfScan = 0xffda;
constexpr quint16 kEndOfImage = 0xffd9;

const QByteArray kExifIdentifier("Exif\0\0", 6);
const QString kNoData = QStringLiteral("no data");

} // namespace

void IPTCpicture::record(fw::Dictionary& result, QString& log, const QString& name, const QString* typeName,
                         const QString& value) {
    const QString key = fw::Trim(name);
    const QString text = fw::Trim(value);
    log += "Tag Name = " + key + "\t";
    if (typeName) log += " Tag type = " + fw::Trim(*typeName) + "\t";
    log += " TagValue = " + text + kEndOfLine;
    result.SetValue(key, text);
}

void IPTCpicture::ProcessHeader(const fw::FolderItemPtr& file) {
    if (!file) {
        EXIFOverview.clear();
        return;
    }
    const qint64 startTicks = fw::Ticks();
    auto stream = fw::BinaryStream::Open(*file);
    if (!stream) { // unreadable: no metadata, as the callers understand a missing dictionary
        EXIFOverview = kNoData;
        return;
    }
    auto result = std::make_shared<fw::Dictionary>();
    QString log;
    FileWindow window(*stream);
    if (window.uint16(0) != kStartOfImage) {
        imgEXIF = result;
        EXIFOverview = kNoData;
        return;
    }
    qint64 position = 2;
    quint16 marker = window.uint16(position);
    if (marker != kApp0) JFIFData = QStringLiteral("0");
    bool exifRead = false;
    while (marker != kStartOfScan && marker != kEndOfImage && position + 2 < window.length()) {
        const quint16 length = window.uint16(position + 2);
        // The length counts itself; one below 2 skips nothing, so every pass moves on.
        const qint64 payloadStart = position + 4;
        const qint64 segmentEnd = position + 2 + qMax<qint64>(length, 2);
        const qint64 payloadLength = segmentEnd - payloadStart;
        bool skipped = true;
        if (marker == kApp13) {
            readIptcSegment(window.bytes(payloadStart, payloadLength), *result, log);
            skipped = false;
        } else if (marker == kApp1 && !exifRead &&
                   window.bytes(payloadStart, kExifIdentifier.size()) == kExifIdentifier) {
            visitedDirectories_.clear();
            const qint64 tiffStart = payloadStart + kExifIdentifier.size();
            if (!readExifSegment(window.bytes(tiffStart, segmentEnd - tiffStart), *result, log)) {
                EXIFOverview = QStringLiteral("error"); // nothing of this call is kept
                return;
            }
            exifRead = true;
            skipped = false;
        }
        if (skipped) JfifSize = fw::Str(qint64(length));
        position = segmentEnd;
        marker = window.uint16(position);
    }
    stream->Close();
    imgEXIF = result;
    EXIFOverview = log + (exifRead ? fw::Str(fw::Ticks() - startTicks) : kNoData);
}
