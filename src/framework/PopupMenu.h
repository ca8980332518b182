#pragma once
// Pop-up menus and combo boxes (a combo box is a pop-up menu whose text can be typed).
// Both start with no row selected. Change runs on every assignment of ListIndex and on
// every choice of the user; a combo box's TextChanged runs for typing and for code.
#include "framework/Control.h"

#include <QStringList>
#include <QVariant>

class QComboBox;

namespace fw {

class PopupMenu : public Control {
public:
    PopupMenu();
    void AddRow(const QString& text);
    void AddRows(const QStringList& texts);
    void InsertRow(int row, const QString& text);
    void RemoveRow(int row);
    void DeleteAllRows();
    int ListCount() const;
    QString List(int row) const;
    QVariant RowTag(int row) const;
    void SetRowTag(int row, const QVariant& tag);
    int ListIndex() const;
    void SetListIndex(int row); // -1 for none; raises Change
    virtual QString Text() const; // the selected row's text

    // The rows the layout gives, separated by carriage returns. A new text replaces the
    // rows only while they are still those of the old text.
    QString InitialValue() const { return initialValue_; }
    void SetInitialValue(const QString& text);

    std::function<void()> Change;

protected:
    virtual void Event_Change() { raise(Change); }
    void applyText(const QString& text) override { SetInitialValue(text); }
    explicit PopupMenu(bool editable);
    QComboBox* combo_;

private:
    QStringList rows() const;
    QString initialValue_;
};

class NumberBound;

class ComboBox : public PopupMenu {
public:
    ComboBox();
    QString Text() const override;
    void SetText(const QString& t); // never refused
    // The largest whole number the user may type, paste or drop (0: no bound): text whose
    // whole number would go above it is refused with the system beep.
    int LargestNumber() const { return largest_; }
    void SetLargestNumber(int n);
    std::function<void()> TextChanged;

protected:
    virtual void Event_TextChanged() { raise(TextChanged); }

private:
    friend class NumberBound;
    int largest_ = 0;
    bool settingByCode_ = false;
};

} // namespace fw
