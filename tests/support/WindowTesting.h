#pragma once
// Helpers for tests of windows: a test window whose build steps a test fills in, and
// scripted answers to modal interactions. Waiting on the event loop is waitFor.
#include "framework/Modal.h"
#include "framework/Window.h"
#include "support/EventWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>

// A picture of the widget as it shows now, also written to $VEMARIX_SCREENSHOT_DIR as
// `name`.png when that is set (the screenshot scripts set it).
inline QImage GrabAndSave(QWidget* widget, const QString& name) {
    QCoreApplication::processEvents();
    QImage img = widget->grab().toImage();
    const QString dir = qEnvironmentVariable("VEMARIX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        img.save(dir + "/" + name + ".png");
    }
    return img;
}

// A window whose layout and controls a test gives as functions.
class TestWindow : public fw::Window {
public:
    std::function<void(TestWindow&)> layout, controls, menus, onOpen, onClose;
    std::vector<QString>* log = nullptr;

    template <class T> T* Add(const QString& name, fw::Control* parent = nullptr, int page = -1) {
        return add<T>({.name = name, .parent = parent, .page = page});
    }
    template <class T> T* AddIndexed(const QString& name, int index) {
        return add<T>({.name = name, .index = index});
    }
    template <class T> T* Add(const fw::Control::Description& d) { return add<T>(d); }
    using fw::Window::Describe;

    void Event_Open() override {
        if (log) log->push_back("window open");
        if (onOpen) onOpen(*this);
    }
    void Event_Close() override {
        if (log) log->push_back("window close");
        if (onClose) onClose(*this);
    }

protected:
    void Layout() override {
        if (log) log->push_back("layout");
        if (layout) layout(*this);
    }
    void CreateControls() override {
        if (log) log->push_back("controls");
        if (controls) controls(*this);
    }
    void AddMenuHandlers() override {
        if (log) log->push_back("menus");
        if (menus) menus(*this);
    }
};

// Makes and opens a test window set up by `setup` (called before it opens).
inline std::shared_ptr<TestWindow> OpenTestWindow(const std::function<void(TestWindow&)>& setup) {
    auto w = std::make_shared<TestWindow>();
    setup(*w);
    w->Show();
    return w;
}

// Answers every modal interaction with `handler` while it lives.
struct ModalScript {
    explicit ModalScript(fw::testing::ModalHandler handler) {
        fw::testing::SetModalHandler(std::move(handler));
    }
    ~ModalScript() { fw::testing::SetModalHandler(nullptr); }
};
