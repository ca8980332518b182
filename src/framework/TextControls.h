#pragma once
// Text fields (one line) and text areas (several lines). A text area is not a text
// field, as in the framework. TextChanged runs for typing and for text set by code.
#include "framework/Control.h"

class QLineEdit;
class QPlainTextEdit;

namespace fw {

class LimitValidator;
class OneLineFilter;

class TextField : public Control {
public:
    TextField();
    QString Text() const;
    void SetText(const QString& t); // never cut by LimitText
    bool Password() const { return password_; }
    void SetPassword(bool on);
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    void SetBorder(bool on);
    void SetTextColor(const QColor& c);
    void SetBackColor(const QColor& c);
    void SetAlignment(int align); // 0/1 left, 2 centre, 3 right
    // Most characters the user may type or paste; 0 for no limit.
    int LimitText() const { return limit_; }
    void SetLimitText(int n) { limit_ = n; }
    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int pos);
    void SetSelLength(int length);
    QString SelText() const;
    void SelectAll();

    std::function<void()> TextChanged;

protected:
    virtual void Event_TextChanged() { raise(TextChanged); }
    void applyText(const QString& text) override { SetText(text); }
    // The text the user puts in at once (pasted, dropped or typed), as it is to go in: a
    // field that refuses some typed keys keeps the same characters out of it here. The
    // default takes it whole.
    virtual QString FilterInsertedText(const QString& inserted) { return inserted; }

private:
    friend class LimitValidator;
    QLineEdit* edit_;
    LimitValidator* validator_;
    int limit_ = 0;
    bool password_ = false;
    bool settingByCode_ = false;
    QString lastText_;
};

class TextArea : public Control {
public:
    TextArea();
    QString Text() const;
    void SetText(const QString& t);
    void AppendText(const QString& t);
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    void SetAcceptTabs(bool on);
    // One line only: Return and Enter end an entry (KeyDown and KeyUp still run) and are
    // never typed into the text.
    bool Multiline() const;
    void SetMultiline(bool on);
    void SetTextColor(const QColor& c);
    void SetBackColor(const QColor& c);
    // Without a border the area reads as part of the window, as a label does: no frame,
    // the window's background.
    void SetBorder(bool on);
    // The size the area needs to show its whole text with lines no wider than maxWidth
    // (frame included): as narrow as its widest line allows, as tall as the wrapped text.
    QSize FittingSize(int maxWidth) const;
    int LineCount() const;
    // The line shown at the top, from 0; setting it scrolls (as far as the text allows).
    int ScrollPosition() const;
    void SetScrollPosition(int line);
    void ScrollToEnd();
    int SelStart() const;
    void SetSelStart(int pos);

    std::function<void()> TextChanged;

protected:
    virtual void Event_TextChanged() { raise(TextChanged); }
    void applyText(const QString& text) override { SetText(text); }

private:
    QPlainTextEdit* edit_;
    OneLineFilter* oneLine_;
};

} // namespace fw
