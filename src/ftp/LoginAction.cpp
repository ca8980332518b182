/*
 * Walks through the login one reply at a time. Event_GotResponse checks the reply's code against
 * what myState accepts, then either fails the action or sends the next command through go(), which
 * also moves the state on. The secure and the plain path differ only between the greeting and
 * USER, and meet again in sendUser().
 */
#include "ftp/LoginAction.h"

#include "ftp/FTPCommand.h"
#include "ftp/FTPEvents.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPStatus.h"

namespace {
const QString kSecuring = QStringLiteral("Securing Connection");
}

LoginAction::LoginAction(const QString& user, const QString& password, bool secure)
    : myUser(user), myPass(password), mySecure(secure) {
    RaiseInitialize();
}

void LoginAction::Event_Initialize() {
    SetTask(QStringLiteral("Logging In..."));
    SetName(QStringLiteral("LOGIN"));
}

// State and command change together, so that the next reply is judged as the answer to this
// command.
FTPStep LoginAction::go(State next, const FTPCommandPtr& command, const QString& statusText) {
    myState = next;
    return FTPStep::Send(command, statusText);
}

FTPStep LoginAction::sendUser() {
    return go(State::User, std::make_shared<FTPCommand>(QStringLiteral("USER"), myUser),
              QStringLiteral("Sending Username"));
}

// A plain login with a password runs: 220 sends USER, 331 sends PASS, 230 sends PWD, and the reply
// to that ends the action.
FTPStep LoginAction::Event_GotResponse(FTPStatus& status, const FTPResponsePtr& reply) {
    const int code = reply->Code();
    switch (myState) {
    case State::Greeting:
        // Only a positive greeting starts the login (the socket waits out 1xx).
        if (code < 200 || code > 299) return FTPStep::Failed();
        if (!mySecure) return sendUser();
        // From here 234 leads to PBSZ, 200 to PROT and another 200 to USER; a refusal at one of
        // these steps fails the login instead of going on unsecured.
        return go(State::Auth, std::make_shared<FTPCommand>(QStringLiteral("AUTH"), "TLS"), kSecuring);
    case State::Auth:
        if (code != 234) return FTPStep::Failed();
        return go(State::Pbsz, std::make_shared<FTPCommand>(QStringLiteral("PBSZ"), 0), kSecuring);
    case State::Pbsz:
        if (code != 200) return FTPStep::Failed();
        return go(State::Prot, std::make_shared<FTPCommand>(QStringLiteral("PROT"), "C"), kSecuring);
    case State::Prot:
        if (code != 200) return FTPStep::Failed();
        return sendUser();
    case State::User:
        if (code == 230) return FTPStep::Done();
        // Only 331 asks for the password; 332, which wants an account, fails here too.
        if (code != 331) return FTPStep::Failed();
        return go(State::Pass, std::make_shared<FTPCommand>(QStringLiteral("PASS"), myPass),
                  QStringLiteral("Sending Password"));
    case State::Pass:
        if (code != 230) return FTPStep::Failed();
        return go(State::Pwd, std::make_shared<FTPCommand>(QStringLiteral("PWD"), false),
                  QStringLiteral("Getting Directory"));
    case State::Pwd:
        // Whatever its reply, the login is done; the socket has stored the folder.
        status.SetLoggedIn(true);
        return FTPStep::Done();
    }
    return FTPStep::Failed(); // every state returns above
}

void LoginAction::RaiseSuccess(const FTPEvents& events, const QString&) {
    if (events.LoggedIn) events.LoggedIn();
}
