#include "framework/ListBoxEditor.h"

#include "framework/ListBox.h"
#include "framework/ListBoxDelegate.h"
#include "framework/Window.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace fw {

ListBoxEditor::~ListBoxEditor() {
    close();
}

void ListBoxEditor::begin(int row, int column) {
    if (active()) finish(true, true, false);
    if (!list_->validRow(row) || column < 0 || column >= list_->ColumnCount()) return;
    auto* view = static_cast<QAbstractItemView*>(list_->widget());
    view->scrollTo(list_->model_->index(row, column));
    QRect r = view->visualRect(list_->model_->index(row, column));
    const int textX = list_->delegate_->layout(row, column).textX;
    r.setLeft(r.left() + std::max(0, textX - 2));
    row_ = row;
    column_ = column;
    edit_ = new QLineEdit(view->viewport());
    edit_->setFrame(false);
    edit_->setFont(view->font());
    original_ = list_->Cell(row, column);
    edit_->setText(original_);
    edit_->setGeometry(r);
    edit_->installEventFilter(this);
    edit_->show();
    edit_->selectAll();
    edit_->setFocus(Qt::OtherFocusReason);
}

bool ListBoxEditor::eventFilter(QObject* obj, QEvent* e) {
    // A line edit whose list is being destroyed while it is edited still gets its focus
    // events, but is no longer a line edit by then: nothing can be read from it.
    auto* line = qobject_cast<QLineEdit*>(obj);
    if (!line || line != edit_.data()) return false;
    if (e->type() == QEvent::KeyPress) {
        const QString k = Control::KeyText(static_cast<QKeyEvent*>(e));
        return !k.isEmpty() && key(k);
    }
    if (e->type() == QEvent::FocusOut) {
        auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Another window coming to the front or a pop-up ends no editing.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            finish(true, true, false);
    }
    return false;
}

bool ListBoxEditor::key(const QString& k) {
    const QChar c = k.at(0);
    const bool ends = c == QChar(13) || c == QChar(3) || c == QChar(9);
    if (ends) list_->SetCell(row_, column_, edit_->text());
    {
        const int row = row_, column = column_;
        auto keep = list_->window() ? list_->window()->keepAlive() : nullptr;
        const bool taken = list_->fire([&] { return list_->Event_CellKeyDown(row, column, k); });
        if (!active()) return true; // the handler removed the row or ended the editing
        if (taken) return true;
    }
    if (ends) {
        finish(true, true, true);
        return true;
    }
    if (c == QChar(27)) {
        finish(false, false, true);
        return true;
    }
    return false;
}

void ListBoxEditor::finish(bool store, bool lostFocus, bool byKey) {
    if (!active()) return;
    const int row = row_, column = column_;
    const QString text = edit_->text();
    close();
    if (byKey) list_->widget()->setFocus(Qt::OtherFocusReason);
    if (store) {
        list_->SetCell(row, column, text);
        if (text != original_) list_->fire([&] { list_->Event_CellTextChange(row, column); });
    }
    if (lostFocus) list_->fire([&] { list_->Event_CellLostFocus(row, column); });
}

void ListBoxEditor::close() {
    if (!edit_) return;
    QLineEdit* e = edit_;
    edit_ = nullptr; // first, so the focus leaving it ends nothing more
    e->removeEventFilter(this);
    e->hide();
    e->setParent(nullptr); // out of the list at once; deleted once its event is over
    e->deleteLater();
    row_ = column_ = -1;
}

void ListBoxEditor::abandon() {
    close();
}

void ListBoxEditor::rowsInserted(int at, int count) {
    if (active() && row_ >= at) row_ += count;
}

void ListBoxEditor::rowsRemoved(int at, int count) {
    if (!active() || row_ < at) return;
    if (row_ < at + count)
        close();
    else
        row_ -= count;
}

} // namespace fw
