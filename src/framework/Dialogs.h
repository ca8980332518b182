#pragma once
// The framework's dialogs: the message dialog (icon, message, explanation, action,
// cancel and alternate buttons, which one closed it) and the open, save and folder
// dialogs filtered by file types. Every one goes through the fw::testing modal seam.
#include "framework/base/FolderItem.h"

#include <QString>
#include <functional>
#include <vector>

namespace fw {

class Window;

struct MessageDialogButton {
    QString Caption;
    bool Visible = false;
    bool Default = false;
    bool Cancel = false;
};

class MessageDialog {
public:
    enum IconKind { NoIcon = -1, NoteIcon = 0, CautionIcon = 1, StopIcon = 2, QuestionIcon = 3 };
    MessageDialog();
    int Icon = NoteIcon;
    QString Title;
    QString Message;
    QString Explanation;
    MessageDialogButton ActionButton;
    MessageDialogButton CancelButton;
    MessageDialogButton AlternateActionButton;

    // Shows the dialog and returns the button that closed it (the cancel button when it
    // was closed another way and has one, else nil).
    MessageDialogButton* ShowModal();
    MessageDialogButton* ShowModalWithin(Window& parent);
};

// Open, save and folder dialogs. `Filter` is a filter list of file-type names ("jpeg;png;").
class FileDialog {
public:
    QString Title;
    QString PromptText;
    QString ActionButtonCaption;
    QString CancelButtonCaption;
    QString Filter;
    QString SuggestedFileName;
    FolderItemPtr InitialDirectory;
    bool MultiSelect = false;
    // Save dialogs: asked of the file chosen before it is taken, and before any question
    // whether to replace it. A text given back refuses it: the text is shown in a message
    // box, and the dialog stays for another choice.
    std::function<QString(const FolderItem& chosen)> Refusal;

    FolderItemPtr ShowOpen();       // nil when cancelled
    FolderItemPtr ShowSave();
    FolderItemPtr ShowSelectFolder();
    // With MultiSelect, every file chosen by the last ShowOpen.
    const std::vector<FolderItemPtr>& Items() const { return items_; }

private:
    FolderItemPtr run(int mode);
    std::vector<FolderItemPtr> items_;
};

// Shortcuts as the framework offers them.
FolderItemPtr GetOpenFolderItem(const QString& filterList);
FolderItemPtr GetSaveFolderItem(const QString& filterList, const QString& defaultName);
FolderItemPtr SelectFolder();

} // namespace fw
