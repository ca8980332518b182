#include "uploadwindow/WXuPOST_Choices.h"

bool WXuPOST::Choices::CheckHighResol() {
    return highResolution_.Read();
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
