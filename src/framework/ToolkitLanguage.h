#pragma once
// The language of the toolkit's own texts: the labels and buttons of the open, save and
// folder dialogs and the standard buttons of message boxes, which the program does not
// write itself.
#include <QString>

namespace fw {

// Puts in place the toolkit's translation for a language named as the program names its
// languages, in English or in the language itself ("French", "english", "Deutsch"). English,
// or a language the toolkit has no translation for, leaves its English texts. Dialogs made
// afterwards show the language. Returns whether a translation is in place.
bool SetToolkitLanguage(const QString& language);

} // namespace fw
