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

    // LoggedIn: the socket has marked itself logged in.
    void RaiseSuccess(const FTPEvents& events, const QString& currentDirectory) override;

protected:
    void Event_Initialize() override;
    FTPStep Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) override;

private:
    // Each state names the reply the action waits for.
    enum class State { Greeting, Auth, Pbsz, Prot, User, Pass, Pwd };

    FTPStep go(State next, const FTPCommandPtr& command, const QString& statusText);
    FTPStep sendUser();

    QString myUser;
    QString myPass;
    bool mySecure;
    State myState = State::Greeting;
};
