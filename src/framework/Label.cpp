#include "framework/Label.h"

#include <QLabel>

namespace fw {

Label::Label() : label_(new QLabel) {
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(label_);
}

void Label::SetText(const QString& t) {
    text_ = t;
    label_->setText(t);
}

void Label::SetMultiline(bool on) {
    multiline_ = on;
    label_->setWordWrap(on);
}

void Label::SetTextAlign(Align a) {
    Qt::Alignment h = a == AlignCenter ? Qt::AlignHCenter : a == AlignRight ? Qt::AlignRight : Qt::AlignLeft;
    label_->setAlignment(h | Qt::AlignTop);
}

void Label::SetTextColor(const QColor& c) {
    color_ = c;
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText, c);
    label_->setPalette(p);
}

} // namespace fw
