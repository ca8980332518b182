#pragma once
// What the preparation of a photo uses of the windows around it: the main window's option
// controls and text watermark, and the photo sender of a transfer window. The start-up sets
// the main window's accessors in PrepWindows(), so a window made later plugs in without a
// change here. A batch asks for the main window's settings once, as it starts, and hands
// its photos to the window that runs it (PhotoBatch).
#include "framework/base/FileSum.h"
#include "framework/base/FolderItem.h"
#include "framework/imaging/Picture.h"
#include "preparation/WatermarkSettings.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

namespace fw {
class Window;
}

namespace ModulePrepPhoto {

// The main window's option controls, read by name each time a photo is prepared:
// - check boxes CheckCadre (frame), CheckBordure (border lines), CheckOmbre (shadow),
//   CheckSansModif (resize), CheckWatermark and CheckRotation;
// - radio buttons RadioLargHaut (limit the larger side), RadioHauteur and RadioLargeur;
// - combo boxes ChTailCadre (frame width), ChTail (size limit) and ChRot (angle in
//   degrees), each read as its text, which the user may have typed;
// - the slider SLQualite: the JPEG quality from 0 to 100.
class OptionControls {
public:
    virtual ~OptionControls() = default;
    virtual bool Value(const QString& control) const = 0;   // a check box or radio button is on
    virtual QString Text(const QString& control) const = 0; // a combo box's text
    virtual int SliderValue(const QString& control) const = 0;
};

// The option controls of a window, found by name at each read: a check box's or radio
// button's value, a pop-up menu's or combo box's text, a slider's value. A control that
// is missing, or of another kind, reads as off, empty or 0.
class WindowOptionControls : public OptionControls {
public:
    explicit WindowOptionControls(std::shared_ptr<fw::Window> window) : window_(std::move(window)) {}
    bool Value(const QString& control) const override;
    QString Text(const QString& control) const override;
    int SliderValue(const QString& control) const override;

private:
    std::shared_ptr<fw::Window> window_;
};

// The main window's text watermark.
class WatermarkSource {
public:
    virtual ~WatermarkSource() = default;
    // The watermark as a picture whose alpha leaves only the text opaque; nil for none.
    virtual fw::PicturePtr MakeImgWatermark() = 0;
    // Where the top-left corner of the watermark picture `mark` goes so that its text lies
    // in the `photo` area of the picture it is drawn on.
    virtual int RetPosXWatermark(const fw::Picture& mark, const QRect& photo) = 0;
    virtual int RetPosYWatermark(const fw::Picture& mark, const QRect& photo) = 0;
    // Keeps the watermark picture made last (the main window's PimageWaterMark).
    virtual void SetPimageWaterMark(const fw::PicturePtr& picture) = 0;

    // The mark laid out on the `photo` area of a picture `scale` times as large as the web
    // photo, as the source lays it out now, as a function that may run on any thread while
    // the source changes, and once it is gone. By default the picture MakeImgWatermark makes
    // now, scaled, where RetPosXWatermark and RetPosYWatermark place it whatever the scale,
    // for a source whose placement reads nothing that changes and that outlives the
    // function.
    using Layout = std::function<PlacedMark(const PhotoRegion& photo, double scale)>;
    virtual Layout LayoutNow();
};

// A transfer window's photo sender: the FTP window's SendImage queues the uploads, the
// upload window's DoSendImage sends before it returns. `highResolutionSum` is the sum of the
// high-resolution copy taken as it was written, or none.
class PhotoSender {
public:
    virtual ~PhotoSender() = default;
    virtual void SendPhoto(const fw::FolderItemPtr& highResolution, const fw::FolderItemPtr& webPhoto,
                           const fw::FolderItemPtr& thumbnail, const QString& name, const QString& tagIds,
                           const QString& comment, const QString& author, const QString& date,
                           const fw::FileSum& highResolutionSum) = 0;
};

// The windows' accessors: each gives its window as it is now, made when it does not exist.
struct Windows {
    std::function<std::shared_ptr<OptionControls>()> MainWindowOptions;    // Wimage
    std::function<std::shared_ptr<WatermarkSource>()> MainWindowWatermark; // Wimage
    // What the batch of a transfer window hands its photos to, asked once as the batch
    // starts with the window that runs it: that window when unset. A test stands a
    // watcher before the window here.
    std::function<std::shared_ptr<PhotoSender>(const std::shared_ptr<PhotoSender>& window)> BatchSender;
};
Windows& PrepWindows();

} // namespace ModulePrepPhoto
