#include "framework/Modal.h"

#include <QAbstractButton>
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

int ExecDialog(QDialog& dialog, testing::ModalInfo info) {
    info.Widget = &dialog;
    QPointer<QDialog> d = &dialog;
    HandToModalHandler(
        info, [d] { return d && d->isVisible(); }, [d] { if (d) d->reject(); });
    return dialog.exec();
}

} // namespace fw
