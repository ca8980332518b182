#pragma once
// Off-screen pictures: 32-bit with alpha, new ones opaque white.
#include "framework/base/FolderItem.h"
#include "framework/imaging/PictureFormat.h"
#include "framework/imaging/PictureProbe.h"
#include "framework/imaging/bound/MemoryBudget.h"
#include "framework/imaging/library/LibraryDecoding.h"

#include <QDateTime>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>
#include <functional>
#include <memory>

namespace fw {

class Graphics;
class Picture;
using PicturePtr = std::shared_ptr<Picture>;

class Picture {
public:
    Picture(int width, int height, int depth = 32);
    explicit Picture(QImage image);
    ~Picture();

    // A new opaque white picture; nil when a side is below 1 or the picture is larger than
    // a picture may be (MaxBytes) or cannot be allocated.
    static PicturePtr New(int width, int height);
    static constexpr qint64 MaxBytes = MemoryReservation::Budget;

    // Every way of opening a picture file (PictureOpening.cpp) reads it by the format its
    // first bytes show (never by its name), with the one loader of that format
    // (PictureLoader.h) and its reader, and only once its header shows the decoding within
    // MaxBytes; it turns the picture upright by its orientation tag, so a camera's portrait
    // is a portrait wherever it is shown or sent. Decodings
    // hold their share of the memory budget (MemoryReservation) while they run: one that
    // would go beyond waits for those running. Any thread may open pictures; on the work
    // queue, a decoding whose work is dropped stops reading and opens nothing.

    // What a file's header tells (PictureProbe.h).
    using Probe = PictureProbe;
    static Probe ProbeFile(const FolderItem& file);

    // Opens a picture file; nil when it is missing, not a picture, too large, or damaged
    // beyond what its reader shows.
    static PicturePtr Open(const FolderItem& file);
    // Opens a picture file straight at `size`, which need not keep its proportions. A JPEG
    // is decoded at 1/2, 1/4 or 1/8 of its size where that still covers `size`, then every
    // picture is reduced (or enlarged) to `size` with an area filter. Its pixels are in the
    // colours of its profile, 16-bit samples rounded to 8 bits. `probe` is the file's, when
    // the caller has it already: the header is then read again only to check it.
    static PicturePtr Open(const FolderItem& file, const QSize& size);
    static PicturePtr Open(const FolderItem& file, const QSize& size, const Probe& probe);
    // The same, in sRGB, the colours of the web: rendered from its profile (see
    // ColourRendering.h) by the road that keeps its precision at an ordinary cost. A picture
    // of 16 bits a sample (a PNG's, a TIFF's) is rendered from its 16 bits; one whose profile
    // a reduction in its own 8-bit levels would put levels off (a linear profile's or a
    // camera's shadows, see RenderedBeforeReducing) is reduced in 16 bits a sample, then
    // rendered, a JPEG decoded at its full size for it, a row at a time, each row reduced as
    // it comes (charged its full size's pixels with its work: beyond kMaxJPEGWork it is not
    // opened); any other is reduced, then rendered. It comes without a profile, but for one
    // it is not rendered from (a damaged one, a grey one on colours), which it keeps as Open
    // gives it.
    static PicturePtr OpenInSRGB(const FolderItem& file, const QSize& size, const Probe& probe);
    // What opening the file of `probe` at `size` (whole when empty), in sRGB or not, holds
    // while it decodes, with the making of its profile's rendering; 0 when it is not a
    // picture.
    static qint64 OpenCost(const Probe& probe, const QSize& size, bool inSRGB = false);
    // For benchmarks: what opening the file of `probe` at `size` (whole when empty) is
    // charged for the ceiling on its decoding (DecodingCeiling), in blocks of work, as its
    // reading asks it, and the most any file of its format is charged.
    struct Charge {
        qint64 work = 0;
        qint64 most = 0;
    };
    static Charge DecodingCharge(const Probe& probe, const QSize& size, bool inSRGB = false);
    // The size a picture file opens at, read from its header; empty when it is missing or
    // not a picture.
    static QSize SizeOf(const FolderItem& file);
    // True when the file is a picture whose header reads but which cannot be decoded within
    // MaxBytes even at the smallest size its format decodes at, or a JPEG beyond the work
    // a photo asks (kMaxJPEGWork).
    static bool TooLarge(const FolderItem& file);

