// The shown photo's fields: the keys and focus changes that save what was typed.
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
