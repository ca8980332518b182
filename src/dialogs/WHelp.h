#pragma once
// The About window: the logo, the title line with the version, a short description and
// the credits with three links. A press on a link opens its address on the release,
// wherever the pointer has gone meanwhile; a click on the background or Quitter closes
// the window.
#include "framework/Controls.h"
#include "framework/Implicit.h"

class WHelp : public fw::Window, public fw::Implicit<WHelp> {
public:
    fw::Label* TApplic = nullptr;
    fw::Label* StatHelp1 = nullptr;
    fw::ImageWell* ImageWell1 = nullptr;
    fw::Label* StatHelp2 = nullptr;
    fw::Label* StatmailKog = nullptr;
    fw::Label* StatUrlmKog = nullptr;
    fw::Label* Staturlquelbrine = nullptr;
    fw::PushButton* BtnQuit = nullptr;

    // What the links open.
    static const QString kMail;    // the e-mail address the mail link shows
    static const QString kPageUrl; // the credited person's web page
    static const QString kSiteUrl; // the credited web site

    bool StatUrlmKog_MouseDown(int x, int y);
    void StatUrlmKog_MouseUp(int x, int y);
    void StatmailKog_MouseUp(int x, int y);
    bool StatmailKog_MouseDown(int x, int y);
    bool Staturlquelbrine_MouseDown(int x, int y);
    void Staturlquelbrine_MouseUp(int x, int y);
    void BtnQuit_Action();
    void Event_MouseUp(int x, int y) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Open() override;

protected:
    void Layout() override;
    void CreateControls() override;

private:
    void _CreateControls0();
};
