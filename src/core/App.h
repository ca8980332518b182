#pragma once
// The application object: the program-wide state for the whole run and the services
// every window reaches through the accessor App().
#include "framework/base/Dictionary.h"

#include <QString>
#include <memory>

class MyFile_LBNodeArray;
class WPrev;
class Watermark;

class VemarixApp {
public:
    VemarixApp();
    ~VemarixApp();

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
};

// The single application object, made on first use.
VemarixApp& App();
