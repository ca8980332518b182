#pragma once
// The Qt side of a window: passes Qt's window events on to the fw::Window.
#include <QMainWindow>

namespace fw {

class Window;

class WindowWidget : public QMainWindow {
public:
    explicit WindowWidget(Window* w);
    Window* owner = nullptr; // nil once the window is gone

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override; // the content's resizes
};

} // namespace fw
