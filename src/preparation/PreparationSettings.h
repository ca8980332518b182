#pragma once
// Everything the preparation of a photo reads from the windows around it, taken once on the
// interface thread when a batch starts: the main window's option controls, the frame colour,
// the text watermark as a finished picture, the work folder and the thumbnail settings. A
// preparation that reads only these runs on any thread, as the photos of a batch do.
#include "framework/base/FolderItem.h"
#include "preparation/ModulePrepPhoto_Windows.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <functional>
#include <memory>

namespace ModulePrepPhoto {

// The values the option controls had when they were copied; any other control reads as
// off, empty or 0, as a missing control does.
class OptionValues : public OptionControls {
public:
    // Copies every option control the preparation reads.
    explicit OptionValues(const OptionControls& from);
    bool Value(const QString& control) const override { return values_.value(control); }
    QString Text(const QString& control) const override { return texts_.value(control); }
    int SliderValue(const QString& control) const override { return sliders_.value(control); }

private:
    QHash<QString, bool> values_;
    QHash<QString, QString> texts_;
    QHash<QString, int> sliders_;
};

// The main window's watermark as it was when copied: its picture, drawn once, handed out as
// a new picture of the same pixels at each call, and laid out as the source laid marks out
// then. It keeps nothing of the source: the window may close, and go on the interface
// thread, while the photos of a batch are still prepared with its copy on the work threads.
class WatermarkCopy : public WatermarkSource {
public:
    // Takes the source's mark and layout.
    explicit WatermarkCopy(WatermarkSource& source);
    fw::PicturePtr MakeImgWatermark() override;
    int RetPosXWatermark(const fw::Picture& mark, const QRect& photo) override;
    int RetPosYWatermark(const fw::Picture& mark, const QRect& photo) override;
    void SetPimageWaterMark(const fw::PicturePtr&) override {}
    Layout LayoutNow() override { return layout_; }

    // There is a mark to draw.
    bool Draws() const { return !drawn_.isNull(); }
    // The mark laid out on the `photo` area of a picture `scale` times as large as the web
    // photo, as on the web photo. Any thread.
    PlacedMark LaidOut(const PhotoRegion& photo, double scale) const;
    // The size of the mark `scale` times as large, before any bound.
    QSize SizeAt(double scale) const;

private:
    QImage drawn_; // the mark as it is drawn, its mask applied; null for none
    Layout layout_;
};

// The box a thumbnail fits: its size (PPRedTail, a whole number) on the side its rule
// names (PPRedBtRadio: "1" the larger side, "2" the height, any other the width, as the
// thumbnail-settings window shows it).
struct ThumbnailFit {
    int size = 128;
    bool larger = true, height = false, width = false;
    static ThumbnailFit Of(const QString& size, const QString& rule);
};

struct PreparationSettings {
    std::shared_ptr<const OptionValues> options;
    QColor frameColour;
    std::shared_ptr<WatermarkCopy> watermark; // nil when the options draw none
    // Path of the folder the photos are prepared in: the work folder, or a batch's folder in
    // it; empty when there is none.
    QString workFolder;
    QString thumbnailPrefix;
    ThumbnailFit thumbnail;
    // "Copyright" and "Actif sur HD" are ticked, with a mark to draw (and, for a batch,
    // "Transfert Photo HD"): the high-resolution copy is the full-size picture with the mark,
    // not the photo's bytes.
    bool markHighResolution = false;
    // The chosen site is a gallery, which knows photos by the MD5 sum of their high-resolution
    // copy: the preparation computes it on its own thread, not the sender on the window's.
    bool sumHighResolution = false;

    // The settings of this moment, from the main window (made when it does not exist) and
    // the program's preferences. On the interface thread only.
    static PreparationSettings Now();
    // The options, frame colour and watermark of this moment, from the given controls and,
    // when the options draw one, the watermark `source` gives. On the interface thread only.
    static PreparationSettings Of(const OptionControls& controls,
                                  const std::function<std::shared_ptr<WatermarkSource>()>& source);
};

} // namespace ModulePrepPhoto
