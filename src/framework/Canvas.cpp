/*
 * Draws canvases into an off-screen image and copies that image to the screen, so a paint request
 * raises no Paint event while the image is current. Refresh redraws at once; a change of size
 * merely marks the image stale, and the next paint event redraws it. Mouse events go from the Qt
 * widget through fire to the canvas's hooks, with tracking_ deciding between drag and move. Image
 * wells just centre a picture.
 */
#include "framework/Canvas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWidget>

namespace fw {

class CanvasWidget : public QWidget {
public:
    explicit CanvasWidget(Canvas* c) : owner(c) { setMouseTracking(true); }
    Canvas* owner;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!owner) return;
        if (owner->dirty_ || owner->backing_.size() != size()) owner->render();
        QPainter p(this);
        p.drawImage(0, 0, owner->backing_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (!owner) return;
        QPoint at = e->position().toPoint();
        // The handler's answer decides the rest of the gesture: after False, moves arrive as
        // MouseMove even with the button held, and the release raises nothing.
        owner->tracking_ = owner->fire([&] { return owner->Event_MouseDown(at.x(), at.y()); });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!owner) return;
        QPoint at = e->position().toPoint();
        if (owner->tracking_ && (e->buttons() & Qt::LeftButton)) {
            owner->fire([&] { owner->Event_MouseDrag(at.x(), at.y()); });
        } else {
            owner->fire([&] { owner->Event_MouseMove(at.x(), at.y()); });
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!owner || !owner->tracking_) return;
        // Cleared before the hook runs, so a handler that waits in a nested event loop no longer
        // sees moves as drags.
        owner->tracking_ = false;
        QPoint at = e->position().toPoint();
        owner->fire([&] { owner->Event_MouseUp(at.x(), at.y()); });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (!owner) return;
        QPoint at = e->position().toPoint();
        owner->fire([&] { owner->Event_DoubleClick(at.x(), at.y()); });
    }
};

Canvas::Canvas() : canvas_(new CanvasWidget(this)) {
    canvas_->setFocusPolicy(Qt::NoFocus);
    setWidget(canvas_);
}

Canvas::~Canvas() {
    // canvas_ is a plain pointer, so widget() tells first whether Qt has already deleted the
    // widget. One that outlives the canvas ignores events once owner is null.
    if (widget()) canvas_->owner = nullptr;
}

void Canvas::SetAcceptFocus(bool on) { canvas_->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus); }

void Canvas::SetBackdrop(PicturePtr p) {
    backdrop_ = std::move(p);
    Refresh();
}

void Canvas::render() {
    // Cleared before Paint is raised, so a resize made by the handler marks the image stale again.
    dirty_ = false;
    // An image without area cannot be painted on: a canvas 0 wide and 40 high gets one of 1 by 40.
    QSize s(std::max(1, Width()), std::max(1, Height()));
    if (backing_.size() != s) backing_ = QImage(s, QImage::Format_ARGB32_Premultiplied);
    // The background is the window's, as an erased canvas shows it.
    QColor back = canvas_->parentWidget() ? canvas_->parentWidget()->palette().color(QPalette::Window)
                                          : QApplication::palette().color(QPalette::Window);
    backing_.fill(back);
    Graphics g(backing_);
    if (backdrop_) g.DrawPicture(*backdrop_, 0, 0);
    fire([&] { Event_Paint(g); });
}

void Canvas::Refresh() {
    render(); // at once, also while hidden
    canvas_->update();
}

void Canvas::resized() { dirty_ = true; canvas_->update(); }

namespace {
class ImageWellWidget : public QWidget {
public:
    PicturePtr picture;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!picture) return;
        QPainter p(this);
        const QImage& img = picture->image();
        // A picture larger than the well is cropped evenly: 140 in a well 100 wide starts at -20.
        p.drawImage((width() - img.width()) / 2, (height() - img.height()) / 2, img);
    }
};
} // namespace

ImageWell::ImageWell() { setWidget(new ImageWellWidget); }

void ImageWell::SetImage(PicturePtr p) {
    image_ = std::move(p);
    static_cast<ImageWellWidget*>(widget())->picture = image_;
    widget()->update();
}

void DrawCautionIcon(Graphics& g, int x, int y) {
    QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    QImage img = icon.pixmap(48, 48).toImage();
    if (!img.isNull()) g.DrawImage(img, x, y, 48, 48);
}

} // namespace fw
