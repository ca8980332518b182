/*
 * Turns a method name and its fields into one form post and judges the JSON that comes back. Post
 * frames the request through PostOnce, SendCommande runs it, and Event_Write gathers the body in
 * MyBuff piece by piece. ReplyObject, ReplyOK, NotLoggedIn and LastFailure then read MyBuff,
 * MyLastError and the HTTP status. These describe the latest transfer alone, so a caller must read
 * them before it sends anything else. Post also renews an expired session through SendLogin, which
 * itself goes through Post.
 */
#include "gallery/CURL.h"

#include "core/App.h"
#include "core/ErrorWin.h"
#include "framework/Label.h"
#include "framework/base/Text.h"
#include "framework/base/UnsupportedFormatException.h"
#include "gallery/JSON.h"
#include "gallery/JSON_Access.h"

void CURL::Login(const QString& user, const QString& password) {
    // Post checks this too, but by then the options and flags of the waiting transfer would
    // already have been changed.
    if (Busy()) return;
    SetOptionURL(App().PPbase_BaseUrl + QStringLiteral("/ws.php?format=json"));
    SendLogin(user, password);
}

void CURL::SendLogin(const QString& user, const QString& password) {
    SetOptionPost(true);
    SetOptionCookieSession(true);
    SetOptionConnectTimeout(PConnectTimeout);
    SetOptionLowSpeedLimit(1);
    SetOptionLowSpeedTime(PStallTimeout);
    YieldTime = true;
    MyUser = user;
    MyPassword = password;
    // Cleared before the login is sent. Post therefore sets the flag after SendLogin has returned,
    // or it would be lost here.
    sessionLost_ = false;
    Post(QStringLiteral("pwg.session.login"),
         {{QStringLiteral("username"), MyUser}, {QStringLiteral("password"), MyPassword}});
    HttpLog_ = VerifStatRecept();
    if (HttpLog_) return;
    MyUser.clear();
    MyPassword.clear();
}

void CURL::Logout() {
    // Post is false here only while another transfer waits, and the session and its login then
    // stay. Once sent, the logout counts as done whatever the gallery replies.
    if (!HttpLog_ || !Post(QStringLiteral("pwg.session.logout"))) return;
    MyUser.clear();
    MyPassword.clear();
    HttpLog_ = false;
}

void CURL::SendCommande() {
    MyBuff.clear();
    MyLastError = Perform();
    EraseHeader();
    if (MyLastError > 0 && !quietTransfers_) ShowHttpError(ReceptionError());
}

QString CURL::ReceptionError() const {
    return App().Dico(QStringLiteral("KErrRecept"), QStringLiteral("Erreur de Réception N°:")) +
           QString::number(MyLastError);
}

// With `abc{"stat":"ok"}` the brace is at 3 and three bytes go. At 0 or -1 nothing is removed.
void CURL::EraseHeader() {
    const qsizetype brace = MyBuff.indexOf('{');
    if (brace > 0) MyBuff.remove(0, brace);
}

bool CURL::VerifStatRecept() {
    return ReplyOK(ReplyObject());
}

int CURL::Event_Write(const QByteArray& data) {
    // Stays refused until PostOnce clears the flag, so no later piece can start a body without its
    // beginning.
    if (replyTooLarge_) return 0;
    if (MyBuff.size() + data.size() > PMaxReplyBytes) {
        // Any other count than the piece's size ends the transfer as failed.
        replyTooLarge_ = true;
        MyBuff = QByteArray();
        return 0;
    }
    MyBuff += data;
    return int(data.size());
}

