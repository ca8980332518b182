// The real message box, installed for programs that have widgets.
#include "framework/base/Testing.h"

#include <QApplication>
#include <QMessageBox>

namespace fw {

void ShowPlainMessageBox(const QString& text) {
    QMessageBox box;
    box.setTextFormat(Qt::PlainText); // texts from files are never rendered as HTML
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

} // namespace fw
