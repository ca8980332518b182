#pragma once
// What the window's client reads: "Transfert Photo HD" and the albums as the batch under
// way was asked as it began, and the rows of this window's category list.
#include "gallery/UploadChoices.h"
#include "uploadwindow/WXuPOST.h"

class WXuPOST::Choices : public UploadChoices {
public:
    explicit Choices(WXuPOST& window) : window_(window) {}
    bool CheckHighResol() override;
    QString BatchCategories() override;
    int CategoryListCount() override;
    bool CategorySelected(int row) override;
    QString CategoryTag(int row) override;

private:
    WXuPOST& window_; // the window owns the client that holds this
};
