#pragma once
// The upload batch against the gallery peer: a main window of the controls the batch reads,
// a photo list of small photos, and a sender that records what it is handed before the
// window sends it.
#include "UploadWindowFixture.h"

#include "framework/Implicit.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "preparation/ModulePrepPhoto.h"
#include "support/FileSnapshot.h"

#include <QDir>
#include <QImage>

// The controls of the main window that the batch reads by name, and the frame options of
// the preparation for a test that reads them (ModulePrepPhoto::WindowOptionControls).
struct MainWindowStandIn : TestWindow, fw::Implicit<MainWindowStandIn> {
    fw::ListBox* ListboxTag = nullptr;
    fw::CheckBox* CheckHighResol = nullptr;
    fw::CheckBox* CheckCadre = nullptr;
    fw::ComboBox* ChTailCadre = nullptr;
    fw::Slider* SLQualite = nullptr;
    MainWindowStandIn() {
        controls = [this](TestWindow& w) {
            ListboxTag = w.Add<fw::ListBox>("ListboxTag");
            ListboxTag->SetColumnCount(3);
            ListboxTag->SetColumnType(0, fw::ListBox::TypeCheckBox);
            CheckHighResol = w.Add<fw::CheckBox>("CheckHighResol");
            CheckCadre = w.Add<fw::CheckBox>("CheckCadre");
            ChTailCadre = w.Add<fw::ComboBox>("ChTailCadre");
            SLQualite = w.Add<fw::Slider>("SLQualite");
            SLQualite->SetMaximum(100);
            SLQualite->SetValue(90);
        };
    }
    void addTag(const QString& name, int id, bool checked) {
        ListboxTag->AddRow(name);
        ListboxTag->SetCell(ListboxTag->LastIndex(), 1, QString::number(id));
        ListboxTag->SetCellCheck(ListboxTag->LastIndex(), 0, checked);
    }
};

// What the photo sender was handed, and how the window stood at that moment.
struct Sent {
    FileSnapshot high{nullptr}, web{nullptr}, thumb{nullptr};
    QString name, tagIds, comment, author, date;
    QString caption, buttons;
    bool waitCursor = false, closeRefused = false;
};

// Passes every prepared photo on to the upload window, or only records it.
struct RecordingSender : ModulePrepPhoto::PhotoSender {
    bool forward = true;
    QList<Sent> sent;
    // Runs as each photo is handed over, before it is sent.
    std::function<void(int photo)> before;
    void SendPhoto(const fw::FolderItemPtr& high, const fw::FolderItemPtr& web,
                   const fw::FolderItemPtr& thumb, const QString& name, const QString& tagIds,
                   const QString& comment, const QString& author, const QString& date,
                   const fw::FileSum& highResolutionSum) override {
        auto w = WXuPOST::Existing();
        Sent s;
        s.high = FileSnapshot(high);
        s.web = FileSnapshot(web);
        s.thumb = FileSnapshot(thumb);
        s.name = name;
        s.tagIds = tagIds;
        s.comment = comment;
        s.author = author;
        s.date = date;
        if (w) {
            s.caption = w->BtnTransfertFile->Caption();
            s.buttons = QString("%1 %2 %3")
                            .arg(int(w->BtnRetour->Enabled()))
                            .arg(int(w->BtnCreerCat->Enabled()))
                            .arg(int(w->BtnTransfertFile->Enabled()));
            s.waitCursor = w->MouseCursor() == fw::Window::WaitCursor;
            w->widget()->close();
            s.closeRefused = w->IsOpen();
        }
        sent << s;
        if (before) before(int(sent.size()));
        if (forward && w)
            w->DoSendImage(high, web, thumb, name, tagIds, comment, author, date, highResolutionSum);
    }
};

class UploadBatch : public UploadWindowTest {
protected:
    std::shared_ptr<RecordingSender> sender = std::make_shared<RecordingSender>();
    std::shared_ptr<MainWindowStandIn> main;

    void SetUp() override {
        UploadWindowTest::SetUp();
        ModulePrepPhoto::Do_InitPChildRep();
        App().PPRedPrefix = "TN-";
        App().PPListeFichiers = std::make_shared<MyFile_LBNodeArray>();
        ModulePrepPhoto::PrepWindows().BatchSender = [this](const auto&) { return sender; };
        fw::RegisterImplicit<MainWindowStandIn>("Wimage");
        main = MainWindowStandIn::Instance();
    }
    void TearDown() override {
        main->Close();
        UploadWindowTest::TearDown();
        App().PPListeFichiers.reset();
    }

    // A photo file of the list under the name to publish.
    MyFile_LBNodePtr addNode(const QString& path, const QString& name, bool selected = true) {
        auto photo = std::make_shared<MyFile_LBNode>();
        photo->NodeFolder = fw::FolderItem::FromPath(path);
        photo->NewName = name;
        photo->Selected = selected;
        App().PPListeFichiers->Append(photo);
        return photo;
    }
    // A photo of the list made of noise: its file takes several chunks.
    QString addLargePhoto(int n) {
        QImage image(480, 400, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(
                    x, y, qRgb((x * 7919 + y * 104729 + n) % 251, (x * 31 + y * 17) % 253, (x ^ y) % 255));
        const QString path = temp.path() + QString("/photos/DSC_%1.jpg").arg(n);
        QDir().mkpath(temp.path() + "/photos");
        EXPECT_TRUE(image.save(path, "JPEG", 100));
        addNode(path, QString("photo%1").arg(n));
        return path;
    }
    // Opens the window and chooses the category of this id.
    std::shared_ptr<WXuPOST> openWithCategory(int category) {
        auto w = WXuPOST::Instance();
        w->Listbox1->SetListIndex(rowOf(*w, QString::number(category)));
        return w;
    }
};
