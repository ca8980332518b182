#pragma once
// The JPEG tiles a PICT draws (its compressed QuickTime opcodes), which the image library's
// PICT reader hands to its JPEG reader: that reader is the program's own (JPEGReader.h),
// each tile charged as a JPEG file is (EmbeddedJPEGs.h), and the tiles' pixels bounded by
// the frame's. The library reads no other JPEG: the program reads its JPEG photos itself.
#include <QSize>
#include <memory>
#include <vector>

// Makes the library's JPEG reader the program's. Called once, as the library is made ready.
void RegisterPictJPEGReader();

// While it lives, the JPEG tiles the library reads on this thread are those the walk of a
// PICT's opcodes found (PICTOpcodes.h), in their order, each the size of its stream there
// and charged again as it was then. A tile refused (coded by arithmetic, of no JPEG the
// reader reads, another than the walk found, beyond what the walk allowed, failed or
// stopped) refuses the whole PICT, which then names why. Outside its life the library
// reads no JPEG at all.
class PictJPEGTiles {
public:
    explicit PictJPEGTiles(std::vector<QSize> walked);
    ~PictJPEGTiles();
    PictJPEGTiles(const PictJPEGTiles&) = delete;
    PictJPEGTiles& operator=(const PictJPEGTiles&) = delete;

    // Why its tiles refuse the PICT; null while they do not.
    const char* Refused() const;

    struct Tiles; // what the tiles read so far took

private:
    std::unique_ptr<Tiles> tiles_;
};
