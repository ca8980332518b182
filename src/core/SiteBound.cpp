/*
 * Closes a window whose site was left: LeaveSite does it at once when no work runs, else it sets a
 * flag that SiteWorkEnded acts on, so the window class must call that when its work ends.
 */
#include "core/SiteBound.h"

#include "core/App.h"
#include "framework/Window.h"

#include <QTimer>

SiteBound::Site SiteBound::Site::Chosen() {
    const VemarixApp& a = App();
    return {a.PPbase_BaseUrl, a.PPBase_User, a.PPBase_Password, a.PPBase_Port, a.PPBase_TypeSite};
}

void SiteBound::LeaveSite() {
    auto* window = dynamic_cast<fw::Window*>(this);
    if (!window || window->IsClosed()) return;
    if (WorkingForSite())
        leaving_ = true;
    else
        window->Close();
}

bool SiteBound::LeavingSite() const {
    const auto* window = dynamic_cast<const fw::Window*>(this);
    return leaving_ && window && !window->IsClosed();
}

void SiteBound::SiteWorkEnded() {
    auto* window = dynamic_cast<fw::Window*>(this);
    if (!leaving_ || !window || window->IsClosed()) return;
    // The weak pointer lets the window be destroyed before the delayed close runs.
    QTimer::singleShot(0, [later = std::weak_ptr<fw::Window>(window->keepAlive())] {
        if (auto w = later.lock()) w->Close();
    });
}
