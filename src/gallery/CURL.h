#pragma once
// The gallery web-service client. One object is one session with the gallery: its own
// transfer handle, cookies and login. Every request is a multipart form POST to the site's
// address + "/ws.php?format=json" whose first field "method" names a "pwg." method; the
// reply's body stays in MyBuff for the operation that made the request. Each operation
// reports its own failures (a message box, or the error window "Module HTTP") and gives
// its caller a failure value.
//
// One request at a time: while a transfer of this client waits, every operation asked for
// on it is refused at once with its failure value and no message.
#include "framework/base/Dictionary.h"
#include "framework/base/FileSum.h"
#include "framework/base/FolderItem.h"
#include "plugins/CURLMBS.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class UploadChoices;
class UploadProgress;

class CURL : public CURLMBS {
public:
    // The body received for the last request, from its first "{" on.
    QByteArray MyBuff;
    // libcurl's result of the last transfer, 0 for success.
    int MyLastError = 0;
    // Seconds before connecting gives up, and a transfer that moves less than a byte a
    // second for this long fails; both apply from the next login.
    long PConnectTimeout = 30;
    long PStallTimeout = 60;
    // A reply longer than this is refused as a failed request: reading stops there, and
    // nothing of it is kept. Real replies stay far below it.
    qint64 PMaxReplyBytes = 16 * 1024 * 1024;
    // The windows the image upload reads and drives. Without choices no high-resolution
    // copy and no category is sent; without a progress window none is shown.
    std::shared_ptr<UploadChoices> PChoices;
    std::shared_ptr<UploadProgress> PProgress;

    // Session and framing.
    // Sets the handle up for the chosen site, starts a fresh cookie session and sends the
    // login; HttpLog then tells whether it succeeded. The login is kept, in memory only,
    // for as long as the session: a request that the gallery answers "not logged in" (its
    // session expired) logs in again once with it, to the same site whatever site is
    // chosen meanwhile, and is repeated. When that fails too, the client is logged out and
    // SessionLost tells so.
    void Login(const QString& user, const QString& password);
    // Ends the session when one is open.
    void Logout();
    bool HttpLog() const { return HttpLog_; }
    // True when the last request found the session expired and logging in again failed.
    bool SessionLost() const { return sessionLost_; }
    // Performs the request whose form was finished; a transfer failure shows the error
    // window with libcurl's code.
    void SendCommande();
    // Drops what comes before the first "{" of the body; a body without one stays.
    void EraseHeader();
    // The success test: an HTTP status below 400 and a body that is a JSON object whose
    // "stat" is "ok".
    bool VerifStatRecept();
    QByteArray RetBuff() const { return MyBuff; }
    // Why the last request failed, as the user is told: the gallery's error number and its
    // message (cut), or the transfer's error, or the HTTP status when the reply says
    // neither.
    struct Failure {
        QString code, message;
    };
    Failure LastFailure() const;
    // A text of the server cut to a length a message box shows at once.
    static QString ShownText(const QString& text);

    // Categories and tags.
    // The reply to the category or tag list, as UTF-8 text; empty after a failure.
    QString GetCategories();
    QString GetTags();
    // The id of the gallery's tag of that name (letter case ignored); 0 when none.
    int FindIdTags(const QString& name);
    // Creates a tag; the id of the new tag or of the one the gallery holds under that
    // name; 0 after a failure.
    int SendTags(const QString& name);
    // Creates a category under `parent` ("0" the root, empty no parent); -1 after a failure.
    int SendCreatCat(const QString& name, const QString& parent);

