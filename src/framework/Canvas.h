#pragma once
// Canvases (drawn by their Paint event into a backing picture, at once on Refresh, also
// while hidden) and image wells (show a picture).
#include "framework/Control.h"
#include "framework/imaging/Graphics.h"
#include "framework/imaging/Picture.h"

namespace fw {

class CanvasWidget;

class Canvas : public Control {
public:
    Canvas();
    ~Canvas() override;
    // Draws the canvas anew now: background, backdrop, then the Paint event.
    void Refresh() override;
    PicturePtr Backdrop() const { return backdrop_; }
    void SetBackdrop(PicturePtr p);
    void SetAcceptFocus(bool on);
    // What the canvas shows (the backing picture).
    const QImage& image() const { return backing_; }

    std::function<void(Graphics& g)> Paint;
    std::function<bool(int x, int y)> MouseDown; // True: MouseDrag and MouseUp follow
    std::function<void(int x, int y)> MouseDrag;
    std::function<void(int x, int y)> MouseUp;
    std::function<void(int x, int y)> MouseMove;
    std::function<void(int x, int y)> DoubleClick;

protected:
    virtual void Event_Paint(Graphics& g) { raise(Paint, g); }
    virtual bool Event_MouseDown(int x, int y) { return raise(MouseDown, x, y); }
    virtual void Event_MouseDrag(int x, int y) { raise(MouseDrag, x, y); }
    virtual void Event_MouseUp(int x, int y) { raise(MouseUp, x, y); }
    virtual void Event_MouseMove(int x, int y) { raise(MouseMove, x, y); }
    virtual void Event_DoubleClick(int x, int y) { raise(DoubleClick, x, y); }
    void resized() override;

private:
    friend class CanvasWidget;
    void render();
    CanvasWidget* canvas_;
    QImage backing_;
    PicturePtr backdrop_;
    bool tracking_ = false;
    bool dirty_ = true;
};

class ImageWell : public Control {
public:
    ImageWell();
    PicturePtr Image() const { return image_; }
    void SetImage(PicturePtr p);

private:
    PicturePtr image_;
};

// Draws the system's caution icon (48 by 48) with its top-left corner at (x, y).
void DrawCautionIcon(Graphics& g, int x, int y);

} // namespace fw
