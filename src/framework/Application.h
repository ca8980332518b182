#pragma once
// The application object and the list of open windows. Run() gives the framework's
// order: the application's open event completes before any window opens; quitting
// closes every window (running its close event) before the loop ends; the close event
// comes last.
#include "framework/base/Version.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace fw {

class Window;
class MenuBar;
class MenuItem;
using WindowPtr = std::shared_ptr<Window>;
using MenuBarPtr = std::shared_ptr<MenuBar>;

class Application {
public:
    Application();
    virtual ~Application();

    // The registered application object; nil before one exists.
    static Application* Instance();

    virtual void Event_Open() {}
    virtual void Event_Close() {}

    // The menu bar of windows that name none.
    void SetMenuBar(MenuBarPtr bar) { menuBar_ = std::move(bar); }
    MenuBarPtr MenuBarModel() const { return menuBar_; }

    // Runs the program: Event_Open, then `start` (which opens the first window), the
    // event loop until Quit, every window closed, then Event_Close. Returns the exit code.
    int Run(const std::function<void()>& start = {});

    QString ShortVersion() const { return fw::ShortVersion(); }
    int MajorVersion() const { return fw::MajorVersion(); }
    int MinorVersion() const { return fw::MinorVersion(); }
    QString LongVersion() const { return fw::LongVersion(); }

private:
    MenuBarPtr menuBar_;
};

// Quits: every open window is closed (its close event runs), then the event loop ends,
// nested loops included. The program quits so by itself when its last window on the
// screen closes or hides while the event loop runs.
void Quit(int exitCode = 0);
bool Quitting();

// Open windows, the front one first.
int WindowCount();
WindowPtr WindowAt(int index);
WindowPtr FrontWindow();

// Runs a menu command: the quit item quits; any other item goes to the front window's
// handler for the item's name.
void MenuCommand(MenuItem& item);
// Brings the items' enabled states up to date for the front window (the front window
// on the screen, which menu commands go to).
void UpdateMenus(MenuBar& bar);
// The same for the menu bar of the front window, as soon as the front window changes or a
// command has run, so that shortcuts act at once, before any menu has been opened.
void RefreshMenus();

// A system alert sound.
void Beep();

namespace detail {
void windowOpened(const WindowPtr& w);
void windowClosed(Window* w);
void windowActivated(Window* w);
// A window closed or hid: the program ends when no window shows any more.
void windowGone();
} // namespace detail

} // namespace fw
