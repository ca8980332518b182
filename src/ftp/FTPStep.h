#pragma once
// What an action answers each time the socket turns to it: send this command (with the
// status text reported for it), or the action is over, done or failed.
#include "ftp/FTPForward.h"

#include <QString>
#include <utility>

struct FTPStep {
    // OutOfStep: the reply cannot answer the command it came for (another command's, come
    // late or early); the action has failed, and nothing more may be sent for it before
    // the session is back in step.
    enum class Kind { Send, Done, Failed, OutOfStep };

    Kind kind = Kind::Done;
    FTPCommandPtr command;  // Send: the command, never nil
    QString statusText;     // Send: the text reported with it
    FTPResponsePtr failure; // Failed: the reply that failed the action (see Failed)

    // A nil command has nothing to wait for: the action is done.
    static FTPStep Send(FTPCommandPtr command, QString statusText = {}) {
        if (!command) return Done();
        return {Kind::Send, std::move(command), std::move(statusText), nullptr};
    }
    static FTPStep Done() { return {}; }
    // Nil: the reply just handed to the action failed it. Otherwise the reply that did,
    // received earlier, or made here for a failure of the client's own (a local file).
    static FTPStep Failed(FTPResponsePtr reply = nullptr) {
        return {Kind::Failed, nullptr, {}, std::move(reply)};
    }

    static FTPStep OutOfStep(FTPResponsePtr reply) {
        return {Kind::OutOfStep, nullptr, {}, std::move(reply)};
    }

    bool Sends() const { return kind == Kind::Send; }
};