    // The reader of a format Qt does not read here (TIFF, PICT): given the file's bytes,
    // which start with the format's signature, whether the picture is wanted in sRGB (see
    // OpenInSRGB: then a picture of 16 bits a sample rendered from them, where its profile
    // renders) and the size it is wanted at, upright, the image upright and opaque, or a
    // null image, with the colour profile its pixels are in (none: sRGB); it must throw
    // nothing. A picture rendered from 16 bits a sample comes reduced to that size where it
    // is smaller, in 16 bits, only its reduced pixels rendered; any other comes whole.
    // A picture of another size than the file's header shows is refused. `bytesPerPixel`
    // is what its decoding holds per pixel at the most, its result and the turning upright
    // included. Set at start, before any picture is opened.
    using Decoded = DecodedPicture;
    using Decoder = LibraryDecoder;
    static void SetDecoder(PictureFormat format, Decoder decoder);
    // An image as a file stores it, turned upright as Qt's readers turn one by its
    // orientation tag: mirrored in place, then turned a quarter clockwise where `how` says
    // so. Null when the turned copy cannot be made.
    static QImage Upright(QImage stored, QImageIOHandler::Transformations how);

    // A picture that stands for a file's picture whole without holding it: `reduced` is the
    // file decoded at a smaller size. Its SourceFile is the file, so whoever needs the
    // picture at some size opens the file at that size, and FullSize is the file's size.
    static PicturePtr StandIn(const PicturePtr& reduced, const FolderItem& file, const QSize& full);
    // The size of the picture this one stands for: its own, but for a stand-in.
    QSize FullSize() const { return fullSize_.isValid() ? fullSize_ : image_.size(); }

    // The file a picture was opened from whole, while the picture is still as the file gave
    // it (nothing drawn into it, no mask) and the file has not changed since; nil otherwise.
    // Whoever needs the picture smaller can then open that file straight at the smaller size
    // and get what any other reader of the file gets.
    FolderItemPtr SourceFile() const;

    // The ICC profile of the colours its pixels are in, as its file carried it (see
    // ColourProfile.h); empty when they are in sRGB, the colours of a picture without a
    // profile. A picture made from another takes its profile only when it is given it;
    // written as JPEG, a picture carries its profile.
    const QByteArray& ColourProfile() const { return profile_; }
    void SetColourProfile(const QByteArray& profile) { profile_ = profile; }

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    int Depth() const { return image_.depth(); }

    // Drawing into this picture. The graphics object lives as long as the picture. The
    // picture is then no longer its file's (SourceFile), as is one whose image or mask is
    // taken for change.
    Graphics& graphics();

    // The picture's mask, made on first use all black: where the mask is white the picture
    // is transparent when drawn, where it is black opaque, greys in between. A mask
    // changed to another size counts for the part that overlaps the picture.
    Picture& Mask();
    bool HasMask() const { return mask_ != nullptr; }
    // The picture as it is drawn: its own alpha times the mask's.
    QImage masked() const;
    // An image laid on white, as a file without transparency shows it: its transparent
    // parts white, its half-transparent ones mixed with white. An opaque 32-bit image; null
    // when it cannot be made.
    static QImage OnWhite(const QImage& image);

    // The picture as a JPEG file's bytes, with the framework's quality 0 (worst) to 1024
    // (best), laid on white where it is transparent; empty when it cannot be encoded, or on
    // the work queue once the work is dropped.
    QByteArray JPEGBytes(int quality = 768) const;
    // Writes those bytes as a JPEG file, whole or not at all; false when they are empty.
    bool SaveAsJPEG(const FolderItem& file, int quality = 768) const;
    static int QtQuality(int frameworkQuality);

    QImage& image() {
        forgetSource();
        return image_;
    }
    const QImage& image() const { return image_; }

private:
    void forgetSource() {
        source_.reset();
        fullSize_ = QSize();
    }
    void rememberSource(const FolderItem& file);
    QImage image_;
    FolderItemPtr source_;     // the file opened whole, nil when none or drawn into since
    QDateTime sourceModified_; // the file's state when it was opened
    qint64 sourceLength_ = -1;
    QSize fullSize_; // valid for a stand-in only
    QByteArray profile_;
    std::unique_ptr<Graphics> graphics_;
    std::unique_ptr<Picture> mask_;
};

} // namespace fw
