#pragma once
// The shown photo's decoding and its preview, computed on the work queue so that the
// window's thread never decodes: the window asks, and is handed the picture on its own
// thread when it is made. Only the newest request counts: a new one drops what the ones
// before would hand back (a photo or options no longer shown), and what of them is
// already running finishes apart, unheeded and unwaited for.
#include "framework/base/FolderItem.h"
#include "framework/base/WorkQueue.h"
#include "framework/imaging/Picture.h"
#include "mainwindow/ClChampImage.h"
#include "preparation/ModulePrepPhoto_Web.h"
#include "preparation/PreparationSettings.h"

#include <functional>
#include <memory>

class PhotoPreview {
public:
    // The picture made, and what the image well shows of it when a well's size was given
    // (copied and fitted there too, away from the window's thread).
    using Made = std::function<void(const fw::PicturePtr& picture, const ClChampImage::Shown& shown)>;

    // Opens the photo file as the panel and the preview start from it: the picture whole
    // when its web picture is not smaller, else a stand-in decoded at the web picture's
    // size; either is kept, and the previews of it reuse it; nil when it cannot be opened, or when it
    // is larger than its web picture and `decodeLarge` is off. `options` give the web
    // picture's size.
    void Open(const fw::FolderItemPtr& file, bool decodeLarge,
              std::shared_ptr<const ModulePrepPhoto::OptionValues> options, const QSize& well, Made opened);
    // The web picture of `photo` (never drawn into meanwhile) with the settings; nil when
    // it cannot be made.
    void Preview(const fw::PicturePtr& photo, ModulePrepPhoto::PreparationSettings settings,
                 const QSize& well, Made previewed);
    // Nothing more is handed back; what runs is not waited for.
    void Cancel();
    // A request has not been answered yet.
    bool Running() const { return running_; }

    // What Open makes, on whatever thread calls it.
    static fw::PicturePtr OpenPhoto(const fw::FolderItem& file, bool decodeLarge,
                                    const ModulePrepPhoto::OptionControls& options,
                                    ModulePrepPhoto::DecodedPhoto& kept);

private:
    struct Result {
        fw::PicturePtr picture;
        ModulePrepPhoto::DecodedPhoto kept;
        ClChampImage::Shown shown;
    };
    void start(std::function<fw::PicturePtr(ModulePrepPhoto::DecodedPhoto& kept)> work, const QSize& well,
               Made made);
    fw::WorkQueue queue_;
    // The shown photo decoded at its web picture's size, as the last request answered left
    // it: each request works on its own copy, so a request dropped leaves it as it was.
    ModulePrepPhoto::DecodedPhoto kept_;
    bool running_ = false;
};
