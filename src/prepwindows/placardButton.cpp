/*
 * Composes the button in a picture of its own and then shows that picture. drawWhenDown and
 * drawWhenUp choose colours and shift for a state and pass them to drawIt, which draws and either
 * copies the result into a paint already in progress or asks for a refresh that Event_Paint
 * answers. Two flags must be kept apart: value is the state the button rests in, picDown the look
 * drawn last, and they differ while the mouse is held.
 */
#include "prepwindows/placardButton.h"

#include "framework/base/Testing.h"

#include <cmath>

namespace {
const QColor kWhite(255, 255, 255);
const QColor kGrey(170, 170, 170);
const QColor kDownFace(136, 136, 136);
const QColor kDownLight(85, 85, 85);
} // namespace

void placardButton::Event_Open() {
    // Set before the base call, so that values given by the owner's Open handler replace these.
    downDX = 1;
    downDY = 1;
    invertTextColor = true;
    fw::Canvas::Event_Open(); // the owner's Open handler runs before the first drawing
    redraw();
}

// The edges count as inside: on a control 445 wide, x may run from 0 to 445.
bool placardButton::inside(int x, int y) const {
    return !(x < 0 || y < 0 || x > Width() || y > Height());
}

bool placardButton::Event_MouseDown(int, int) {
    // Only the look changes here; value waits for the release, which may come outside.
    drawWhenDown();
    return true;
}

void placardButton::Event_MouseDrag(int x, int y) {
    // The pressed look while inside (the up state for a latched button), the resting look outside.
    if (inside(x, y)) {
        // Comparing with picDown draws only when the look has to change, not at each movement. A
        // latched button, drawn down by the press, turns to the up look at the first drag inside.
        if (!value && !picDown)
            drawWhenDown();
        else if (value && picDown)
            drawWhenUp();
    } else {
        if (!value && picDown)
            drawWhenUp();
        else if (value && !picDown)
            drawWhenDown();
    }
}

void placardButton::Event_MouseUp(int x, int y) {
    // A release outside changes neither value nor the look and raises nothing; Event_MouseDrag has
    // already brought back the resting look.
    if (!inside(x, y)) return;
    if (isSticky && !value) {
        drawWhenDown();
        value = true;
    } else {
        drawWhenUp();
        value = false;
    }
    // Raised after value is set, so the owner's handler sees the new state.
    fire([this] { Event_Action(); });
}

void placardButton::Event_Action() {
    raise(Action);
}

void placardButton::Event_Paint(fw::Graphics& g) {
    // During drawIt's own refresh the finished picture is only copied; composing it again here
    // would call for another refresh. Any other paint composes the picture anew from value.
    if (showing_) {
        if (shown_) g.DrawPicture(*shown_, 0, 0);
        return;
    }
    paintTarget_ = &g;
    redraw();
    // The graphics belong to this paint alone, so the pointer must not outlive it.
    paintTarget_ = nullptr;
}

void placardButton::setIcon(fw::PicturePtr icon) {
    theIcon = std::move(icon);
    // A null icon removes the present one; drawIt relies on hasIcon before it uses theIcon.
    hasIcon = theIcon != nullptr;
    Refresh();
}

void placardButton::drawWhenDown() {
    picDown = true;
    drawIt(kDownFace, kDownLight, kGrey, invertTextColor ? invertColor(textColor) : textColorDown, downDX,
           downDY);
}

void placardButton::drawWhenUp() {
    picDown = false;
    drawIt(kWhite, kWhite, kGrey, textColor, 0, 0);
}

void placardButton::About() {
    fw::MsgBox("placardButton : un bouton dessiné, poussoir ou à bascule.");
}

// Flips the state whatever isSticky says, and raises no Action; setValue raises none either.
void placardButton::toggle() {
    if (value) {
        drawWhenUp();
        value = false;
    } else {
        drawWhenDown();
        value = true;
    }
}

void placardButton::setValue(bool on) {
    value = on;
    redraw();
}

void placardButton::redraw() {
    if (value)
        drawWhenDown();
    else
        drawWhenUp();
}

void placardButton::setSticky(bool on) {
    isSticky = on;
}

// Raises Action as a click does, but leaves value and the look alone.
void placardButton::push() {
    fire([this] { Event_Action(); });
}

void placardButton::setCaption(const QString& text) {
    caption = text;
    redraw();
}

// Each channel is mirrored: (200, 30, 0) becomes (55, 225, 255), and black becomes white.
QColor placardButton::invertColor(const QColor& c) {
    return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
}

// The caption centred and shifted by (x, y) plus its own offsets, in the colour and
// font already set on `g`.
void placardButton::drawCaption(fw::Graphics& g, int x, int y) const {
    g.TextFont = textFont;
    g.TextSize = textSize;
    g.Bold = bold;
    g.Underline = underline;
    g.Italic = italic;
    const double size = g.TextSize > 0 ? g.TextSize : 12; // the size the font is drawn at
    const int cx = int(std::lround(Width() / 2.0 - g.StringWidth(caption) / 2.0));
    // Half the text size is added below the middle: a height of 144 and size 9 give 76.5, rounded
    // to 77. Watermark::DoCalPosition counts on this formula.
    const int cy = int(std::lround(Height() / 2.0 + size / 2.0));
    g.DrawString(caption, cx + x + captionDX, cy + y + captionDY);
}

void placardButton::drawIt(const QColor& face, const QColor& light, const QColor& dark, const QColor& text,
                           int shiftX, int shiftY) {
    const int W = Width(), H = Height();
    fw::PicturePtr pic = fw::Picture::New(W, H);
    // The picture composed before stays in shown_.
    if (!pic) return; // no size to draw into
    fw::Graphics& g = pic->graphics();
    g.ForeColor = face;
    g.FillRect(0, 0, W - 1, H - 1);
    if (hasIcon) {
        g.DrawPicture(*theIcon, int(std::lround(W / 2.0 - theIcon->Width() / 2.0)) + shiftX + iconDX,
                      int(std::lround(H / 2.0 - theIcon->Height() / 2.0)) + shiftY + iconDY);
    }
    g.ForeColor = text;
    drawCaption(g, shiftX, shiftY);
    // The frame and edges come last, so a long caption or a large icon cannot cover them.
    g.ForeColor = QColor(0, 0, 0);
    g.DrawRect(0, 0, W - 1, H - 1);
    g.ForeColor = light;
    g.DrawLine(1, 1, W - 3, 1);
    g.DrawLine(1, 1, 1, H - 3);
    g.ForeColor = dark;
    g.DrawLine(W - 2, 2, W - 2, H - 2);
    g.DrawLine(2, H - 2, W - 2, H - 2);
    shown_ = pic;
    if (paintTarget_) {
        paintTarget_->DrawPicture(*pic, 0, 0);
        return;
    }
    // showing_ holds only during this call, so the copy in Event_Paint happens only if Refresh
    // paints before it returns.
    showing_ = true;
    Refresh();
    showing_ = false;
}

fw::PicturePtr placardButton::GetPicture() const {
    fw::PicturePtr pic = fw::Picture::New(Width(), Height());
    if (!pic) return nullptr;
    pic->image().fill(Qt::transparent);
    fw::Graphics& g = pic->graphics();
    // The resting colour without shift or icon, even while the button is down.
    g.ForeColor = textColor;
    drawCaption(g, 0, 0);
    return pic;
}
