#include "framework/Modal.h"

#include "framework/Application.h"
#include "framework/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWindow>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace fw {

namespace testing {
namespace {
ModalHandler& handler() {
    static ModalHandler h;
    return h;
}
} // namespace
void SetModalHandler(ModalHandler h) { handler() = std::move(h); }
const ModalHandler& GetModalHandler() { return handler(); }
} // namespace testing

QString EscapeMnemonic(const QString& text) {
    QString out = text;
    return out.replace('&', "&&");
}

void HandToModalHandler(testing::ModalInfo info, std::function<bool()> stillOpen, std::function<void()> cancel) {
    if (!testing::GetModalHandler()) return;
    QPointer<QWidget> widget = info.Widget;
    QTimer::singleShot(0, [info, widget, stillOpen, cancel]() mutable {
        if (!widget) return;
        if (!info.Press) {
            info.Press = [widget](const QString& caption) {
                if (!widget) return;
                for (auto* b : widget->findChildren<QAbstractButton*>())
                    if (b->text() == EscapeMnemonic(caption) || b->text() == caption) {
                        b->click();
                        return;
                    }
            };
        }
        if (auto h = testing::GetModalHandler()) h(info);
        if (widget && stillOpen()) cancel();
    });
}

namespace {
// The window a dialog belongs to: the active window (a modal one first), else the front
// window on the screen; nil when none shows.
QWidget* activeWindowWidget() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal->window();
    if (QWidget* active = QApplication::activeWindow()) return active->window();
    for (int i = 0; i < WindowCount(); ++i) {
        QWidget* w = WindowAt(i)->widget();
        if (w && w->isVisible()) return w;
    }
    return nullptr;
}

// Shows the dialog centred over the active window and kept above it, as the platform
// shows a dialog over its parent. The link is the platform window's transient parent,
// not a Qt parent: a window that goes while the dialog runs takes no dialog with it.
void placeOverActiveWindow(QDialog& dialog) {
    QWidget* over = activeWindowWidget();
    if (!over || over == &dialog || !over->isVisible()) return;
    over->winId(); // the platform windows, made now so that they can be linked
    dialog.winId();
    if (dialog.windowHandle() && over->windowHandle()) dialog.windowHandle()->setTransientParent(over->windowHandle());
}
} // namespace

QPointer<QWidget> WindowUnderModal() { return activeWindowWidget(); }

void GiveActivationBack(const QPointer<QWidget>& window) {
    // A window that the modal's work brought up keeps its place in front.
    if (!window || !window->isVisible()) return;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return;
    window->activateWindow();
}

int ExecDialog(QDialog& dialog, testing::ModalInfo info) {
    QPointer<QWidget> over = WindowUnderModal();
    placeOverActiveWindow(dialog);
    info.Widget = &dialog;
    QPointer<QDialog> d = &dialog;
    HandToModalHandler(
        info, [d] { return d && d->isVisible(); }, [d] { if (d) d->reject(); });
    const int result = dialog.exec();
    GiveActivationBack(over);
    return result;
}

} // namespace fw
