#pragma once
// The in-place editor of a list box cell: a line editor laid over the cell. Keys go to the
// list's CellKeyDown first; Return, Enter and Tab store the text and end the editing,
// Escape ends it without storing; losing the focus stores and ends it. The list tells it
// when rows come or go, so it follows its row or, when the row is removed, just closes.
#include <QObject>
#include <QPointer>
#include <QString>

#include <QLineEdit>

namespace fw {

class ListBox;

class ListBoxEditor : public QObject {
public:
    explicit ListBoxEditor(ListBox* list) : list_(list) {}
    ~ListBoxEditor() override;

    void begin(int row, int column);
    bool active() const { return edit_ != nullptr; }
    int row() const { return row_; }
    int column() const { return column_; }
    // Rows inserted or removed at `at`: the edited row moves or, when it went, the
    // editing ends without storing and without CellLostFocus.
    void rowsInserted(int at, int count);
    void rowsRemoved(int at, int count);
    void abandon();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    bool key(const QString& k);
    // Ends the editing; `byKey` gives the focus back to the list (a loss of focus leaves
    // it where it went).
    void finish(bool store, bool lostFocus, bool byKey);
    void close();

    ListBox* list_;
    QPointer<QLineEdit> edit_;
    int row_ = -1, column_ = -1;
    QString original_;
};

} // namespace fw
