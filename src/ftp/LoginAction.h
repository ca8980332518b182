#pragma once
// Logs a user in on a freshly opened control connection: answers the greeting with USER
// (or first secures the connection with AUTH TLS, PBSZ 0 and PROT C), sends PASS when
// the server asks for a password, and ends with PWD, whose reply tells the socket the
// folder the user starts in. The socket installs it before connecting and never asks
// it for a first command: the greeting is the first reply it handles.
#include "ftp/FTPAction.h"

class LoginAction final : public FTPAction {
public:
    LoginAction(const QString& user, const QString& password, bool secure);

protected:
    void Event_Initialize() override;
    bool Event_GotResponse(FTPStatus& status, const FTPCommandPtr& last, const FTPResponsePtr& reply,
                           FTPCommandPtr& next, QString& statusText) override;

private:
    bool fail();
    bool go(const QString& state, const FTPCommandPtr& command, const QString& text, FTPCommandPtr& next,
            QString& statusText);

    QString myUser;
    QString myPass;
    bool mySecure;
};
