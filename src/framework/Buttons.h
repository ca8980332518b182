#pragma once
// Push buttons and bevel buttons. A bevel button takes no focus; it may toggle.
#include "framework/Control.h"
#include "framework/imaging/Picture.h"

class QPushButton;

namespace fw {

class PushButton : public Control {
public:
    PushButton();
    QString Caption() const { return caption_; }
    void SetCaption(const QString& c);
    // The default button answers Return, the cancel button Escape (window-wide).
    bool Default() const { return default_; }
    void SetDefault(bool on);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool on);
    // Presses the button as a click does: its Action runs.
    void Push();

    std::function<void()> Action;
    // A press (x, y in the button's coordinates): True takes it from the button, which
    // then neither looks pressed nor raises Action, and its release comes to MouseUp
    // wherever it lands.
    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseUp;

protected:
    virtual void Event_Action() { raise(Action); }
    virtual bool Event_MouseDown(int x, int y) { return raise(MouseDown, x, y); }
    virtual void Event_MouseUp(int x, int y) { raise(MouseUp, x, y); }
    void attached() override;
    void applyText(const QString& text) override { SetCaption(text); }

private:
    friend class Window;
    friend class PushButtonPress;
    void showDefault(bool on);
    QPushButton* button_;
    QString caption_;
    bool default_ = false, cancel_ = false;
};

class BevelButton : public Control {
public:
    enum ButtonType { Button = 0, Toggles = 1, Sticky = 2 };
    BevelButton();
    QString Caption() const { return caption_; }
    void SetCaption(const QString& c);
    void SetIcon(PicturePtr picture);
    PicturePtr Icon() const { return icon_; }
    void SetButtonType(ButtonType t);
    bool Value() const;
    void SetValue(bool on);
    void Push();

    std::function<void()> Action;

protected:
    virtual void Event_Action() { raise(Action); }
    void applyText(const QString& text) override { SetCaption(text); }

private:
    QPushButton* button_;
    QString caption_;
    PicturePtr icon_;
};

} // namespace fw
