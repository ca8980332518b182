#pragma once
// The application object: the program-wide state for the whole run and the services
// every window reaches through the accessor App().
#include "framework/Application.h"
#include "framework/base/Dictionary.h"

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

    // Start-up and the end of the run.
    void Event_Open() override;
    void Event_Close() override;

    // Chosen site: written only by the site manager, not kept between runs.
    QString PPbase_BaseUrl;
    QString PPBase_User;
    QString PPBase_Password; // plain text in memory only
    // Thumbnail settings.
    QString PPRedPrefix;
    QString PPRedTail;
    QString PPRedDossier;
    QString PPRedBtRadio;
    QString PPBtPreview;
    WPrev* PWPrev = nullptr;
    Watermark* PFenActive = nullptr;
    fw::DictionaryPtr PPLacard;
    int PPBase_TypeSite = 0; // 0 gallery web service, 1 FTP
    QString PPBase_Directory;
    QString PPrefLang = QStringLiteral("French");
    fw::DictionaryPtr DicoLang;
    QString PPWprefAuthor;
    QString PPBase_Port;
    std::shared_ptr<MyFile_LBNodeArray> PPListeFichiers;

    // Language dictionaries.
    void LoadDictionnary(const QString& language);
    QString Dico(const QString& key, const QString& defaultText) const;
    // Writes the form LoadDictionnary reads; false when the file cannot be written.
    bool SaveDictionnary(const fw::Dictionary& dictionary, const QString& language);

    // Settings write-back: stores the settings to keep and rewrites the preferences file.
    void MPrefEcritureXuWeb();
    // The main window, for the option controls the write-back reads by name; set by the
    // main window's module (none until it exists).
    std::function<std::shared_ptr<fw::Window>()> MainWindowAccessor;

    // Question boxes: true when the user answered with the Yes button.
    bool MsgQuitAppli();
    bool MyMessageBox(const QString& question);

    // Update check: true when the update server lists a newer version.
    bool MTestNewVersion(QString& reply);
    static void SetUpdateServerForTesting(const QString& host, int port);

    // Interface translation.
    void ChangeLangage(fw::Window& window);
    void ChangeMenuItemLang(const QString& menuName);

    // Localizable texts of the application (no localized strings ship with it).
    static QString kFileQuitShortcut() { return QStringLiteral("Cmd+Q"); }
    static QString kFileQuit() { return QStringLiteral("&Quitter"); }
    static QString kEditClear() { return QStringLiteral("&Effacer"); }
};

// The single application object, made on first use.
VemarixApp& App();