// True means that the request was sent, not that it succeeded: callers judge the reply themselves.
bool CURL::Post(const QString& method, const Fields& fields) {
    if (Busy()) return false;
    PostOnce(method, fields);
    // SendLogin posts through here while HttpLog_ may still be true. Without this exception a
    // refused login would call itself again.
    const bool session =
        method != QStringLiteral("pwg.session.login") && method != QStringLiteral("pwg.session.logout");
    if (!session || !HttpLog_ || !NotLoggedIn()) return true;
    // The gallery drops a session left idle: log in again once and repeat the request.
    const QString user = MyUser, password = MyPassword;
    SendLogin(user, password);
    if (HttpLog_) PostOnce(method, fields);
    // A repeat that fails in the transfer keeps the session, since NotLoggedIn is false for it.
    if (HttpLog_ && !NotLoggedIn()) return true;
    HttpLog_ = false;
    // SendLogin clears these only when the login fails. They are still held when it succeeded but
    // the repeat was refused.
    MyUser.clear();
    MyPassword.clear();
    sessionLost_ = true;
    return true;
}

void CURL::PostOnce(const QString& method, const Fields& fields) {
    FormAdd(kFormCopyName, QStringLiteral("method"), kFormCopyContents, method);
    for (const Field& field : fields)
        FormAddBytes(field.name, field.value);
    FormFinish();
    replyTooLarge_ = false;
    SendCommande();
}

// The gallery answers a request outside a session with the HTTP status 401, and its
// error 401 "Access denied".
bool CURL::NotLoggedIn() const {
    if (MyLastError > 0) return false;
    if (ResponseCode() == 401) return true;
    // A cheap search that spares most replies a parse. It is only a hint, as an id such as 14012
    // also contains "401", so the "err" member decides.
    if (!MyBuff.contains("401")) return false;
    const fw::DictionaryPtr reply = ReplyObject();
    try {
        return reply && reply->HasKey(QStringLiteral("err")) &&
               JSON::text(reply->Value(QStringLiteral("err"))) == QStringLiteral("401");
    } catch (const fw::UnsupportedFormatException&) {
        return false;
    }
}

CURL::Failure CURL::LastFailure() const {
    if (MyLastError > 0) return {ReceptionError(), {}};
    Failure failure;
    if (const fw::DictionaryPtr reply = ReplyObject()) {
        for (auto [key, text] : {std::pair{QStringLiteral("err"), &failure.code},
                                 std::pair{QStringLiteral("message"), &failure.message}}) {
            // One try for each key, so that an unreadable number does not cost the user the
            // message.
            try {
                if (reply->HasKey(key)) *text = ShownText(JSON::text(reply->Value(key)));
            } catch (const fw::UnsupportedFormatException&) {
            }
        }
    }
    // An HTML error page with status 500 has no JSON to read and gives "HTTP 500".
    if (failure.code.isEmpty() && failure.message.isEmpty())
        failure.code = QStringLiteral("HTTP ") + QString::number(ResponseCode());
    return failure;
}

QString CURL::ShownText(const QString& text) {
    constexpr int kShown = 300;
    if (text.size() <= kShown) return text;
    int cut = kShown;
    // The length counts UTF-16 units. If the 300th is the first half of a pair, 299 are kept
    // rather than half a character.
    if (text[cut - 1].isHighSurrogate()) --cut;
    return text.left(cut) + QStringLiteral("…");
}

fw::DictionaryPtr CURL::ReplyObject() const {
    try {
        return JSON::parse(QString::fromUtf8(MyBuff));
    } catch (const fw::UnsupportedFormatException&) {
        return nullptr;
    }
}

bool CURL::ReplyOK(const fw::DictionaryPtr& reply) const {
    // The gallery sets the HTTP status to its error number, whatever the body says.
    if (!reply || ResponseCode() >= 400) return false;
    try {
        return fw::Equals(JSON::text(JSON::member(reply, QStringLiteral("stat"))), QStringLiteral("ok"));
    } catch (const fw::UnsupportedFormatException&) {
        return false;
    }
}

void CURL::ShowHttpError(const QString& message) {
    auto window = ErrorWin::Instance();
    window->control<fw::Label>(QStringLiteral("TitleField"))
        ->SetText(App().Dico(QStringLiteral("KMsgModuleHTTP"), QStringLiteral("Module HTTP")));
    window->MessageField->SetText(message);
    window->ShowModal();
}
