/*
 * Wraps Qt's one-line and multi-line editors as text controls. In a text field the user's edits
 * pass through a validator, which finds what was inserted by comparing with the last known text,
 * filters it, then cuts it to the limit; textChanged records the new text for the next comparison
 * and raises the event. SetText raises a flag that lets the program's text through uncut. A text
 * area has no limit, but an event filter can keep Return out, and it can measure the size its text
 * needs.
 */
#include "framework/TextControls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QValidator>

#include <cmath>

namespace fw {

// Binds typing, pasting and dropping to the field's filter and limit; text set by the
// program passes whole.
class LimitValidator : public QValidator {
public:
    explicit LimitValidator(TextField* f) : field_(f) {}
    State validate(QString& input, int& pos) const override {
        if (field_->settingByCode_) return Acceptable;
        filterInserted(input, pos);
        const int limit = field_->limit_;
        if (limit <= 0 || input.size() <= limit) return Acceptable;
        // Text the program set beyond the limit may stay that long but not grow: with a limit of 5
        // and 8 characters present, 8 are allowed.
        const int allowed = std::max(limit, int(field_->lastText_.size()));
        if (input.size() <= allowed) return Acceptable;
        // Cut what was just inserted (the characters before the cursor) to fit.
        int excess = int(input.size()) - allowed;
        // Limit 5, xyz pasted into abcd after the a: axyzbcd is 2 over with the cursor at 4, so
        // characters 2 and 3 go, leaving axbcd and the cursor at 2.
        int from = std::max(0, pos - excess);
        excess = pos - from;
        input.remove(from, excess);
        pos = from;
        // Still too long when fewer characters than the excess stood before the cursor; the edit
        // is then refused.
        return input.size() <= allowed ? Acceptable : Invalid;
    }

    // What changed from the text before is the inserted part: the rest is the text as it
    // stood, before and after it.
    void filterInserted(QString& input, int& pos) const {
        const QString& before = field_->lastText_;
        const qsizetype shorter = std::min(input.size(), before.size());
        qsizetype head = 0;
        while (head < shorter && input[head] == before[head])
            ++head;
        qsizetype tail = 0;
        // Stopping at shorter - head keeps the two matches from overlapping: aa grown to aaa has
        // head 2, tail 0 and one inserted a.
        while (tail < shorter - head && input[input.size() - 1 - tail] == before[before.size() - 1 - tail])
            ++tail;
        const qsizetype end = input.size() - tail;
        // A pure deletion leaves nothing to filter.
        if (end <= head) return;
        const QString inserted = input.mid(head, end - head);
        const QString kept = field_->FilterInsertedText(inserted);
        if (kept == inserted) return;
        input.replace(head, end - head, kept);
        // Keeps the cursor beside the same text: when 1234 becomes 12a34 and the a is refused, it
        // goes from 3 back to 2.
        if (pos >= end)
            pos -= int(inserted.size() - kept.size());
        else if (pos > head)
            pos = int(std::min(head + kept.size(), qsizetype(pos)));
    }

