#pragma once
// Every modal interaction (message boxes and dialogs, file dialogs, windows shown
// modally) passes through here, so that a test can read its texts and answer it
// instead of blocking.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QDialog;

namespace fw {

namespace testing {

struct ModalInfo {
    QString Kind;        // "message", "messagedialog", "open", "save", "folder", "window"
    QString Title;
    QString Message;
    QString Explanation;
    QStringList Buttons; // captions, in order
    QString DefaultButton;
    QString CancelButton;
    QStringList Filters; // file dialogs: the name filters shown
    QWidget* Widget = nullptr; // the live dialog or window, for keys and clicks (inside the handler only)
    // Presses the button with this caption (exactly as shown).
    std::function<void(const QString& caption)> Press;
    // File dialogs: chooses this path (a file or a folder) and confirms.
    std::function<void(const QString& path)> Choose;
};

// When set, it is called from inside the modal loop once the dialog shows; whatever it
// leaves open is then cancelled, so a test never blocks.
using ModalHandler = std::function<void(ModalInfo& info)>;
void SetModalHandler(ModalHandler handler);
const ModalHandler& GetModalHandler();

} // namespace testing

// Runs a dialog modally, handing it to the test handler when there is one; returns
// QDialog::exec()'s result.
int ExecDialog(QDialog& dialog, testing::ModalInfo info);

// The window a modal shows over, and the activation given back to it when the modal ends:
// its keyboard shortcuts work at once, whether or not the platform reactivates it itself.
QPointer<QWidget> WindowUnderModal();
void GiveActivationBack(const QPointer<QWidget>& window);

// Schedules the test handler for a modal window; `stillOpen` tells whether it waits
// yet and `cancel` ends it when the handler left it open.
void HandToModalHandler(testing::ModalInfo info, std::function<bool()> stillOpen, std::function<void()> cancel);

// Qt reads "&" in captions as a mnemonic mark; the framework shows it as it stands.
QString EscapeMnemonic(const QString& text);

} // namespace fw
