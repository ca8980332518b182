/*
 * Swaps the translator that supplies Qt's own texts: the previous one is taken out, the language
 * name is looked up among Qt's languages, and the matching catalogue is loaded, installed and kept
 * in a function-local static.
 */
#include "framework/ToolkitLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace fw {

namespace {
QLocale::Language languageNamed(const QString& name) {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty()) return QLocale::AnyLanguage;
    // Compares both names of each language, so "German" and "Deutsch" both give QLocale::German.
    for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l) {
        const auto language = QLocale::Language(l);
        if (wanted.compare(QLocale::languageToString(language), Qt::CaseInsensitive) == 0 ||
            wanted.compare(QLocale(language).nativeLanguageName(), Qt::CaseInsensitive) == 0)
            return language;
    }
    return QLocale::AnyLanguage;
}

// Not owned by the application object: it may go before this does at the very end.
std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
} // namespace

bool SetToolkitLanguage(const QString& language) {
    auto& current = installed();
    // Removed before anything can fail, so an unknown name ends in English, not in the previous
    // language.
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    const QLocale::Language wanted = languageNamed(language);
    if (wanted == QLocale::AnyLanguage || wanted == QLocale::English) return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(wanted), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // Qt keeps only the pointer; the static must own the translator for as long as it is
    // installed.
    current = std::move(translator);
    return true;
}

} // namespace fw
