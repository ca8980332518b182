#pragma once
// What the window's client reads while it uploads a photo: the main window's check box
// CheckHighResol (HighResolutionTick) and the rows of this window's category list.
#include "core/HighResolutionTick.h"
#include "gallery/UploadChoices.h"
#include "uploadwindow/WXuPOST.h"

class WXuPOST::Choices : public UploadChoices {
public:
    explicit Choices(WXuPOST& window) : window_(window) {}
    bool CheckHighResol() override;
    int CategoryListCount() override;
    bool CategorySelected(int row) override;
    QString CategoryTag(int row) override;

private:
    WXuPOST& window_; // the window owns the client that holds this
    HighResolutionTick highResolution_;
};
