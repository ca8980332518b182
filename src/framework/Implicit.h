#pragma once
// A window class's implicit instance: W::Instance() makes the window on first use, keeps
// returning it while it lives (also while its close event runs) and makes a new one
// after it has closed; W::Existing() gives it only while it lives.
//   class ErrorWin : public fw::Window, public fw::Implicit<ErrorWin> { ... };
//   ErrorWin::Instance()->ShowModal();
//
// A window of another subsystem is reached the same way through the framework, by the
// name of its class, and its controls are read by name: the reader needs neither the
// class's header nor its library. A class is known by name once registered (the
// program's start-up registers the classes reached so; a test may register a stand-in):
//   fw::RegisterImplicit<Wimage>("Wimage");
//   fw::ImplicitInstance("Wimage")->FindControl("ChTail");
//   if (auto w = fw::ExistingInstance("Wimage")) ... // never makes a window
#include "framework/Window.h"

#include <QString>
#include <functional>
#include <memory>

namespace fw {

template <class W> class Implicit {
public:
    static std::shared_ptr<W> Instance() {
        if (auto w = slot().lock(); w && !w->IsClosed()) return w;
        auto w = std::make_shared<W>();
        slot() = w; // known before its open event, which may ask for it
        static_cast<Window&>(*w).open();
        return w;
    }
    // The live instance, nil when none exists (never makes one).
    static std::shared_ptr<W> Existing() {
        auto w = slot().lock();
        return w && !w->IsClosed() ? w : nullptr;
    }

private:
    static std::weak_ptr<W>& slot() {
        static std::weak_ptr<W> s;
        return s;
    }
};

namespace detail {
void registerImplicit(const QString& className, std::function<WindowPtr()> instance,
                      std::function<WindowPtr()> existing);
}

// Makes W's implicit instance reachable under `className` (a later registration of the
// name replaces this one). Both forms below share W's own instance.
template <class W> void RegisterImplicit(const QString& className) {
    detail::registerImplicit(
        className, [] { return WindowPtr(W::Instance()); }, [] { return WindowPtr(W::Existing()); });
}

// The implicit instance of the class registered under `className`, made when none
// lives; nil only for a name never registered.
WindowPtr ImplicitInstance(const QString& className);
// The live implicit instance of that class, nil when none lives; never makes a window.
WindowPtr ExistingInstance(const QString& className);

} // namespace fw
