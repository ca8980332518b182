#pragma once
// The site the FTP window logs in to: the connection fields of a site record as the user
// typed them. The program's chosen site is one of these; a caller may open the window
// for another.
#include <QString>

struct FTPSite {
    QString host;
    QString login;
    QString password;
    QString port; // decimal text, as typed
    // The site's remote folder. The window starts where the server puts the user after
    // the login and does not use it.
    QString directory;

    // The chosen site held by the application object.
    static FTPSite Chosen();

    bool operator==(const FTPSite&) const = default;

    // The port to connect to: a text holding no number, or 0, gives the FTP port 21; a
    // fraction is cut. False when the number lies outside 1 to 65535: such a port is
    // refused rather than cut down to another one.
    bool PortNumber(int& port) const;
};
