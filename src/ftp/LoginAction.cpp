#include "ftp/LoginAction.h"

#include "ftp/FTPCommand.h"
#include "ftp/FTPResponse.h"
#include "ftp/FTPStatus.h"

LoginAction::LoginAction(const QString& user, const QString& password, bool secure)
    : myUser(user), myPass(password), mySecure(secure) {
    RaiseInitialize();
}

void LoginAction::Event_Initialize() {
    SetTask(QStringLiteral("Logging In..."));
    SetName(QStringLiteral("LOGIN"));
}

bool LoginAction::fail() {
    SetFailed(true);
    return false;
}

bool LoginAction::go(const QString& state, const FTPCommandPtr& command, const QString& text, FTPCommandPtr& next,
                     QString& statusText) {
    SetState(state);
    next = command;
    statusText = text;
    return true;
}

bool LoginAction::Event_GotResponse(FTPStatus& status, const FTPCommandPtr&, const FTPResponsePtr& reply,
                                    FTPCommandPtr& next, QString& statusText) {
    const QString securing = QStringLiteral("Securing Connection");
    const QString sendingUser = QStringLiteral("Sending Username");
    const auto user = [&] { return std::make_shared<FTPCommand>(QStringLiteral("USER"), myUser); };
    const int code = reply->Code();
    const QString state = State().toUpper();

    if (state.isEmpty()) {
        // The greeting: only a positive one starts the login (the socket waits out 1xx).
        if (code < 200 || code > 299) return fail();
        if (mySecure)
            return go(QStringLiteral("AUTH"), std::make_shared<FTPCommand>(QStringLiteral("AUTH"), "TLS"), securing,
                      next, statusText);
        return go(QStringLiteral("USER"), user(), sendingUser, next, statusText);
    }
    if (state == QLatin1String("AUTH")) {
        if (code != 234) return fail();
        return go(QStringLiteral("PBSZ"), std::make_shared<FTPCommand>(QStringLiteral("PBSZ"), 0), securing, next,
                  statusText);
    }
    if (state == QLatin1String("PBSZ")) {
        if (code != 200) return fail();
        return go(QStringLiteral("PROT"), std::make_shared<FTPCommand>(QStringLiteral("PROT"), "C"), securing, next,
                  statusText);
    }
    if (state == QLatin1String("PROT")) {
        if (code != 200) return fail();
        return go(QStringLiteral("USER"), user(), sendingUser, next, statusText);
    }
    if (state == QLatin1String("USER")) {
        if (code == 230) return false;
        if (code != 331) return fail();
        return go(QStringLiteral("PASS"), std::make_shared<FTPCommand>(QStringLiteral("PASS"), myPass),
                  QStringLiteral("Sending Password"), next, statusText);
    }
    if (state == QLatin1String("PASS")) {
        if (code != 230) return fail();
        return go(QStringLiteral("PWD"), std::make_shared<FTPCommand>(QStringLiteral("PWD"), false),
                  QStringLiteral("Getting Directory"), next, statusText);
    }
    // PWD: whatever its reply, the login is done; the socket has stored the folder.
    status.SetLoggedIn(true);
    return false;
}
