// The gallery tags page: the tag list with a check box per tag, and the creation of new
// tags. Only the list's check-box column is in place yet; the requests to the gallery do
// nothing until the tags page is built.
#include "mainwindow/Wimage.h"

void Wimage::ListboxTag_Open() {
    ListboxTag->SetColumnType(0, fw::ListBox::TypeCheckBox);
}
bool Wimage::ListboxTag_CellBackgroundPaint(fw::Graphics&, int, int) {
    return false;
}
void Wimage::BtnAppliquer_Action() {
    Do_AddTag();
}
void Wimage::Do_GetTags() {}
void Wimage::Do_ListCreatTag(const QString&) {}
QString Wimage::Verifaccent(const QString& text) {
    return text;
}
void Wimage::Do_AddTag() {}
