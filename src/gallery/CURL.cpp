#include "gallery/CURL.h"

#include "core/App.h"
#include "core/ErrorWin.h"
#include "framework/Label.h"
#include "framework/base/Text.h"
#include "framework/base/UnsupportedFormatException.h"
#include "gallery/JSON.h"
#include "gallery/JSON_Access.h"

void CURL::Login(const QString& user, const QString& password) {
    if (Busy()) return;
    SetOptionURL(App().PPbase_BaseUrl + QStringLiteral("/ws.php?format=json"));
    SetOptionPost(true);
    SetOptionCookieSession(true);
    SetOptionConnectTimeout(PConnectTimeout);
    SetOptionLowSpeedLimit(1);
    SetOptionLowSpeedTime(PStallTimeout);
    YieldTime = true;
    MyUser = user;
    Post(QStringLiteral("pwg.session.login"),
         {{QStringLiteral("username"), MyUser}, {QStringLiteral("password"), password}});
    HttpLog_ = VerifStatRecept();
    if (!HttpLog_) MyUser.clear();
}

void CURL::Logout() {
    if (!HttpLog_ || !Post(QStringLiteral("pwg.session.logout"))) return;
    MyUser.clear();
    HttpLog_ = false;
}

void CURL::SendCommande() {
    MyBuff.clear();
    MyLastError = Perform();
    EraseHeader();
    if (MyLastError > 0)
        ShowHttpError(App().Dico(QStringLiteral("KErrRecept"), QStringLiteral("Erreur de Réception N°:")) +
                      QString::number(MyLastError));
}

void CURL::EraseHeader() {
    const qsizetype brace = MyBuff.indexOf('{');
    if (brace > 0) MyBuff.remove(0, brace);
}

bool CURL::VerifStatRecept() {
    return ReplyOK(ReplyObject());
}

int CURL::Event_Write(const QByteArray& data) {
    MyBuff += data;
    return int(data.size());
}

bool CURL::Post(const QString& method, const Fields& fields) {
    if (Busy()) return false;
    FormAdd(kFormCopyName, QStringLiteral("method"), kFormCopyContents, method);
    for (const Field& field : fields)
        FormAddBytes(field.name, field.value);
    FormFinish();
    SendCommande();
    return true;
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
    window->control<fw::Label>(QStringLiteral("MessageField"))->SetText(message);
    window->ShowModal();
}
