#pragma once
// A window that works for the site chosen when it opened. When another site is chosen it
// lets its own go: at once, or once the work under way there has ended; until then it
// takes nothing new, and whoever would reach it for new work is refused.

class SiteBound {
public:
    virtual ~SiteBound() = default;
    // Another site was chosen.
    virtual void LeaveSite() = 0;
    // The window is finishing work for a site no longer chosen.
    virtual bool LeavingSite() const = 0;
};
