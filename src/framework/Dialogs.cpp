/*
 * Shows message and file dialogs modally, built on Qt's own. Both kinds fill a Qt dialog from the
 * object's public fields, describe it in a ModalInfo and hand the two to ExecDialog, then turn the
 * outcome into a button or file items. The Qt dialog lives only for that call, whereas the button
 * returned belongs to the MessageDialog and the chosen items stay in items_ until the next run.
 */
#include "framework/Dialogs.h"

#include "framework/Modal.h"
#include "framework/Window.h"
#include "framework/base/FileType.h"
#include "framework/base/Testing.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace fw {

MessageDialog::MessageDialog() {
    ActionButton.Caption = QStringLiteral("OK");
    ActionButton.Visible = true;
    ActionButton.Default = true;
    CancelButton.Caption = QStringLiteral("Annuler");
    CancelButton.Cancel = true;
    AlternateActionButton.Caption = QStringLiteral("Ne pas enregistrer");
}

// Returns the address of one of this object's own buttons, to be compared with &ActionButton and
// the like; it is valid only while the MessageDialog lives.
MessageDialogButton* MessageDialog::ShowModal() {
    QMessageBox box;
    box.setTextFormat(Qt::PlainText); // never HTML
    box.setWindowTitle(Title);
    box.setText(Message);
    box.setInformativeText(Explanation);
    // Qt guesses the explanation's format; it is plain text like the message.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    switch (Icon) {
    case NoteIcon: box.setIcon(QMessageBox::Information); break;
    case CautionIcon: box.setIcon(QMessageBox::Warning); break;
    case StopIcon: box.setIcon(QMessageBox::Critical); break;
    case QuestionIcon: box.setIcon(QMessageBox::Question); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    testing::ModalInfo info;
    info.Kind = "messagedialog";
    info.Title = Title;
    info.Message = Message;
    info.Explanation = Explanation;
    std::vector<std::pair<QPushButton*, MessageDialogButton*>> buttons;
    auto add = [&](MessageDialogButton& b, QMessageBox::ButtonRole role) {
        // A hidden button is left out altogether: its Default and Cancel flags have no effect, and
        // it can never be returned.
        if (!b.Visible) return;
        QPushButton* pb = box.addButton(EscapeMnemonic(b.Caption), role);
        pb->setAutoDefault(false); // Return presses the default button only
        buttons.push_back({pb, &b});
        info.Buttons << b.Caption;
        if (b.Default) {
            box.setDefaultButton(pb);
            info.DefaultButton = b.Caption;
        }
        if (b.Cancel) {
            box.setEscapeButton(pb);
            info.CancelButton = b.Caption;
        }
    };
    add(ActionButton, QMessageBox::AcceptRole);
    add(AlternateActionButton, QMessageBox::DestructiveRole);
    add(CancelButton, QMessageBox::RejectRole);
    ExecDialog(box, info);
    for (auto& [pb, b] : buttons)
        if (box.clickedButton() == pb) return b;
    // No button was recorded as clicked, so the answer is the first shown one marked Cancel, or
    // null if there is none.
    for (auto& [pb, b] : buttons)
        if (b->Cancel) return b;
    return nullptr;
}

MessageDialogButton* MessageDialog::ShowModalWithin(Window& parent) {
    (void)parent; // shown application-modal: a sheet of the parent blocks the same way here
    return ShowModal();
}

namespace {
// A save dialog that asks of the file chosen, before Qt takes it or asks whether to
// replace it, whether it may be written at all.
class CheckedFileDialog : public QFileDialog {
public:
    std::function<QString(const FolderItem&)> refusal;
    void accept() override {
        const QStringList chosen = selectedFiles();
        // A folder is left to Qt, as accepting one may just open it. Open dialogs never ask for a
        // refusal.
        if (refusal && acceptMode() == AcceptSave && chosen.size() == 1 && !QFileInfo(chosen[0]).isDir()) {
            const QString refused = refusal(*FolderItem::FromPath(chosen[0]));
            if (!refused.isEmpty()) {
                MsgBox(refused);
                // Returning without the base call keeps the dialog open, so another name can be
                // chosen.
                return;
            }
        }
        QFileDialog::accept();
    }
};
} // namespace

