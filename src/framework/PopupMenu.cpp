#include "framework/PopupMenu.h"

#include "framework/Application.h"
#include "framework/base/Text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

namespace fw {

PopupMenu::PopupMenu() : PopupMenu(false) {}

PopupMenu::PopupMenu(bool editable) : combo_(new QComboBox) {
    combo_->setEditable(editable);
    if (editable) {
        combo_->setCompleter(nullptr); // no completion
        combo_->setInsertPolicy(QComboBox::NoInsert);
        watch(combo_->lineEdit());
    }
    setWidget(combo_);
    // activated is the user's choice; assignments by code raise Change themselves.
    QObject::connect(combo_, &QComboBox::activated, guard(), [this] { fire([this] { Event_Change(); }); });
}

void PopupMenu::AddRow(const QString& text) { InsertRow(ListCount(), text); }

void PopupMenu::AddRows(const QStringList& texts) {
    for (const QString& t : texts) AddRow(t);
}

void PopupMenu::InsertRow(int row, const QString& text) {
    int before = combo_->currentIndex();
    QString edit = combo_->isEditable() ? combo_->currentText() : QString();
    const bool blocked = combo_->blockSignals(true);
    combo_->insertItem(std::clamp(row, 0, ListCount()), text);
    if (before == -1) {
        combo_->setCurrentIndex(-1);
        if (combo_->isEditable()) combo_->setEditText(edit);
    }
    combo_->blockSignals(blocked);
}

void PopupMenu::RemoveRow(int row) {
    if (row < 0 || row >= ListCount()) return;
    const bool blocked = combo_->blockSignals(true);
    combo_->removeItem(row);
    combo_->blockSignals(blocked);
}

void PopupMenu::DeleteAllRows() {
    QString edit = combo_->isEditable() ? combo_->currentText() : QString();
    const bool blocked = combo_->blockSignals(true);
    combo_->clear();
    if (combo_->isEditable()) combo_->setEditText(edit);
    combo_->blockSignals(blocked);
}

int PopupMenu::ListCount() const { return combo_->count(); }
QString PopupMenu::List(int row) const { return combo_->itemText(row); }
QVariant PopupMenu::RowTag(int row) const { return combo_->itemData(row); }
void PopupMenu::SetRowTag(int row, const QVariant& tag) { combo_->setItemData(row, tag); }
int PopupMenu::ListIndex() const { return combo_->currentIndex(); }

void PopupMenu::SetListIndex(int row) {
    if (row < -1 || row >= ListCount()) return;
    if (combo_->isEditable()) {
        // The editor's text follows and raises TextChanged, also when the row was already
        // selected and the text typed over since.
        if (row == combo_->currentIndex() && row >= 0)
            combo_->setEditText(List(row));
        else
            combo_->setCurrentIndex(row);
    } else {
        const bool blocked = combo_->blockSignals(true);
        combo_->setCurrentIndex(row);
        combo_->blockSignals(blocked);
    }
    fire([this] { Event_Change(); });
}

QString PopupMenu::Text() const { return ListIndex() < 0 ? QString() : List(ListIndex()); }

QStringList PopupMenu::rows() const {
    QStringList out;
    for (int i = 0; i < ListCount(); ++i) out << List(i);
    return out;
}

namespace {
// The rows of an initial value: separated by any line end, as a dictionary, whose lines
// end at carriage returns, can only give them with line feeds.
QStringList initialRows(const QString& text) {
    return text.isEmpty() ? QStringList() : text.split(QRegularExpression("\r\n|\r|\n"));
}
} // namespace

void PopupMenu::SetInitialValue(const QString& text) {
    const QStringList old = initialRows(initialValue_);
    initialValue_ = text;
    if (rows() != old) return; // the program has rows of its own: leave them
    // New texts for the same rows (a translation) keep the row that was selected.
    const int selected = ListIndex();
    const QStringList now = initialRows(text);
    DeleteAllRows();
    AddRows(now);
    if (selected >= 0 && selected < now.size() && now.size() == old.size()) SetListIndex(selected);
}

// Holds what the user puts into a combo box to its largest number; the program's own
// texts pass.
class NumberBound : public QValidator {
public:
    explicit NumberBound(ComboBox* box) : box_(box) {}
    State validate(QString& input, int&) const override {
        if (box_->settingByCode_ || box_->largest_ <= 0) return Acceptable;
        if (WholeNumber(input) <= box_->largest_) return Acceptable;
        Beep();
        return Invalid;
    }

private:
    ComboBox* box_;
};

ComboBox::ComboBox() : PopupMenu(true) {
    QObject::connect(combo_, &QComboBox::editTextChanged, guard(),
                     [this] { fire([this] { Event_TextChanged(); }); });
}

QString ComboBox::Text() const { return combo_->currentText(); }

void ComboBox::SetText(const QString& t) {
    settingByCode_ = true;
    combo_->setEditText(t);
    settingByCode_ = false;
}

void ComboBox::SetLargestNumber(int n) {
    largest_ = n;
    if (combo_->validator()) return;
    auto* bound = new NumberBound(this);
    bound->setParent(combo_);
    combo_->setValidator(bound);
}

} // namespace fw
