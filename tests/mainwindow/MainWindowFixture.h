#pragma once
// The main window opened over a chosen site with a temporary home, the preferences read
// from it, an empty photo list and the work folder ready, as the program's start leaves
// them. Messages are recorded instead of shown.
#include "core/App.h"
#include "core/FichierPreference.h"
#include "framework/Application.h"
#include "framework/Implicit.h"
#include "framework/Modal.h"
#include "framework/base/Testing.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Wimage.h"
#include "preparation/ModulePrepPhoto.h"
#include "support/TempRoot.h"
#include "support/WindowTesting.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>

// A photo file of that size, in the format its extension names.
inline QString writePhoto(const QString& path, int width, int height) {
    QDir().mkpath(QFileInfo(path).path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

// A stand-in for a window that others reach by class name: it records its openings and
// runs `onOpened` as it opens.
template <int N> struct StandIn : TestWindow, fw::Implicit<StandIn<N>> {
    static inline QStringList opened;
    static inline std::function<void()> onOpened;
    StandIn() {
        onOpen = [](TestWindow&) {
            opened << "opened";
            if (onOpened) onOpened();
        };
    }
    static QStringList& registerAs(const QString& className, std::function<void()> then = {}) {
        opened.clear();
        onOpened = std::move(then);
        fw::RegisterImplicit<StandIn>(className);
        return opened;
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    static constexpr const char* kPrefs = "data/DossierVemarixMacCNT/VEmarixMac.Pref";

    void SetUp() override {
        fw::testing::SetMessageHandler([this](const QString& t) { messages << t; });
        fw::testing::SetModalHandler([](fw::testing::ModalInfo&) {}); // modal windows are closed at once
        fw::RegisterImplicit<Wimage>("Wimage");
        App().DicoLang = std::make_shared<fw::Dictionary>();
        App().PPListeFichiers = std::make_shared<MyFile_LBNodeArray>();
        ModulePrepPhoto::PCouleurCadre = QColor(255, 255, 255);
        ModulePrepPhoto::Do_InitPChildRep();
    }
    void TearDown() override {
        while (fw::WindowCount() > 0)
            fw::WindowAt(0)->Close();
        App().PPBase_TypeSite = 0;
        App().PPbase_BaseUrl.clear();
        fw::testing::SetMessageHandler(nullptr);
        fw::testing::SetModalHandler(nullptr);
    }

    // Opens the main window over a site of that kind (0 gallery, 1 FTP) after reading the
    // preferences file as it stands.
    std::shared_ptr<Wimage> open(int siteKind = 1, const QString& address = "ftp.example.org") {
        FichierPreference::PrefClef.clear(); // the records of an earlier test in this process
        FichierPreference::PrefValeur.clear();
        FichierPreference::PrefLecture();
        App().PPBase_TypeSite = siteKind;
        App().PPbase_BaseUrl = address;
        return Wimage::Instance();
    }

    // Appends photo records, the given ones selected.
    void addPhotos(int count, std::initializer_list<int> selected = {}) {
        for (int i = 1; i <= count; ++i) {
            auto photo = std::make_shared<MyFile_LBNode>();
            photo->Constructor(QString("photo%1.jpg").arg(i), false);
            photo->NodeFolder = fw::FolderItem::FromPath(root.path() + "/" + photo->name);
            photo->Selected = std::find(selected.begin(), selected.end(), i) != selected.end();
            App().PPListeFichiers->Append(photo);
        }
    }

    TempRoot root;
    QStringList messages;
};
