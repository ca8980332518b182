#pragma once
// The upload window against a gallery peer started for the test, logged in as the chosen
// site's login: message boxes and error windows collected instead of shown, the
// create-category dialog answered by the test.
#include "core/App.h"
#include "core/ErrorWin.h"
#include "framework/Controls.h"
#include "framework/base/Testing.h"
#include "gallery/CURL.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "peers/GalleryPeer.h"
#include "preparation/ModulePrepPhoto_Windows.h"
#include "support/TempRoot.h"
#include "support/TextPrinting.h"
#include "support/WindowTesting.h"
#include "uploadwindow/WCreatCategorie.h"
#include "uploadwindow/WXuPOST.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

class UploadWindowTest : public testing::Test {
protected:
    TempRoot temp;
    std::unique_ptr<GalleryPeer> peer = GalleryPeer::Start();
    QStringList messages; // message boxes, in order
    QStringList errors;   // error windows as "title / message"
    // Answers the create-category dialog; unset, the dialog is left to be cancelled.
    std::function<void(WCreatCategorie&)> answerDialog;
    // Runs at each message box, before it is recorded.
    std::function<void(const QString&)> onMessage;

    void SetUp() override {
        ASSERT_TRUE(peer);
        App().PPbase_BaseUrl = peer->url();
        App().PPBase_User = "admin";
        App().PPBase_Password = "secret";
        App().PPBase_TypeSite = 0;
        App().DicoLang = std::make_shared<fw::Dictionary>();
        fw::testing::SetMessageHandler([this](const QString& text) {
            if (onMessage) onMessage(text);
            messages << text;
        });
        fw::testing::SetModalHandler([this](fw::testing::ModalInfo& info) {
            if (info.Kind != "window") return;
            if (auto error = ErrorWin::Existing()) {
                errors << error->TitleField->Text() + " / " + error->MessageField->Text();
                error->Close();
            } else if (auto dialog = WCreatCategorie::Existing(); dialog && answerDialog) {
                answerDialog(*dialog);
            }
        });
    }
    void TearDown() override {
        if (auto w = WXuPOST::Existing()) w->Close();
        fw::testing::SetMessageHandler(nullptr);
        fw::testing::SetModalHandler(nullptr);
        ModulePrepPhoto::PrepWindows() = {};
    }

    // A photo of the photo list, which must exist: a small JPEG of its own colour and
    // size, so that the gallery takes each as a new one, named "photo" + n.
    void addPhoto(int n, bool selected, const QString& date = {}, const QString& comment = {},
                  const QString& author = {}) {
        QImage image(64 + n, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(n * 60 % 360, 200, 200));
        const QString path = temp.path() + QString("/photos/DSC_%1.jpg").arg(n);
        QDir().mkpath(temp.path() + "/photos");
        ASSERT_TRUE(image.save(path, "JPEG", 90));
        auto photo = std::make_shared<MyFile_LBNode>();
        photo->NodeFolder = fw::FolderItem::FromPath(path);
        photo->NewName = QString("photo%1").arg(n);
        photo->Selected = selected;
        photo->NewDate = date;
        photo->NewComment = comment;
        photo->NewAuthor = author;
        App().PPListeFichiers->Append(photo);
    }

    // The visible rows of the category list, each indented by a space per level.
    static QStringList rows(const WXuPOST& w) {
        QStringList out;
        for (int r = 0; r < w.Listbox1->ListCount(); ++r)
            out << QString(w.Listbox1->RowIndent(r), ' ') + w.Listbox1->Cell(r, 0);
        return out;
    }
    // The tree below a row: each row's text and tag, its children in brackets.
    static QString tree(const AppleListboxRowPtr& row) {
        QString out;
        for (const auto& child : *row->Children) {
            if (!out.isEmpty()) out += ' ';
            out += child->Text + "#" + child->Tag;
            if (!child->Children->empty()) out += "[" + tree(child) + "]";
        }
        return out;
    }
    // The visible row of the category of this id; -1 when none shows.
    static int rowOf(const WXuPOST& w, const QString& id) {
        for (int r = 0; r < w.Listbox1->ListCount(); ++r)
            if (w.Listbox1->GetChildAtRowNumber(r)->Tag == id) return r;
        return -1;
    }
    // The recorded requests of one method, in order.
    QList<QJsonObject> requests(const QString& method) {
        QList<QJsonObject> found;
        for (const QJsonValue& r : peer->records())
            if (r.toObject()["method"].toString() == method) found << r.toObject();
        return found;
    }
    // The three buttons' enabled states, as "Retour Creer Transfert" with 1 or 0.
    static QString buttons(const WXuPOST& w) {
        return QString("%1 %2 %3")
            .arg(int(w.BtnRetour->Enabled()))
            .arg(int(w.BtnCreerCat->Enabled()))
            .arg(int(w.BtnTransfertFile->Enabled()));
    }
    // Tries the close box; true when the window refused to close.
    static bool closeRefused(WXuPOST& w) {
        w.widget()->close();
        return w.IsOpen();
    }
};
