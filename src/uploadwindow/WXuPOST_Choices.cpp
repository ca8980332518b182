#include "uploadwindow/WXuPOST_Choices.h"

#include "preparation/BatchChoices.h"

// Off outside a batch: only a batch sends photos.
bool WXuPOST::Choices::CheckHighResol() {
    return window_.myChoices && window_.myChoices->highResolution;
}

// None outside a batch: only a batch sends photos.
QString WXuPOST::Choices::BatchCategories() {
    return window_.myChoices ? window_.myChoices->categories : QString();
}

int WXuPOST::Choices::CategoryListCount() {
    return window_.Listbox1->ListCount();
}

bool WXuPOST::Choices::CategorySelected(int row) {
    return window_.Listbox1->Selected(row);
}

QString WXuPOST::Choices::CategoryTag(int row) {
    const AppleListboxRowPtr shown = window_.Listbox1->GetChildAtRowNumber(row);
    return shown ? shown->Tag : QString();
}