// Mode 0 opens, 1 saves, and any other value selects a folder. Returns null on cancel.
FolderItemPtr FileDialog::run(int mode) {
    // Emptied first, so a cancelled dialog leaves no files of an earlier run behind.
    items_.clear();
    CheckedFileDialog dialog;
    dialog.refusal = Refusal;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true); // so titles and buttons can be set
    dialog.setWindowTitle(Title);
    if (InitialDirectory) dialog.setDirectory(InitialDirectory->NativePath());
    QStringList filters = Filter.isEmpty() ? QStringList() : FileTypes::NameFilters(Filter);
    if (mode == 0) {
        dialog.setFileMode(MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    } else if (mode == 1) {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    } else {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        // Also empties the filters reported in info, since a folder has no file type.
        filters.clear();
    }
    if (!filters.isEmpty()) {
        if (filters.size() > 1 && mode == 0) {
            // One entry accepting every listed type first, as the framework offers them together.
            QStringList all;
            for (const auto& t : FileTypes::Resolve(Filter)) all << t->Patterns();
            // Patterns *.jpg and *.png of two types give "* (*.jpg *.png)". Being first, this
            // entry is the one selected at the start.
            filters.prepend(QStringLiteral("* (") + all.join(' ') + ")");
        }
        dialog.setNameFilters(filters);
    }
    // The name goes in after the filters: setting a filter swaps the suffix of a name
    // already there for the filter's first pattern ("IMG_0001.jpg" would become ".jfif").
    if (mode == 1 && !SuggestedFileName.isEmpty()) dialog.selectFile(SuggestedFileName);
    if (!ActionButtonCaption.isEmpty()) dialog.setLabelText(QFileDialog::Accept, ActionButtonCaption);
    if (!CancelButtonCaption.isEmpty()) dialog.setLabelText(QFileDialog::Reject, CancelButtonCaption);
    if (!PromptText.isEmpty()) dialog.setLabelText(QFileDialog::FileName, PromptText);

    testing::ModalInfo info;
    info.Kind = mode == 0 ? "open" : mode == 1 ? "save" : "folder";
    info.Title = Title;
    info.Message = PromptText;
    info.Filters = filters;
    QFileDialog* d = &dialog;
    // Chooses a path from code, by the same accept as the button, so a refusal still applies. It
    // holds a pointer to the local dialog and may be called only while ExecDialog runs.
    info.Choose = [d](const QString& path) {
        QFileInfo fi(path);
        if (d->fileMode() == QFileDialog::Directory) {
            d->setDirectory(fi.absoluteFilePath());
        } else {
            // For /tmp/a.txt the dialog goes to /tmp first and then selects a.txt there.
            d->setDirectory(fi.absolutePath());
            d->selectFile(fi.fileName());
        }
        // accept is protected in QFileDialog, so it is called by name; the direct connection runs
        // it before Choose returns.
        QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
    };
    if (ExecDialog(dialog, info) != QDialog::Accepted) return nullptr;
    QStringList chosen = dialog.selectedFiles();
    // With nothing selected, the folder being shown is the choice.
    if (mode == 2 && chosen.isEmpty()) chosen << dialog.directory().absolutePath();
    for (const QString& p : chosen) items_.push_back(FolderItem::FromPath(p));
    // Gives the first file only; with MultiSelect the others are in items_.
    return items_.empty() ? nullptr : items_.front();
}

FolderItemPtr FileDialog::ShowOpen() { return run(0); }
FolderItemPtr FileDialog::ShowSave() { return run(1); }
FolderItemPtr FileDialog::ShowSelectFolder() { return run(2); }

FolderItemPtr GetOpenFolderItem(const QString& filterList) {
    FileDialog d;
    d.Filter = filterList;
    return d.ShowOpen();
}

// An empty filterList sets no filters, and an empty defaultName leaves the name field alone. A
// cancelled dialog gives null.
FolderItemPtr GetSaveFolderItem(const QString& filterList, const QString& defaultName) {
    FileDialog d;
    d.Filter = filterList;
    d.SuggestedFileName = defaultName;
    return d.ShowSave();
}

FolderItemPtr SelectFolder() {
    FileDialog d;
    return d.ShowSelectFolder();
}

} // namespace fw
