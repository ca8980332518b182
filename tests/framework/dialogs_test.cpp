// Dialogs through the modal seam: which button closed a message dialog, keys included;
// file dialogs with file-type filters; files dropped on a window.
#include "support/WindowTesting.h"

#include "framework/Dialogs.h"
#include "framework/Modal.h"
#include "framework/base/FileType.h"
#include "support/TempRoot.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using namespace fw;

namespace {

// Both texts carry tags, so that each run also shows that they are displayed as written. The
// action button stands for True in the cases below, the cancel button for False.
MessageDialog question() {
    MessageDialog d;
    d.Icon = MessageDialog::CautionIcon;
    d.ActionButton.Caption = "Oui";
    d.CancelButton.Visible = true;
    d.CancelButton.Caption = "Annuler";
    d.Message = "<b>Quitter</b> ?";
    d.Explanation = "<i>x</i>";
    return d;
}
} // namespace

TEST(Dialogs, MessageDialogTellsWhichButtonClosedIt) {
    struct Case { std::function<void(fw::testing::ModalInfo&)> answer; bool action; };
    std::vector<Case> cases = {
        {[](fw::testing::ModalInfo& i) { i.Press("Oui"); }, true},
        {[](fw::testing::ModalInfo& i) { i.Press("Annuler"); }, false},
        {[](fw::testing::ModalInfo& i) { QTest::keyClick(i.Widget, Qt::Key_Return); }, true},
        {[](fw::testing::ModalInfo& i) { QTest::keyClick(i.Widget, Qt::Key_Escape); }, false},
        {[](fw::testing::ModalInfo&) {}, false}, // left open: cancelled for the test
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        fw::testing::ModalInfo seen;
        // The script runs while the dialog is open and ShowModal is still waiting. It copies what
        // it was shown into seen, whose texts are compared after the dialog has closed.
        ModalScript script([&](fw::testing::ModalInfo& info) {
            seen = info;
            // Labels without a "<" are passed over, as only the others could be taken for markup.
            for (auto* label : info.Widget->findChildren<QLabel*>())
                if (label->text().contains("<")) EXPECT_EQ(label->textFormat(), Qt::PlainText) << "case " << n;
            cases[n].answer(info);
        });
        MessageDialog d = question();
        // The result points to one of the buttons inside d, so it is told by its address and is
        // valid only as long as d lives.
        MessageDialogButton* b = d.ShowModal();
        EXPECT_EQ(b == &d.ActionButton, cases[n].action) << "case " << n;
        EXPECT_EQ(seen.Buttons, (QStringList{"Oui", "Annuler"}));
        EXPECT_EQ(seen.DefaultButton, "Oui");
        EXPECT_EQ(seen.Message, "<b>Quitter</b> ?");
        EXPECT_EQ(seen.Explanation, "<i>x</i>");
    }
}

TEST(Dialogs, FileDialogsOfferTheFilterListsTypes) {
    TempRoot root;
    // The registered types are shared by the whole program. They are cleared before and after, so
    // that no other test's types show up in the filters and none are left behind.
    FileTypes::ClearForTesting();
    FileTypes::Register("jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "????");
    FileTypes::Register("png", ".png", "PNGf", "????");
    QString photo = root.write("photos/a.jpe", "x");
    fw::testing::ModalInfo seen;
    ModalScript script([&](fw::testing::ModalInfo& info) {
        seen = info;
        info.Choose(photo);
    });
    FileDialog d;
    d.Title = "Ajouter";
    // The semicolon at the end must do no harm: the list names two types.
    d.Filter = "jpeg;png;";
    FolderItemPtr f = d.ShowOpen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->NativePath(), photo);
    EXPECT_EQ(seen.Kind, "open");
    EXPECT_EQ(seen.Title, "Ajouter");
    EXPECT_TRUE(seen.Filters.join("|").contains("*.jpe")) << seen.Filters.join("|").toStdString();
    EXPECT_TRUE(seen.Filters.join("|").contains("png (*.png"));

    FolderItemPtr folder;
    {
        // This script answers the folder dialog while the outer one still exists, and its block
        // ends it straight after.
        ModalScript pick([&](fw::testing::ModalInfo& info) { info.Choose(root.path() + "/photos"); });
        folder = SelectFolder();
    }
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Name(), "photos");
    FileTypes::ClearForTesting();
}

TEST(Dialogs, TheSaveDialogProposesTheSuggestedNameAsItStandsAndWritesIt) {
    TempRoot root;
    FileTypes::ClearForTesting();
    FileTypes::Register("jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "????"); // ".jfif" first, as registered
    // The names cover an extension that is not the type's first, one in capitals, one of another
    // type and none at all. Adding or changing an extension would break the comparison of the path
    // for at least one of them.
    for (const QString name : {"IMG_0001.jpg", "IMG_0002.JPG", "vue.png", "Vue du port"}) {
        QString proposed;
        ModalScript script([&](fw::testing::ModalInfo& info) {
            auto* dialog = qobject_cast<QFileDialog*>(info.Widget);
            ASSERT_TRUE(dialog);
            // The name field is found by the object name it has in Qt's own file dialog, so this
            // needs that dialog and not the system's.
            proposed = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
            dialog->setDirectory(root.path()); // the name typed stays
            // The button is found by its caption, which also proves that ActionButtonCaption
            // reached the dialog.
            info.Press("Exporter");
        });
        FileDialog d;
        d.Filter = "jpeg";
        d.ActionButtonCaption = "Exporter";
        d.SuggestedFileName = name;
        const FolderItemPtr file = d.ShowSave();
        EXPECT_EQ(proposed, name);
        ASSERT_NE(file, nullptr) << name.toStdString();
        EXPECT_EQ(file->NativePath(), root.path() + "/" + name);
    }
    FileTypes::ClearForTesting();
}

class DropWindow : public TestWindow {
public:
    std::vector<FolderItemPtr> dropped;
    // Keeps the items of the latest drop only; a drop that is refused leaves the list as it was.
    void Event_DropObject(const std::vector<FolderItemPtr>& items) override { dropped = items; }
};

TEST(Dialogs, AWindowTakesDroppedFilesOfItsFilterListOnly) {
    TempRoot root;
    FileTypes::ClearForTesting();
    FileTypes::Register("jpeg", ".jpg", "JPEG", "????");
    auto w = std::make_shared<DropWindow>();
    w->Show();
    w->AcceptFileDrop("jpeg;");
    // Plays a drop as Qt delivers it: the enter event first, and the drop only if the window
    // accepted it. The events hold just a pointer to data, which therefore has to live until both
    // are sent.
    auto drop = [&](const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->widget(), &enter);
        if (!enter.isAccepted()) return;
        QDropEvent e(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->widget(), &e);
    };
    // One fitting file is enough for the drop to be accepted, and b.tif is then left out of what
    // the window gets.
    drop({root.write("a.jpg", "x"), root.write("b.tif", "x")});
    ASSERT_EQ(w->dropped.size(), 1u);
    EXPECT_EQ(w->dropped[0]->Name(), "a.jpg");
    // Emptied so that the next check cannot be met or missed because of a.jpg.
    w->dropped.clear();
    drop({root.write("c.tif", "x")});
    EXPECT_TRUE(w->dropped.empty());
    w->Close();
    FileTypes::ClearForTesting();
}
