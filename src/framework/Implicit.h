#pragma once
// A window class's implicit instance: W::Instance() makes the window on first use, keeps
// returning it while it lives (also while its close event runs) and makes a new one
// after it has closed.
//   class ErrorWin : public fw::Window, public fw::Implicit<ErrorWin> { ... };
//   ErrorWin::Instance()->ShowModal();
#include "framework/Window.h"

#include <memory>

namespace fw {

template <class W>
class Implicit {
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

} // namespace fw
