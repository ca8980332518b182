/*
 * Wraps Qt's check box and radio button, raising Action from their toggled signal. Radio buttons
 * leave exclusivity to a button group the window gives for their parent, joined once the button is
 * attached.
 */
#include "framework/ToggleButtons.h"

#include "framework/Modal.h"
#include "framework/Window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>

namespace fw {

CheckBox::CheckBox() : box_(new QCheckBox) {
    setWidget(box_);
    QObject::connect(box_, &QCheckBox::toggled, guard(), [this] { fire([this] { Event_Action(); }); });
}

void CheckBox::SetCaption(const QString& c) {
    // The caption is kept as given, since the widget gets the escaped form.
    caption_ = c;
    box_->setText(EscapeMnemonic(c));
}

bool CheckBox::Value() const { return box_->isChecked(); }
void CheckBox::SetValue(bool on) { box_->setChecked(on); }

RadioButton::RadioButton() : radio_(new QRadioButton) {
    radio_->setAutoExclusive(false); // the window's group for our parent decides
    setWidget(radio_);
    QObject::connect(radio_, &QRadioButton::toggled, guard(), [this](bool on) {
        // The sibling that goes off at the same time raises nothing.
        if (on) fire([this] { Event_Action(); });
    });
}

void RadioButton::attached() { window()->radioGroup(Parent())->addButton(radio_); }

void RadioButton::SetCaption(const QString& c) {
    caption_ = c;
    radio_->setText(EscapeMnemonic(c));
}

bool RadioButton::Value() const { return radio_->isChecked(); }

void RadioButton::SetValue(bool on) {
    if (!on && radio_->group()) {
        // An exclusive group refuses to switch its checked button off.
        QButtonGroup* g = radio_->group();
        // Exclusivity is lifted for this one change, then restored; the group is left with no
        // button checked.
        g->setExclusive(false);
        radio_->setChecked(false);
        g->setExclusive(true);
        return;
    }
    radio_->setChecked(on);
}

} // namespace fw
