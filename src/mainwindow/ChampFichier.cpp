#include "mainwindow/ChampFichier.h"

#include "framework/Application.h"
#include "framework/base/Text.h"

bool ChampFichier::Event_KeyDown(const QString& key) {
    if (key.isEmpty()) return false;
    const char32_t c = key.toUcs4().value(0);
    if (c < 32 || c == 127) return false; // editing and navigation keys
    if (fw::InStr("abcdefghijklmnopqrstuvwxyz 0123456789+-", key) > 0) return false;
    fw::Beep();
    return true;
}
