#pragma once
// The main window's option controls kept in the preferences, in the order the window
// restores them when it opens and the settings write-back stores them: each control by
// name, the kind of value it holds and the value that stands for a missing key.
#include <array>

struct MainWindowOption {
    enum Kind { Check, Radio, Text, Index }; // box or radio button, combo box text, list index
    const char* key;
    const char* control;
    Kind kind;
    const char* byDefault;
};

inline constexpr std::array<MainWindowOption, 10> kMainWindowOptions{{
    {"PPWImgBtCadre", "CheckCadre", MainWindowOption::Check, "Non"},
    {"PPWImgBtBord", "CheckBordure", MainWindowOption::Check, "Non"},
    {"PPWImgBtOmbre", "CheckOmbre", MainWindowOption::Check, "Non"},
    {"PPWImgChTailCadre", "ChTailCadre", MainWindowOption::Text, "20"},
    {"PPWImgChCoulCadre", "ChCouleurCadre", MainWindowOption::Index, "0"},
    {"PPWImgBtSansModif", "CheckSansModif", MainWindowOption::Check, "Oui"},
    {"PPWImgChTail", "ChTail", MainWindowOption::Text, "450"},
    {"PPWImgBtLargHaut", "RadioLargHaut", MainWindowOption::Radio, "Oui"},
    {"PPWImgBtLargeur", "RadioLargeur", MainWindowOption::Radio, "Non"},
    {"PPWImgBtHauteur", "RadioHauteur", MainWindowOption::Radio, "Non"},
}};
