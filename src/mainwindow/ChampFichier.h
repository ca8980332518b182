#pragma once
// The file-name field: a text field into which the user can type only letters, digits,
// the space, "+" and "-", the characters safe in a published name. Editing and navigation
// keys work as usual; pasted and dropped text is held to the same characters, while text
// the program puts into the field is not filtered.
#include "framework/TextControls.h"

class ChampFichier : public fw::TextField {
protected:
    // Keeps every key to itself: the window holding the field hears no key-down event.
    bool Event_KeyDown(const QString& key) override;
    // Pasted or dropped text keeps the characters that can be typed; a refused one beeps.
    QString FilterInsertedText(const QString& inserted) override;
};
