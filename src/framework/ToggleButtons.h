#pragma once
// Check boxes and radio buttons. Both raise Action when their value is set, by a click
// or by code; radio buttons are exclusive among those of the same parent.
#include "framework/Control.h"

class QCheckBox;
class QRadioButton;

namespace fw {

class CheckBox : public Control {
public:
    CheckBox();
    QString Caption() const { return caption_; }
    void SetCaption(const QString& c);
    bool Value() const;
    void SetValue(bool on); // raises Action when the value changes
    std::function<void()> Action;

protected:
    virtual void Event_Action() { raise(Action); }
    void applyText(const QString& text) override { SetCaption(text); }

private:
    QCheckBox* box_;
    QString caption_;
};

class RadioButton : public Control {
public:
    RadioButton();
    QString Caption() const { return caption_; }
    void SetCaption(const QString& c);
    bool Value() const;
    void SetValue(bool on); // switching one on switches its siblings off; raises Action
    std::function<void()> Action;

protected:
    virtual void Event_Action() { raise(Action); }
    void attached() override;
    void applyText(const QString& text) override { SetCaption(text); }

private:
    QRadioButton* radio_;
    QString caption_;
};

} // namespace fw
