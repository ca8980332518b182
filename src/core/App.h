#pragma once
// The application object: the program-wide state for the whole run and the services
// every window reaches through the accessor App(). Its open and close events reach into
// the photo list and the work folder, which build on this layer: the program's start-up
// (src/app) makes the one object, of a class that adds them.
#include "framework/Application.h"
#include "framework/base/Dictionary.h"
#include "framework/base/FolderItem.h"

#include <QString>
#include <functional>
#include <memory>

class MyFile_LBNodeArray;
class WPrev;
class Watermark;
namespace fw {
class Window;
}

class VemarixApp : public fw::Application {
public:
    VemarixApp();
    ~VemarixApp() override;

    // Chosen site: written only by the site manager, not kept between runs.
    QString PPbase_BaseUrl;
    QString PPBase_User;
    QString PPBase_Password; // plain text in memory only
    // Thumbnail settings.
    QString PPRedPrefix;
    QString PPRedTail = QStringLiteral("128");
    QString PPRedDossier;
    QString PPRedBtRadio = QStringLiteral("1"); // the larger side
    QString PPBtPreview;
    // The open preview window; none when it closes.
    std::weak_ptr<WPrev> PWPrev;
    // The watermark settings window activated last; held weakly, so a closed one is none.
    std::weak_ptr<Watermark> PFenActive;
    // The watermark settings: from start-up on, those the watermark window shows before any
    // change, until it is confirmed.
    fw::DictionaryPtr PPLacard;
    int PPBase_TypeSite = 0; // 0 gallery web service, 1 FTP
    QString PPBase_Directory;
    QString PPrefLang = QStringLiteral("French");
    fw::DictionaryPtr DicoLang;
    QString PPWprefAuthor;
    QString PPBase_Port;
    std::shared_ptr<MyFile_LBNodeArray> PPListeFichiers;
    // The folder of the last export in this run; none before the first.
    fw::FolderItemPtr PPDossierExport;

    // Language dictionaries.
    void LoadDictionnary(const QString& language);
    QString Dico(const QString& key, const QString& defaultText) const;
    // Writes the form LoadDictionnary reads; false when the file cannot be written.
    bool SaveDictionnary(const fw::Dictionary& dictionary, const QString& language);

    // Settings write-back: stores the settings to keep, among them the main window's
    // option controls read by name, and rewrites the preferences file. The main window
    // is reached through its implicit instance; the main window itself, while it closes,
    // hands itself in, so that no new main window can be made then.
    void MPrefEcritureXuWeb();
    void MPrefEcritureXuWeb(fw::Window& mainWindow);
    // The write-back as the program ends: a main window still there is read, none is made.
    void MPrefEcritureEnQuittant();
    // Rewrites the preferences file from the records in memory; a failed write (the old
    // file kept as it was) is told to the user. False then.
    bool MPrefSauvegarde();

    // Question boxes: true when the user answered with the Yes button.
    bool MsgQuitAppli();
    bool MyMessageBox(const QString& question);

    // Update check: true when the update server lists a newer version. The whole check
    // ends within `seconds` (15 unless a test lowers it), however the server answers.
    // `answered`, when given, tells whether a valid answer came: the whole file, with the
    // HTTP status 200; without one the check is False and the reply empty.
    bool MTestNewVersion(QString& reply, bool* answered = nullptr);
    static void SetUpdateServerForTesting(const QString& host, int port, int seconds = 15);
    // While set, the check gives what `check` gives, and asks no server (nil: the server
    // again); an empty reply counts as no answer.
    static void SetUpdateCheckForTesting(std::function<bool(QString& reply)> check);

    // Interface translation.
    void ChangeLangage(fw::Window& window);
    void ChangeMenuItemLang(const QString& menuName);

    // Localizable texts of the application (no localized strings ship with it).
    static QString kFileQuitShortcut() { return QStringLiteral("Cmd+Q"); }
    static QString kFileQuit() { return QStringLiteral("&Quitter"); }
    static QString kEditClear() { return QStringLiteral("&Effacer"); }

private:
    void writeBack(const std::function<std::shared_ptr<fw::Window>()>& mainWindow);
};

// The application object the start-up made; where no start-up runs (a test of the
// services alone), a plain one made on first use.
VemarixApp& App();
