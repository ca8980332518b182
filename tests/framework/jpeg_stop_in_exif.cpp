// A JPEG whose reading is stopped while its EXIF segment comes in: the stop jumps out of
// the library's marker reader from the middle of that segment. Run apart under
// LeakSanitizer by jpeg_segments_test.cpp, which expects no leak: as a test in a test
// program, which ends with Qt's and the tests' own objects still held, its leak check
// would look at everything else too.
#include "framework/base/JPEGReader.h"
#include "support/CraftedJpegs.h"
#include "support/JpegSegments.h"

#include <QBuffer>
#include <cstdio>

namespace {

int stopsAsked = 0;

// Goes on through the first read of the file, then stops.
bool stopAfterTheFirstRead() {
    return ++stopsAsked > 1;
}

} // namespace

int main() {
    // The EXIF segment, padded to the most a segment holds, straight after the start
    // marker: it ends beyond the reader's first 64 KB.
    QByteArray exif = exifSegment(6);
    exif = exif.leftJustified(65537, '\0');
    exif[2] = char(0xFF), exif[3] = char(0xFF);
    const QByteArray picture = craftedJpeg({64, 48, JpegSampling::Grey, false, false, 1, false, true});
    QByteArray bytes = picture.left(2) + exif + picture.mid(2);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const fw::JPEGHeader header = fw::ReadJPEGHeader(device);
    if (header.orientation != 6) {
        std::printf("its header reads without the orientation\n");
        return 2;
    }
    device.seek(0);
    const QImage image = fw::ReadJPEG(device, 1, header, stopAfterTheFirstRead);
    std::printf("stopped at the reader's %s fill: %s\n", stopsAsked == 2 ? "second" : "wrong",
                image.isNull() ? "nothing shown" : "shown");
    return image.isNull() && stopsAsked == 2 ? 0 : 3;
}
