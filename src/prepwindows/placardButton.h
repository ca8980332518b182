#pragma once
// A drawn button: a raised or sunken panel with a centred caption and an optional centred
// icon. It follows the mouse like a push button, can latch down like a toggle (isSticky)
// and raises Action at each click completed inside it. The watermark window shows its
// text on one, writing the caption and style properties and then calling redraw.
#include "framework/Canvas.h"

#include <QColor>
#include <QString>
#include <functional>

class placardButton : public fw::Canvas {
public:
    bool value = false;    // latched: the button rests in the down state
    bool isSticky = false; // a click flips value; otherwise every release leaves it false
    QString caption;
    QColor textColor{0, 0, 0};
    QString textFont; // empty: the system's font
    int textSize = 0; // pixels; 0: the system's size
    bool italic = false;
    bool underline = false;
    bool bold = false;
    int iconDY = 0, iconDX = 0;       // shifts of the icon from its centred place
    int captionDX = 0, captionDY = 0; // shifts of the caption from its centred place
    int downDX = 0, downDY = 0;       // extra shift of both in the down state
    bool invertTextColor = false;     // the down state draws the caption in the inverse colour
    QColor textColorDown{0, 0, 0};    // else in this one

    // Raised towards the owner: a click completed inside, and the control's opening.
    std::function<void()> Action;

    void setIcon(fw::PicturePtr icon);
    void drawWhenDown();
    void drawWhenUp();
    void About();
    void toggle();
    void setValue(bool on);
    void redraw();
    void setSticky(bool on);
    void drawIt(const QColor& face, const QColor& light, const QColor& dark, const QColor& text, int shiftX,
                int shiftY);
    void push();
    void setCaption(const QString& text);
    static QColor invertColor(const QColor& c);
    // The caption alone on a transparent picture of the control's size.
    fw::PicturePtr GetPicture() const;

    // The picture shown now, as drawIt composed it last.
    fw::PicturePtr Shown() const { return shown_; }
    bool PicDown() const { return picDown; }

protected:
    fw::PicturePtr theIcon;
    bool hasIcon = false;
    bool picDown = false;

    void Event_Open() override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Paint(fw::Graphics& g) override;
    virtual void Event_Action();

private:
    bool inside(int x, int y) const;
    void drawCaption(fw::Graphics& g, int x, int y) const;
    fw::PicturePtr shown_;
    fw::Graphics* paintTarget_ = nullptr; // the framework's paint in progress
    bool showing_ = false;                // our own refresh in progress
};
