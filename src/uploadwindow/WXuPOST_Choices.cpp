#include "uploadwindow/WXuPOST_Choices.h"

#include "framework/Implicit.h"

bool WXuPOST::Choices::CheckHighResol() {
    // Only an open main window: none is made for the question.
    const fw::WindowPtr main = fw::ExistingInstance("Wimage");
    const auto* check = main ? main->control<fw::CheckBox>("CheckHighResol") : nullptr;
    return check && check->Value();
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
