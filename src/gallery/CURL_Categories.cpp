// Category and tag requests of the web-service client.
#include "core/App.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Testing.h"
#include "framework/base/Text.h"
#include "framework/base/UnsupportedFormatException.h"
#include "gallery/CURL.h"
#include "gallery/JSON_Access.h"

namespace {

// A name as the gallery compares names: letter case and accents do not count ("Ete a
// Noel" is "Été à Noël").
QString comparable(const QString& name) {
    QString folded;
    // Decomposition splits "É" into "E" and a combining accent, which is dropped; folding then
    // gives "e", so "Été" and "ete" are equal. A letter that does not decompose, such as "œ",
    // stays different from "oe".
    for (const QChar c : name.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) folded += c;
    return folded.toCaseFolded();
}

} // namespace

QString CURL::GetCategories() {
    return GetList(QStringLiteral("pwg.categories.getAdminList"), QStringLiteral("KErrGetCat"),
                   QStringLiteral("Erreur lecture Catégories sur le serveur"));
}

QString CURL::GetTags() {
    return GetList(QStringLiteral("pwg.tags.getAdminList"), QStringLiteral("KErrGetTags"),
                   QStringLiteral("Erreur lecture Tags sur le serveur"));
}

// An empty text means failure. It comes without a message when the client is busy, and after the
// given message when the reply is refused. On success the text is the whole reply, "stat"
// included, not the bare list.
QString CURL::GetList(const QString& method, const QString& errorKey, const QString& errorText) {
    if (!Post(method)) return {};
    if (!VerifStatRecept()) {
        fw::MsgBox(App().Dico(errorKey, errorText));
        return {};
    }
    return QString::fromUtf8(MyBuff);
}

// The 0 returned here covers both no such tag and a list that could not be read. SendTags needs
// the difference and calls LookUpTag itself.
int CURL::FindIdTags(const QString& name) {
    bool failed = false;
    return LookUpTag(name, failed);
}

int CURL::LookUpTag(const QString& name, bool& failed) {
    failed = false;
    // `failed` stays false when the client is busy, because nothing has been reported to the user.
    if (!Post(QStringLiteral("pwg.tags.getAdminList"), {{QStringLiteral("name"), name}})) return 0;
    const fw::DictionaryPtr reply = ReplyObject();
    try {
        if (ReplyOK(reply)) {
            const auto result = JSON::object(JSON::member(reply, QStringLiteral("result")));
            const auto tags = JSON::array(JSON::member(result, QStringLiteral("tags")));
            const QString wanted = comparable(name);
            // The array counts from 1, so the last item is at Count() itself.
            for (int i = 1; i <= tags->Count(); ++i) {
                const auto tag = JSON::object(tags->Item(i));
                if (tag->HasKey(QStringLiteral("name")) &&
                    comparable(JSON::text(tag->Value(QStringLiteral("name")))) == wanted)
                    return JSON::int32(JSON::member(tag, QStringLiteral("id")));
                // The loop walks the parsed reply and not MyBuff, so a request made meanwhile
                // would not change the list under it.
                fw::backgroundTask();
            }
            // A list read to its end without a match is an answer, not a failure, and must not
            // reach the error window below.
            return 0;
        }
    } catch (const fw::UnsupportedFormatException&) {
    }
    // Reached by a refused reply and by one whose shape is not the expected one.
    failed = true;
    ShowHttpError(App().Dico(QStringLiteral("KErrReadTag"), QStringLiteral("Erreur de Lecture des TAGS ")));
    return 0;
}

int CURL::SendTags(const QString& name) {
    if (!Post(QStringLiteral("pwg.tags.add"), {{QStringLiteral("name"), name}})) return 0;
    // Parsed before any lookup, whose own request replaces MyBuff.
    const fw::DictionaryPtr reply = ReplyObject();
    try {
        if (ReplyOK(reply))
            return JSON::int32(JSON::member(JSON::object(JSON::member(reply, QStringLiteral("result"))),
                                            QStringLiteral("id")));
        // The gallery holds a tag of that name: older galleries answer 500, newer ones 1003.
        const QString err = JSON::text(JSON::member(reply, QStringLiteral("err")));
        if (err == QStringLiteral("500") || err == QStringLiteral("1003")) {
            bool failed = false;
            const int id = LookUpTag(name, failed);
            // Adding "Noël" where "noel" exists is refused, and the lookup gives the existing id.
            // With `failed` set the error window has already been shown, so 0 is returned without
            // a second message. Neither case leaves the message below to tell of it.
            if (id > 0 || failed) return id;
        }
    } catch (const fw::UnsupportedFormatException&) {
    }
    fw::MsgBox(App().Dico(QStringLiteral("KErrAddTag"), QStringLiteral("Erreur de création du tag")));
    return 0;
}

int CURL::SendCreatCat(const QString& name, const QString& parent) {
    Fields fields{{QStringLiteral("name"), name}};
    // An empty parent leaves the field out, while "0" is sent as a value like any other.
    if (!parent.isEmpty()) fields.append({QStringLiteral("parent"), parent});
    if (!Post(QStringLiteral("pwg.categories.add"), fields)) return -1;
    const fw::DictionaryPtr reply = ReplyObject();
    try {
        if (ReplyOK(reply)) {
            const auto result = JSON::object(JSON::member(reply, QStringLiteral("result")));
            const QString info = JSON::text(JSON::member(result, QStringLiteral("info")));
            // Read before the message box, so that a reply without a usable id is reported as an
            // error and not first announced as a success.
            const int id = JSON::int32(JSON::member(result, QStringLiteral("id")));
            fw::MsgBox(App().Dico(QStringLiteral("KMsgAddCatVirt"), ShownText(info)));
            return id;
        }
    } catch (const fw::UnsupportedFormatException&) {
    }
    fw::MsgBox(App().Dico(QStringLiteral("KErrAddCatVirt"),
                          QStringLiteral("Erreur de création de la catégorie virtuelle")));
    return -1;
}
