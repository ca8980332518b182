// The real message box, installed for programs that have widgets.
#include "framework/Modal.h"
#include "framework/base/Testing.h"

#include <QApplication>
#include <QMessageBox>

namespace fw {

void ShowPlainMessageBox(const QString& text) {
    QMessageBox box;
    box.setTextFormat(Qt::PlainText); // texts from files are never rendered as HTML
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    testing::ModalInfo info;
    info.Kind = "message";
    info.Message = text;
    info.Buttons << "OK";
    info.DefaultButton = "OK";
    ExecDialog(box, info);
}

} // namespace fw
