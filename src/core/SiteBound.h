#pragma once
// A window that works for the site chosen when it opened. When another site is chosen it
// lets its own go: at once, or once the work under way there has ended; until then it
// takes nothing new, and whoever would reach it for new work is refused. It is mixed into
// the window class (fw::Window) that it binds.
#include <QString>

class SiteBound {
public:
    // What makes a site another one: where the photos go, as whom, and how.
    struct Site {
        QString address;
        QString login;
        QString password;
        QString port;
        int kind = 0;
        // The program's chosen site.
        static Site Chosen();
        bool operator==(const Site&) const = default;
    };

    virtual ~SiteBound() = default;
    // Another site was chosen: the window closes now, or once its work there has ended.
    void LeaveSite();
    // The window is finishing work for a site no longer chosen.
    bool LeavingSite() const;

protected:
    // Work for the site runs, which closing the window now would cut off.
    virtual bool WorkingForSite() const = 0;
    // The work for the site has ended: a window whose site was left meanwhile closes, once
    // the event that ended the work is over.
    void SiteWorkEnded();

private:
    bool leaving_ = false;
};