    // Image upload.
    // What became of a photo: sent (or updated), failed and reported in one message, not
    // sent because the session is lost (nothing reported: the batch stops and says so), or
    // not sent because the gallery cannot be reached (the transfer's error window shown:
    // the batch stops and names the photos).
    enum class Outcome { Sent, Failed, SessionLost, Unreachable };
    // Uploads one prepared photo, or only adds categories, tags and comment to a photo the
    // gallery already holds (known by the MD5 sum of the high-resolution copy). A new photo
    // is registered only when every chunk of its files was accepted, each file with the sum
    // of the bytes its chunks carried, into the albums of the batch under way
    // (PChoices->BatchCategories); without one nothing is sent.
    // `highResolutionSum` is the copy's sum taken earlier (where it was written): it stands
    // while it still fits the copy, else the sum is taken here. A copy whose chunks do not give
    // that sum changed while they were read: the photo is not registered.
    Outcome SendImage(const fw::FolderItemPtr& highResolution, const fw::FolderItemPtr& webPhoto,
                      const fw::FolderItemPtr& thumbnail, const QString& name, const QString& tagIds,
                      const QString& comment, const QString& author, const QString& date,
                      const fw::FileSum& highResolutionSum = {});
    // One chunk (its Base64 text, sent as the bytes it is); 0 when the gallery took it,
    // -1 otherwise. The caller reports a refusal.
    int SendChunkPart(const QByteArray& data, const QString& sum, const QString& position,
                      const QString& type);
    // The file as a series of chunks; the first refused chunk ends the series. Once every
    // chunk was accepted, `sentSum` (when given) holds the MD5 sum of the bytes they carried.
    enum class Chunks { Accepted, Refused, Unreadable };
    Chunks SendChunks(const fw::FolderItem& file, const QString& type, const QString& sum,
                      QString* sentSum = nullptr);
    // 32 lower-case hexadecimal digits; empty when the file cannot be read.
    QString CalMD5File(const fw::FolderItem& file);
    // The id of the photo of that sum when the gallery holds it, else empty.
    QString ServeurVerifFile(const QString& sum);
    void ServeurGetImageInfo(const QString& id);
    // Adds categories and tags to a photo and, when one is given, replaces its comment;
    // the reply stays in MyBuff.
    void ServeurSetImageInfo(const QString& id, const QString& categories, const QString& tagIds,
                             const QString& comment);
    // The ids of the categories selected in the list now, joined by ";" in row order. Only
    // real categories count: the root row (id 0) is no album. The batch asks once, as it
    // begins.
    QString FindListIDSelected();

    // Handlers of the plug-in's events: the received body; the progress of a transfer,
    // which moves an open upload progress window.
    int Event_Write(const QByteArray& data) override;
    bool Event_Progress(double downloadTotal, double downloaded, double uploadTotal,
                        double uploaded) override;

private:
    // A form field: its name and its value as sent, a text in UTF-8.
    struct Field {
        Field(const QString& name, const QString& value) : name(name), value(value.toUtf8()) {}
        Field(const QString& name, const QByteArray& value) : name(name), value(value) {}
        QString name;
        QByteArray value;
    };
    using Fields = QList<Field>;
    // Sends a request: "method", then the fields in order; false, with nothing sent,
    // while a transfer of this client waits. A reply "not logged in" to a request of a
    // logged-in session logs in again once and repeats the request.
    bool Post(const QString& method, const Fields& fields = {});
    // The login, on a fresh cookie session, to the address the handle holds.
    void SendLogin(const QString& user, const QString& password);
    void PostOnce(const QString& method, const Fields& fields);
    bool NotLoggedIn() const;
    // The reply as a JSON object; nil when it is not one.
    fw::DictionaryPtr ReplyObject() const;
    bool ReplyOK(const fw::DictionaryPtr& reply) const;
    QString GetList(const QString& method, const QString& errorKey, const QString& errorText);
    // The tag's id by its name as the gallery compares names; 0 when none, `failed` set
    // when the list could not be read (and that was reported).
    int LookUpTag(const QString& name, bool& failed);
    Outcome UpdateImage(const QString& id, const QString& categories, const QString& tagIds,
                        const QString& comment, const QString& photo);
    Outcome NewImage(const fw::FolderItemPtr& highResolution, const fw::FolderItemPtr& webPhoto,
                     const fw::FolderItemPtr& thumbnail, const QString& sum, const QString& categories,
                     const QString& name, const QString& tagIds, const QString& comment,
                     const QString& author, const QString& date);
    // What ends a photo at once, whatever its request's reply: a gallery that cannot be
    // reached (its transfer's error window shown here, once), or the session lost.
    std::optional<Outcome> Interruption();
    // The one message of a photo that failed: `headline`, the cause's code, the photo,
    // the cause's message.
    void ReportPhotoFailure(const QString& headline, const QString& photo);
    void ReportUnreadable(const fw::FolderItem& file);
    void ShowHttpError(const QString& message);
    // "Erreur de Réception N°:" and libcurl's result of the last transfer.
    QString ReceptionError() const;

    bool HttpLog_ = false;
    bool sessionLost_ = false;
    // While a photo is sent, a transfer failure is told in the photo's one message.
    bool quietTransfers_ = false;
    bool replyTooLarge_ = false;
    QString MyUser;
    QString MyPassword;
};
