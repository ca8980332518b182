// The walk over the marker segments of a JPEG file, from the start of image to the start
// of the scan: it reads the first EXIF APP1 segment and every IPTC APP13 segment, and skips
// everything else by its length. The image data itself is never read.
#include "metadata/IPTCpicture.h"

#include "metadata/FileWindow.h"
#include "metadata/SegmentWalk.h"

#include "framework/base/Streams.h"
#include "framework/base/Text.h"
#include "framework/base/Time.h"

namespace {

const QString kNoData = QStringLiteral("no data");

} // namespace

bool IPTCpicture::record(fw::Dictionary& result, QString& log, const QString& name, const QString* typeName,
                         const QString& value) {
    const QString key = fw::Trim(name);
    const QString text = fw::Trim(value);
    if (!bound_.Take(text.size())) return false;
    log += "Tag Name = " + key + "\t";
    if (typeName) log += " Tag type = " + fw::Trim(*typeName) + "\t";
    log += " TagValue = " + text + kEndOfLine;
    result.SetValue(key, text);
    return true;
}

void IPTCpicture::ProcessHeader(const fw::FolderItemPtr& file) {
    if (!file) {
        EXIFOverview.clear();
        return;
    }
    const qint64 startTicks = fw::Ticks();
    bound_ = ReadingBound();
    auto stream = fw::BinaryStream::Open(*file);
    if (!stream) { // unreadable: no metadata, as the callers understand a missing dictionary
        EXIFOverview = kNoData;
        return;
    }
    auto result = std::make_shared<fw::Dictionary>();
    QString log;
    FileWindow window(*stream);
    using namespace JpegMarkers;
    if (window.uint16(0) != kStartOfImage) {
        imgEXIF = result;
        EXIFOverview = kNoData;
        return;
    }
    if (window.uint16(2) != kApp0) JFIFData = QStringLiteral("0");
    bool exifRead = false, failed = false;
    WalkSegments(window, [&](const JpegSegment& segment) {
        const qint64 payloadLength = segment.end - segment.payloadStart;
        bool skipped = true;
        if (segment.marker == kApp13) {
            readIptcSegment(window.bytes(segment.payloadStart, payloadLength), *result, log);
            skipped = false;
        } else if (segment.marker == kApp1 && !exifRead &&
                   window.bytes(segment.payloadStart, kExifIdentifier.size()) == kExifIdentifier) {
            visitedDirectories_.clear();
            const qint64 tiffStart = segment.payloadStart + kExifIdentifier.size();
            if (!readExifSegment(window.bytes(tiffStart, segment.end - tiffStart), *result, log)) {
                failed = true;
                return false;
            }
            exifRead = true;
            skipped = false;
        }
        if (skipped) JfifSize = fw::Str(qint64(segment.length));
        return !bound_.Reached();
    });
    if (failed) {
        EXIFOverview = QStringLiteral("error"); // nothing of this call is kept
        return;
    }
    stream->Close();
    imgEXIF = result;
    if (bound_.Reached())
        EXIFOverview = std::move(log) + ReadingBound::StopLine();
    else
        EXIFOverview = std::move(log) + (exifRead ? fw::Str(fw::Ticks() - startTicks) : kNoData);
}
