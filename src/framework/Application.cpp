#include "framework/Application.h"

#include "framework/Menu.h"
#include "framework/Window.h"
#include "framework/base/Testing.h"

#include <QApplication>
#include <QWidget>
#include <QMessageBox>
#include <QTimer>

namespace fw {

void ShowPlainMessageBox(const QString& text);

namespace {
Application*& current() {
    static Application* app = nullptr;
    return app;
}
std::vector<WindowPtr>& openWindows() {
    static std::vector<WindowPtr> list;
    return list;
}
bool& quitting() {
    static bool q = false;
    return q;
}
bool& running() {
    static bool r = false;
    return r;
}
// Run is starting the program: its open event and its first window, before the loop.
bool& starting() {
    static bool s = false;
    return s;
}
int& quitCode() {
    static int c = 0;
    return c;
}

// The window the menus serve: the front window on the screen. A window opened hidden, or
// hidden since, does not take the menus from the one the user works in.
WindowPtr menuWindow() {
    for (const WindowPtr& w : openWindows())
        if (w->widget() && w->widget()->isVisible()) return w;
    return FrontWindow();
}
// A window closed or hid while the program was starting.
bool& goneWhileStarting() {
    static bool g = false;
    return g;
}
bool anyWindowShows() {
    for (const WindowPtr& w : openWindows())
        if (w->Visible()) return true;
    return false;
}
} // namespace

Application::Application() { current() = this; }

Application::~Application() {
    if (current() == this) current() = nullptr;
}

Application* Application::Instance() { return current(); }

int Application::Run(const std::function<void()>& start) {
    quitting() = false;
    quitCode() = 0;
    SetMessagePresenter(ShowPlainMessageBox); // the real box, now that windows exist
    // A quit asked for while the program starts (the first window's open event may wait
    // on the network with the loop turning) ends the program once the start is done.
    starting() = true;
    goneWhileStarting() = false;
    Event_Open();
    if (start && !quitting()) start();
    // The first window closed before the loop began (its open event waited on the network
    // meanwhile), and nothing else shows: there is nothing to run for.
    if (!quitting() && goneWhileStarting() && !anyWindowShows()) Quit(quitCode());
    starting() = false;
    int code = quitCode();
    if (!quitting()) {
        QApplication::setQuitOnLastWindowClosed(false);
        running() = true;
        code = QApplication::exec();
        running() = false;
    }
    // Windows still open when the loop ends are closed with their close events.
    while (!openWindows().empty()) openWindows().front()->Close();
    Event_Close();
    return code;
}

void Quit(int exitCode) {
    if (quitting()) return;
    quitting() = true;
    // Front to back; a close event may close further windows itself.
    while (!openWindows().empty()) {
        WindowPtr w = openWindows().front();
        w->Close();
        if (!openWindows().empty() && openWindows().front() == w) openWindows().erase(openWindows().begin());
    }
    quitCode() = exitCode;
    if (running()) QCoreApplication::exit(exitCode); // ends nested loops too
    else if (!starting()) quitting() = false; // no program loop (tests): nothing more to end
}

bool Quitting() { return quitting(); }

namespace detail {
// Once the event loop has finished what it was doing (a window closed by a handler that
// then shows another one shows it first), a program with no window left on the screen
// ends as by Quit. Open but hidden windows, such as a helper kept for its next use, do
// not keep it running.
void windowGone() {
    static bool pending = false;
    if (starting()) goneWhileStarting() = true;
    if (!running() || quitting() || pending) return;
    pending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        pending = false;
        if (!running() || quitting() || anyWindowShows()) return;
        Quit();
    });
}
} // namespace detail

int WindowCount() { return int(openWindows().size()); }

WindowPtr WindowAt(int index) {
    if (index < 0 || index >= WindowCount()) return nullptr;
    return openWindows()[size_t(index)];
}

WindowPtr FrontWindow() { return WindowAt(0); }

namespace detail {
void windowOpened(const WindowPtr& w) {
    auto& l = openWindows();
    if (std::find(l.begin(), l.end(), w) == l.end()) l.insert(l.begin(), w);
}

void windowClosed(Window* w) {
    auto& l = openWindows();
    l.erase(std::remove_if(l.begin(), l.end(), [w](const WindowPtr& p) { return p.get() == w; }), l.end());
    RefreshMenus();
}

void windowActivated(Window* w) {
    auto& l = openWindows();
    auto it = std::find_if(l.begin(), l.end(), [w](const WindowPtr& p) { return p.get() == w; });
    if (it != l.end() && it != l.begin()) {
        WindowPtr keep = *it;
        l.erase(it);
        l.insert(l.begin(), keep);
    }
    RefreshMenus();
}
} // namespace detail

void MenuCommand(MenuItem& item) {
    if (item.Kind() == MenuItem::QuitItem) {
        Quit();
        return;
    }
    if (WindowPtr front = menuWindow()) front->HandleMenu(item.Name());
    RefreshMenus(); // the command may have changed what the items offer
}

void RefreshMenus() {
    static bool busy = false;
    if (busy || quitting()) return;
    WindowPtr front = menuWindow();
    MenuBarPtr bar = front ? front->MenuBarModel() : nullptr;
    if (!bar && current()) bar = current()->MenuBarModel();
    if (!bar) return;
    busy = true;
    UpdateMenus(*bar);
    busy = false;
}

void UpdateMenus(MenuBar& bar) {
    WindowPtr front = menuWindow();
    std::function<void(MenuItem&)> walk = [&](MenuItem& m) {
        for (int i = 0; i < m.Count(); ++i) {
            MenuItem& it = *m.Item(i);
            if (it.AutoEnable())
                it.SetEnabled(it.Count() > 0 || it.Kind() == MenuItem::QuitItem ||
                              (front && front->HandlesMenu(it.Name())));
            walk(it);
        }
    };
    walk(bar);
    if (front) {
        auto keep = front->keepAlive();
        front->Event_EnableMenuItems();
    }
}

void Beep() { QApplication::beep(); }

} // namespace fw