    TextField* field_;
};

namespace {
// An invalid colour leaves its role as it was, so text and background can be set independently.
void setColors(QWidget* w, const QColor& text, const QColor& back) {
    QPalette p = w->palette();
    if (text.isValid()) p.setColor(QPalette::Text, text);
    if (back.isValid()) p.setColor(QPalette::Base, back);
    w->setPalette(p);
}
} // namespace

TextField::TextField() : edit_(new QLineEdit) {
    validator_ = new LimitValidator(this);
    // A line edit does not take ownership of its validator; as a child it is deleted with the
    // field.
    validator_->setParent(edit_);
    edit_->setValidator(validator_);
    setWidget(edit_);
    QObject::connect(edit_, &QLineEdit::textChanged, guard(), [this](const QString& t) {
        lastText_ = t;
        fire([this] { Event_TextChanged(); });
    });
}

QString TextField::Text() const { return edit_->text(); }

void TextField::SetText(const QString& t) {
    settingByCode_ = true;
    edit_->setText(t);
    settingByCode_ = false;
    // Read back rather than copied from t, as the line edit cuts at its own maximum length.
    lastText_ = edit_->text();
}

void TextField::SetPassword(bool on) {
    password_ = on;
    edit_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

bool TextField::ReadOnly() const { return edit_->isReadOnly(); }
void TextField::SetReadOnly(bool on) { edit_->setReadOnly(on); }
void TextField::SetBorder(bool on) { edit_->setFrame(on); }
void TextField::SetTextColor(const QColor& c) { setColors(edit_, c, QColor()); }
void TextField::SetBackColor(const QColor& c) { setColors(edit_, QColor(), c); }

void TextField::SetAlignment(int align) {
    edit_->setAlignment(align == 2 ? Qt::AlignHCenter : align == 3 ? Qt::AlignRight : Qt::AlignLeft);
}

int TextField::SelStart() const {
    // The cursor may stand at the selection's far end, so it serves only when nothing is selected.
    return edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
}
int TextField::SelLength() const { return edit_->hasSelectedText() ? int(edit_->selectedText().size()) : 0; }
// Drops the selection, so set the start before the length.
void TextField::SetSelStart(int pos) { edit_->setCursorPosition(pos); }
void TextField::SetSelLength(int length) { edit_->setSelection(SelStart(), length); }
QString TextField::SelText() const { return edit_->selectedText(); }
void TextField::SelectAll() { edit_->selectAll(); }

// Keeps Return and Enter out of a one-line text area. Installed before the control's own
// filter, it runs after it: the key-down event has been raised by then.
class OneLineFilter : public QObject {
public:
    using QObject::QObject;
    bool oneLine = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (!oneLine || e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        // True swallows the key press; releases pass, being another event type.
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
};

TextArea::TextArea() : edit_(new QPlainTextEdit) {
    edit_->setTabChangesFocus(true);
    edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    oneLine_ = new OneLineFilter(edit_);
    edit_->installEventFilter(oneLine_);
    setWidget(edit_);
    QObject::connect(edit_, &QPlainTextEdit::textChanged, guard(),
                     [this] { fire([this] { Event_TextChanged(); }); });
}

QString TextArea::Text() const { return edit_->toPlainText(); }
void TextArea::SetText(const QString& t) { edit_->setPlainText(t); }

void TextArea::AppendText(const QString& t) {
    // A cursor of its own keeps the user's selection from being replaced; no line break is added.
    QTextCursor c(edit_->document());
    c.movePosition(QTextCursor::End);
    c.insertText(t);
}

bool TextArea::ReadOnly() const { return edit_->isReadOnly(); }
void TextArea::SetReadOnly(bool on) { edit_->setReadOnly(on); }
bool TextArea::Multiline() const { return !oneLine_->oneLine; }
void TextArea::SetMultiline(bool on) { oneLine_->oneLine = !on; }
void TextArea::SetAcceptTabs(bool on) { edit_->setTabChangesFocus(!on); }
void TextArea::SetTextColor(const QColor& c) { setColors(edit_, c, QColor()); }
void TextArea::SetBackColor(const QColor& c) { setColors(edit_, QColor(), c); }
void TextArea::SetBorder(bool on) {
    edit_->setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame);
    QPalette p = edit_->palette();
    // Both cases overwrite the Base colour, so a SetBackColor meant to last comes after SetBorder.
    p.setColor(QPalette::Base, on ? QApplication::palette().color(QPalette::Base) : p.color(QPalette::Window));
    edit_->setPalette(p);
}

QSize TextArea::FittingSize(int maxWidth) const {
    // Laid out apart, as the area lays out its own text, beside room for its scroll bar
    // and the cursor; lines are as tall as the area makes them.
    QTextDocument doc;
    doc.setDefaultFont(edit_->font());
    doc.setDocumentMargin(edit_->document()->documentMargin());
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(wrap);
    doc.setPlainText(Text());
    const QFontMetrics metrics(edit_->font());
    const int chrome = 2 * edit_->frameWidth() + edit_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                       2 * metrics.averageCharWidth();
    // An ideal width of 180 and chrome of 30 give 210; with maxWidth 150 the area is 150 wide and
    // the text wraps at 120.
    const int width = std::min(maxWidth, int(std::ceil(doc.idealWidth())) + chrome);
    doc.setTextWidth(width - chrome);
    doc.size(); // lays the text out
    int lines = 0;
    // An empty paragraph still counts as one line.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    const int margins = 2 * (edit_->frameWidth() + int(std::ceil(doc.documentMargin())));
    return {width, lines * metrics.lineSpacing() + margins + 2};
}

// Counts paragraphs: one wrapped over three rows is a single line here, but three steps of the
// scroll bar.
int TextArea::LineCount() const { return edit_->document()->blockCount(); }
int TextArea::ScrollPosition() const { return edit_->verticalScrollBar()->value(); }

void TextArea::SetScrollPosition(int line) {
    QScrollBar* sb = edit_->verticalScrollBar();
    sb->setValue(std::clamp(line, sb->minimum(), sb->maximum()));
}

void TextArea::ScrollToEnd() {
    QScrollBar* sb = edit_->verticalScrollBar();
    sb->setValue(sb->maximum());
    edit_->moveCursor(QTextCursor::End);
}

int TextArea::SelStart() const { return edit_->textCursor().position(); }

void TextArea::SetSelStart(int pos) {
    QTextCursor c = edit_->textCursor();
    // characterCount includes the closing paragraph mark, so the last position is one less; an
    // empty text gives 0.
    c.setPosition(std::clamp(pos, 0, int(edit_->document()->characterCount()) - 1));
    edit_->setTextCursor(c);
}

} // namespace fw
