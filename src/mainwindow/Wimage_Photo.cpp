// The shown photo: the keys and focus changes that save its fields, its preview, the
// export of the preview and the text watermark. The preview's entry points do nothing
// until the preview is built.
#include "mainwindow/Wimage.h"

namespace {
// Return and Tab end an entry in one of the photo's fields.
bool endsEntry(const QString& key) {
    return key == QChar(13) || key == QChar(9);
}
} // namespace

void Wimage::ChNewName_KeyUp(const QString& key) {
    if (endsEntry(key)) Do_SauveSaisie();
}
void Wimage::ChNewName_LostFocus() {
    Do_SauveSaisie();
}
void Wimage::ChNewComment_LostFocus() {
    Do_SauveSaisie();
}
void Wimage::ChNewComment_KeyUp(const QString& key) {
    if (endsEntry(key)) Do_SauveSaisie();
}
void Wimage::FieldCreateDate_LostFocus() {
    Do_SauveSaisie();
}
void Wimage::FieldCreateDate_KeyUp(const QString& key) {
    if (endsEntry(key)) Do_SauveSaisie();
}
void Wimage::FieldAuthor_KeyUp(const QString& key) {
    if (endsEntry(key)) Do_SauveSaisie();
}
void Wimage::FieldAuthor_LostFocus() {
    Do_SauveSaisie();
}
void Wimage::ChNewTag_LostFocus() {
    Do_SauveSaisie();
}
void Wimage::ChNewTag_KeyUp(const QString& key) {
    if (endsEntry(key)) Do_SauveSaisie();
}

void Wimage::mPrevisu() {}
// The toolbar's buttons take no focus: what was typed in the panel is saved first.
void Wimage::Do_Export() {
    Do_SauveSaisie();
}
fw::PicturePtr Wimage::MakeImgWatermark() {
    return nullptr;
}
int Wimage::RetPosXWatermark(const fw::Picture&) {
    return 0;
}
int Wimage::RetPosYWatermark(const fw::Picture&) {
    return 0;
}
void Wimage::MOuvrirFich(const fw::FolderItemPtr&) {}
void Wimage::MOuvrirPict(const fw::PicturePtr&) {}
void Wimage::MAffichePreview(const fw::PicturePtr&, bool) {}
