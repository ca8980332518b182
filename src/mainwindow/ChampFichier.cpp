#include "mainwindow/ChampFichier.h"

#include "framework/Application.h"
#include "framework/base/Text.h"

namespace {
bool typable(const QString& character) {
    return fw::InStr("abcdefghijklmnopqrstuvwxyz 0123456789+-", character) > 0;
}
} // namespace

bool ChampFichier::Event_KeyDown(const QString& key) {
    if (key.isEmpty()) return false;
    const char32_t c = key.toUcs4().value(0);
    if (c < 32 || c == 127) return false; // editing and navigation keys
    if (typable(key)) return false;
    fw::Beep();
    return true;
}

QString ChampFichier::FilterInsertedText(const QString& inserted) {
    QString kept;
    bool refused = false;
    for (const char32_t c : inserted.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (typable(character))
            kept += character;
        else if (c >= 32 && c != 127)
            refused = true; // line feeds and tabs go as a typed Return or Tab would: silently
    }
    if (refused) fw::Beep();
    return kept;
}
