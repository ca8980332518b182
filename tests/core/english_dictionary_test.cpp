// The English dictionary shipped with the program holds a text for every key the program
// looks up: the keys written in the code, the menus' keys, and the "K" and "KHelp" keys that
// the window translation forms from the names of the controls of the windows that translate
// themselves. The keys are read from the source tree, so every window that joins the
// program is checked too.
#include "framework/base/Encoding.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString kSource = QStringLiteral(VEMARIX_SOURCE_DIR);

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every source file of the program, path and text.
QHash<QString, QString> sources() {
    QHash<QString, QString> out;
    QDirIterator it(kSource + "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(path.mid(kSource.size() + 1), readText(path));
    }
    return out;
}

// The keys of a dictionary file, as the program reads them, to their texts.
QHash<QString, QString> dictionary(const QString& language) {
    const QString text = QString::fromUtf8(fw::DecodeBase64(
        readText(kSource + "/resources/dictionaries/VemarixMac_" + language + ".lng").toLatin1()));
    QHash<QString, QString> out;
    for (const QString& line : text.split('\r'))
        out.insert(line.section(';', 0, 0).toLower(), line.section(';', 1, 1));
    return out;
}

// How the window translation treats a control, by the first of these kinds it is of (the
// order in which the translation tries them): its text under "K" + name, its help tag
// under "KHelp" + name.
struct Rule {
    const char* kind;
    bool text, help;
};
constexpr Rule kRules[] = {
    {"Label", true, false},     {"GroupBox", true, false},    {"PushButton", true, true},
    {"TextField", false, true}, {"ListBox", true, false},     {"CheckBox", true, false},
    {"PopupMenu", true, false}, {"BevelButton", true, false}, {"RadioButton", true, false}};

// Each class of the program and of the framework to its base class.
QHash<QString, QString> bases(const QHash<QString, QString>& files) {
    static const QRegularExpression decl(R"(class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(?:fw::)?(\w+))");
    QHash<QString, QString> out;
    for (const QString& text : files)
        for (auto m = decl.globalMatch(text); m.hasNext();) {
            const auto c = m.next();
            out.insert(c.captured(1), c.captured(2));
        }
    return out;
}

const Rule* ruleFor(QString kind, const QHash<QString, QString>& base) {
    QStringList chain;
    for (int depth = 0; !kind.isEmpty() && depth < 10; ++depth, kind = base.value(kind))
        chain << kind;
    for (const Rule& r : kRules)
        if (chain.contains(r.kind)) return &r;
    return nullptr;
}

// The class of the function whose definition, starting a line, comes last before `at`.
QString owner(const QString& text, qsizetype at) {
    static const QRegularExpression definition(R"(^[^\s#/].*?\b(\w+)::~?\w+\([^;]*$)",
                                               QRegularExpression::MultilineOption);
    QString cls;
    for (auto m = definition.globalMatch(text.left(at)); m.hasNext();)
        cls = m.next().captured(1);
    return cls;
}

// The window classes that translate themselves.
QSet<QString> translatingWindows(const QHash<QString, QString>& files) {
    static const QRegularExpression call(R"(ChangeLangage\(\s*\*this\s*\))");
    QSet<QString> out;
    for (const QString& text : files)
        for (auto m = call.globalMatch(text); m.hasNext();)
            out.insert(owner(text, m.next().capturedStart()));
    return out;
}

// Every key the program looks up, with where it comes from.
QHash<QString, QString> keysUsed() {
    const QHash<QString, QString> files = sources();
    const QHash<QString, QString> base = bases(files);
    const QSet<QString> windows = translatingWindows(files);
    // A key literal: "K" and a capital, not the start of a key built at run time.
    static const QRegularExpression literal(R"re("(K[A-Z]\w*)"(?!\s*\+))re");
    static const QRegularExpression control(
        R"re(add<\s*(?:fw::)?(\w+)\s*>\(\s*(?:\{\s*\.name\s*=\s*)?(?:QStringLiteral\()?"(\w+)"\)?\s*(,\s*\.index\b)?)re");
    static const QRegularExpression menu(R"re(addMenu\(\s*"(\w+)")re");
    static const QRegularExpression item(R"re(addItem\(\s*"\w+"\s*,\s*"(\w+)"\s*,\s*"([^"]*)")re");
    QHash<QString, QString> keys;
    for (auto f = files.cbegin(); f != files.cend(); ++f) {
        const QString& text = f.value();
        for (auto m = literal.globalMatch(text); m.hasNext();)
            keys.insert(m.next().captured(1), f.key());
        for (auto m = control.globalMatch(text); m.hasNext();) {
            const auto c = m.next();
            // The members of a control array share one key, so no text of the dictionary
            // can suit them all: they keep their own.
            if (!c.captured(3).isEmpty() || !windows.contains(owner(text, c.capturedStart()))) continue;
            if (const Rule* r = ruleFor(c.captured(1), base)) {
                if (r->text) keys.insert("K" + c.captured(2), f.key() + " (" + c.captured(1) + ")");
                if (r->help) keys.insert("KHelp" + c.captured(2), f.key() + " (" + c.captured(1) + ")");
            }
        }
        for (auto m = menu.globalMatch(text); m.hasNext();)
            keys.insert("K" + m.next().captured(1), f.key());
        for (auto m = item.globalMatch(text); m.hasNext();) {
            const auto c = m.next();
            if (c.captured(2) != "-") keys.insert("K" + c.captured(1), f.key()); // separators stay lines
        }
    }
    return keys;
}

} // namespace

TEST(EnglishDictionary, HoldsEveryKeyTheCodeAndTheWindowsUse) {
    const QHash<QString, QString> english = dictionary("English");
    ASSERT_GT(english.size(), 100) << "the file is read";
    const QHash<QString, QString> used = keysUsed();
    // What the scan must find, so that a change of the source's form cannot empty it.
    for (const char* known : {"KMsgGestionnaire", "KBtnValid", "KHelpBtnValid", "KHelpChHote", "KTypeSite",
                              "KMnAPropos", "KStatmailKog", "KGrpLang", "KLBApplic", "KErrGetCat"})
        EXPECT_TRUE(used.contains(known)) << known;
    EXPECT_FALSE(used.contains("KHelp"));
    EXPECT_FALSE(used.contains("KOKButton")) << "the error window does not translate itself";
    EXPECT_FALSE(used.contains("KUntitledSeparator"));
    for (auto k = used.cbegin(); k != used.cend(); ++k)
        EXPECT_TRUE(english.contains(k.key().toLower()))
            << k.key().toStdString() << " from " << k.value().toStdString();
}

TEST(EnglishDictionary, TranslatesTheFrenchTexts) {
    const QHash<QString, QString> english = dictionary("English");
    struct Case {
        const char* key;
        const char* text;
    };
    for (Case c : {Case{"kmsgnewver", "A NEW VERSION IS AVAILABLE: "}, Case{"KBtnQuit", "Quit"},
                   Case{"KMsgGestionnaire", "Site Manager - "}, Case{"KMnPreference", "Preferences"},
                   Case{"KTypeSite", "HTTP - Recommended for PIWIGO\nFTP - File Transfer Protocol"}})
        EXPECT_EQ(english.value(QString(c.key).toLower()), c.text) << c.key;
}
