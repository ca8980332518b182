// Loading and saving the language dictionaries, and looking texts up.
#include "core/App.h"
#include "core/FichierPreference.h"
#include "framework/ToolkitLanguage.h"
#include "framework/base/Encoding.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Streams.h"
#include "framework/base/Testing.h"
#include "framework/base/Text.h"

namespace {

// The file of a language, or nil when the name cannot stand as one file name.
fw::FolderItemPtr dictionaryFile(const QString& language) {
    if (language.contains('/') || language.contains(QChar(0))) return nullptr;
    auto folder = FichierPreference::GetRepDico();
    return folder ? folder->Child("VemarixMac_" + language + ".lng") : nullptr;
}

} // namespace

void VemarixApp::LoadDictionnary(const QString& language) {
    if (!DicoLang) DicoLang = std::make_shared<fw::Dictionary>();
    auto file = dictionaryFile(language);
    const bool found = file && file->Exists();
    // The toolkit's own dialogs speak the language the interface shows, which keeps its
    // French texts when the language has no dictionary.
    fw::SetToolkitLanguage(found ? language : QStringLiteral("French"));
    if (!found) {
        fw::MsgBox(Dico("KErrNoDico", "Dictionnaire inexistant"));
        return;
    }
    auto in = fw::TextInputStream::Open(*file);
    if (!in) {
        fw::MsgBox(Dico("KErrLectDic", "Erreur Lecture Dictionnaire"));
        return;
    }
    const QString text = QString::fromUtf8(fw::DecodeBase64(in->ReadAllBytes()));
    // Lines end at CR alone; a line feed is an ordinary character of a line.
    for (const QString& line : text.split('\r')) {
        DicoLang->SetValue(fw::NthField(line, ";", 1), fw::NthField(line, ";", 2));
        fw::backgroundTask();
    }
}

QString VemarixApp::Dico(const QString& key, const QString& defaultText) const {
    if (DicoLang && DicoLang->HasKey(key)) return DicoLang->Value(key).toString();
    return defaultText;
}

bool VemarixApp::SaveDictionnary(const fw::Dictionary& dictionary, const QString& language) {
    auto file = dictionaryFile(language);
    if (!file) return false;
    QStringList lines;
    for (int i = 0; i < dictionary.Count(); ++i) {
        lines << dictionary.Key(i) + ";" + dictionary.ValueAt(i).toString();
        fw::backgroundTask();
    }
    // Separators only: a CR after the last line would load back as an extra empty key.
    return fw::SaveWholeFile(*file, fw::EncodeBase64(lines.join('\r').toUtf8(), 76));
}
