#pragma once
// JPEG streams inside a file of another format (a TIFF's JPEG strips or tiles, a PICT's
// JPEG tiles), charged as a JPEG file is: each stream's header read by the JPEG reader, the
// work of all of them summed against kMaxJPEGWork, each stream charged besides what
// opening one asks beyond its blocks, so that their number is bounded too. What libjpeg
// holds for the dearest of them is kept: they are decoded one after the other. No writer
// codes such a stream by arithmetic (nor losslessly, which libjpeg does not read): one is
// refused, as is a stream the reader cannot read or one of more than kMaxJPEGScans scans.
#include "framework/imaging/jpeg/JPEGReader.h"

namespace fw {

class EmbeddedJPEGs {
public:
    // What opening a stream asks beyond its blocks, in blocks: its header read (twice: as
    // the file is looked at and as it is decoded), libjpeg set up for it, the container's
    // reader moving to it and placing its pixels. Measured on the smallest streams
    // (bench_reader_bounds): a TIFF's tile of 16 x 16 or a PICT's of 8 x 1 holds a core some
    // 30 µs, the time of some 550 blocks at their cheapest; a file of as many streams as
    // this charge allows (some 40,000) takes less than half as long to add as a photo of 100
    // megapixels.
    static constexpr qint64 kStreamWork = 1000;

    enum class Verdict { Charged, Refused, TooMuchWork };
    // Charges a stream whose header the JPEG reader read as `header`. Refused for no JPEG
    // it reads, one coded by arithmetic or of more than kMaxJPEGScans scans; TooMuchWork
    // once the streams charged ask more than kMaxJPEGWork. The first verdict other than
    // Charged stays, and nothing more is charged.
    Verdict Charge(const JPEGHeader& header);
    // Refuses the file of the streams for a reason of its own (streams that cannot be
    // where its directory puts them, say).
    Verdict Refuse();
    Verdict Current() const { return verdict_; }

    qint64 Work() const { return work_; }
    int Count() const { return count_; }
    // What libjpeg holds to decode the dearest stream charged, whole.
    qint64 LibraryBytes() const { return libraryBytes_; }

private:
    Verdict verdict_ = Verdict::Charged;
    qint64 work_ = 0;
    qint64 libraryBytes_ = 0;
    int count_ = 0;
};

} // namespace fw
