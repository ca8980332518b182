// Image upload of the web-service client: the existence check, the chunks, the
// registration of a new photo and the update of a known one.
#include "core/App.h"
#include "framework/base/Encoding.h"
#include "framework/base/EventLoop.h"
#include "framework/base/FileSum.h"
#include "framework/base/Streams.h"
#include "framework/base/Testing.h"
#include "framework/base/Text.h"
#include "framework/base/UnsupportedFormatException.h"
#include "gallery/CURL.h"
#include "gallery/JSON_Access.h"
#include "gallery/UploadChoices.h"
#include "gallery/UploadProgress.h"

#include <QCryptographicHash>
#include <algorithm>

namespace {

// A chunk carries 200000 Base64 characters: 150000 bytes of the file, read and encoded
// one block at a time.
constexpr qint64 kChunkBytes = 150000;

// The work folder names the high-resolution copy "ORG_" + the photo's name; the gallery
// keeps the photo under its own name.
QString sourceFileName(const fw::FolderItem& highResolution) {
    const QString name = highResolution.Name();
    return name.startsWith(QStringLiteral("ORG_")) ? name.mid(4) : name;
}

} // namespace

CURL::Outcome CURL::SendImage(const fw::FolderItemPtr& highResolution, const fw::FolderItemPtr& webPhoto,
                              const fw::FolderItemPtr& thumbnail, const QString& name, const QString& tagIds,
                              const QString& comment, const QString& author, const QString& date,
                              const fw::FileSum& highResolutionSum) {
    if (Busy()) return Outcome::Failed;
    // The photo's one message tells a failed transfer too.
    const bool wasQuiet = quietTransfers_;
    quietTransfers_ = true;
    const struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{quietTransfers_, wasQuiet};

    // The albums the batch read as it began: the list stays the user's meanwhile. A photo
    // in no category would be in no album: invisible to visitors.
    const QString categories = PChoices ? PChoices->BatchCategories() : QString();
    if (categories.isEmpty()) {
        fw::MsgBox(App().Dico(QStringLiteral("KErrNoCategory"),
                              QStringLiteral("Sélectionnez au moins une catégorie")));
        return Outcome::Failed;
    }
    // A copy written again since its sum was taken is read again here.
    const QString sum =
        highResolutionSum.Fits(*highResolution) ? highResolutionSum.md5 : CalMD5File(*highResolution);
    if (sum.isEmpty()) {
        ReportUnreadable(*highResolution);
        return Outcome::Failed;
    }
    const QString id = ServeurVerifFile(sum);
    if (const auto stop = Interruption()) return *stop;
    if (MyLastError > 0) {
        ReportPhotoFailure(App().Dico(QStringLiteral("KErrLectImageExist"),
                                      QStringLiteral("Erreur de lecture fonction image existe")) +
                               QStringLiteral(" : "),
                           webPhoto->Name());
        return Outcome::Failed;
    }
    if (!id.isEmpty()) return UpdateImage(id, categories, tagIds, comment, webPhoto->Name());
    return NewImage(highResolution, webPhoto, thumbnail, sum, categories, name, tagIds, comment, author,
                    date);
}

CURL::Outcome CURL::NewImage(const fw::FolderItemPtr& highResolution, const fw::FolderItemPtr& webPhoto,
                             const fw::FolderItemPtr& thumbnail, const QString& sum,
                             const QString& categories, const QString& name, const QString& tagIds,
                             const QString& comment, const QString& author, const QString& date) {
    // Read once, so that the "high" chunks and "high_sum" agree.
    const bool withHigh = PChoices && PChoices->CheckHighResol();
    QList<std::pair<fw::FolderItemPtr, QString>> files{{webPhoto, QStringLiteral("file")},
                                                       {thumbnail, QStringLiteral("thumb")}};
    if (withHigh) files.append({highResolution, QStringLiteral("high")});
    QStringList sums;
    // A photo whose chunks did not all arrive is not registered: the gallery would keep
    // it with a cut file, and sending it again would only update it.
    for (const auto& [file, type] : files) {
        QString sentSum;
        const Chunks sent = SendChunks(*file, type, sum, &sentSum);
        if (sent == Chunks::Refused) {
            if (const auto stop = Interruption()) return *stop;
            ReportPhotoFailure(
                App().Dico(QStringLiteral("KErrTransmit"), QStringLiteral("Erreur de transmission")) +
                    QStringLiteral(" : "),
                webPhoto->Name());
            return Outcome::Failed;
        }
        // Each sum is that of the bytes sent, read once. A high-resolution copy that changed
        // while its chunks were read would be registered under a sum its bytes do not have.
        const bool stale = type == QStringLiteral("high") && sentSum != sum;
        sums << (sent == Chunks::Accepted && !stale ? sentSum : QString());
        if (sums.last().isEmpty()) {
            ReportUnreadable(*file);
            return Outcome::Failed;
        }
    }

    Fields fields{{QStringLiteral("original_sum"), sum},
                  {QStringLiteral("file_sum"), sums.at(0)},
                  {QStringLiteral("thumbnail_sum"), sums.at(1)}};
    if (withHigh) fields.append({QStringLiteral("high_sum"), sum});
    for (const auto& [key, value] : Fields{{QStringLiteral("tag_ids"), tagIds},
                                           {QStringLiteral("comment"), comment},
                                           {QStringLiteral("author"), author},
                                           {QStringLiteral("date_creation"), date}})
        if (!value.isEmpty()) fields.append({key, value});
    fields.append({QStringLiteral("categories"), categories});
    fields.append({QStringLiteral("name"), fw::Trim(name)});
    // The name of the file whose bytes the gallery keeps: the "high" chunks or the "file" ones.
    fields.append(
        {QStringLiteral("original_filename"), withHigh ? sourceFileName(*highResolution) : webPhoto->Name()});
    if (!Post(QStringLiteral("pwg.images.add"), fields)) return Outcome::Failed;
    if (const auto stop = Interruption()) return *stop;
    if (VerifStatRecept()) return Outcome::Sent;

    ReportPhotoFailure(App().Dico(QStringLiteral("KMsgError"), QStringLiteral("Erreur : ")),
                       webPhoto->Name());
    return Outcome::Failed;
}

CURL::Outcome CURL::UpdateImage(const QString& id, const QString& categories, const QString& tagIds,
                                const QString& comment, const QString& photo) {
    ServeurSetImageInfo(id, categories, tagIds, comment);
    if (const auto stop = Interruption()) return *stop;
    if (VerifStatRecept()) return Outcome::Sent;
    ReportPhotoFailure(App().Dico(QStringLiteral("KErrSetImageInfo"),
                                  QStringLiteral("Erreur de mise à jour Informations image")) +
                           QStringLiteral(" : "),
                       photo);
    return Outcome::Failed;
}

std::optional<CURL::Outcome> CURL::Interruption() {
    // A gallery out of reach fails every later request the same way: said once, not once
    // a photo. It comes first: a session the gallery could not open again because it
    // could not be reached is not the login's fault.
    if (ServerUnreachable()) {
        ShowHttpError(ReceptionError());
        return Outcome::Unreachable;
    }
    if (sessionLost_) return Outcome::SessionLost;
    return std::nullopt;
}

void CURL::ReportPhotoFailure(const QString& headline, const QString& photo) {
    Failure failure = LastFailure();
    // A dictionary entry may replace the gallery's text for its error 500.
    if (failure.code == QStringLiteral("500"))
        failure.message = ShownText(App().Dico(QStringLiteral("KMsgFileExist"), failure.message));
    QString text = headline + failure.code + QStringLiteral("  ") + photo;
    if (!failure.message.isEmpty()) text += QStringLiteral(" ") + failure.message;
    fw::MsgBox(text);
}

void CURL::ReportUnreadable(const fw::FolderItem& file) {
    fw::MsgBox(
        App().Dico(QStringLiteral("KErrLectFichier"), QStringLiteral("Lecture impossible du fichier ")) +
        file.NativePath());
}

QString CURL::CalMD5File(const fw::FolderItem& file) {
    return fw::MD5HexOfFile(file);
}

QString CURL::ServeurVerifFile(const QString& sum) {
    if (!Post(QStringLiteral("pwg.images.exist"), {{QStringLiteral("md5sum_list"), sum}})) return {};
    const fw::DictionaryPtr reply = ReplyObject();
    try {
        // "result" maps each sum asked for to the photo's id, or to null.
        if (ReplyOK(reply))
            return JSON::text(JSON::member(JSON::object(JSON::member(reply, QStringLiteral("result"))), sum));
    } catch (const fw::UnsupportedFormatException&) {
    }
    // A failed transfer or a lost session ends the photo: its caller says so.
    if (MyLastError > 0 || sessionLost_) return {};
    const Failure failure = LastFailure();
    fw::MsgBox(App().Dico(QStringLiteral("KErrLectImageExist"),
                          QStringLiteral("Erreur de lecture fonction image existe")) +
               QStringLiteral(" : ") + failure.code +
               (failure.message.isEmpty() ? QString() : QStringLiteral(" ") + failure.message));
    return {};
}

CURL::Chunks CURL::SendChunks(const fw::FolderItem& file, const QString& type, const QString& sum,
                              QString* sentSum) {
    auto stream = fw::BinaryStream::Open(file);
    if (!stream) return Chunks::Unreadable;
    const qint64 length = stream->Length();
    QCryptographicHash hash(QCryptographicHash::Md5);
    int position = 1;
    for (qint64 done = 0; done < length; ++position) {
        const qint64 size = std::min(kChunkBytes, length - done);
        const QByteArray block = stream->Read(size);
        if (block.size() != size) return Chunks::Unreadable;
        done += size;
        hash.addData(block);
        if (SendChunkPart(fw::EncodeBase64(block), sum, QString::number(position), type) < 0)
            return Chunks::Refused;
        fw::yieldToEventLoop();
    }
    if (sentSum) *sentSum = fw::LowerHex(hash.result());
    return Chunks::Accepted;
}

int CURL::SendChunkPart(const QByteArray& data, const QString& sum, const QString& position,
                        const QString& type) {
    if (Busy()) return -1;
    if (PProgress)
        PProgress->Open(sum + QStringLiteral("-") + type + QStringLiteral("-") + position +
                        QStringLiteral(".block"));
    Post(QStringLiteral("pwg.images.addChunk"), {{QStringLiteral("data"), data},
                                                 {QStringLiteral("original_sum"), sum},
                                                 {QStringLiteral("type"), type},
                                                 {QStringLiteral("position"), position}});
    if (PProgress && PProgress->IsOpen()) PProgress->Close();
    return VerifStatRecept() ? 0 : -1;
}

void CURL::ServeurSetImageInfo(const QString& id, const QString& categories, const QString& tagIds,
                               const QString& comment) {
    Fields fields{{QStringLiteral("image_id"), id},
                  {QStringLiteral("categories"), categories},
                  {QStringLiteral("comment"), comment}};
    if (!tagIds.isEmpty()) fields.append({QStringLiteral("tag_ids"), tagIds});
    // By default the gallery fills only an empty comment and reports success all the same.
    if (!comment.isEmpty()) fields.append({QStringLiteral("single_value_mode"), QStringLiteral("replace")});
    Post(QStringLiteral("pwg.images.setInfo"), fields);
}

void CURL::ServeurGetImageInfo(const QString& id) {
    Post(QStringLiteral("pwg.images.getInfo"), {{QStringLiteral("image_id"), id}});
}

QString CURL::FindListIDSelected() {
    QString ids;
    for (int row = 0; PChoices && row < PChoices->CategoryListCount(); ++row) {
        bool number = false;
        if (PChoices->CategorySelected(row) && PChoices->CategoryTag(row).toLongLong(&number) > 0 && number) {
            if (!ids.isEmpty()) ids += QStringLiteral(";");
            ids += PChoices->CategoryTag(row);
        }
        fw::yieldToEventLoop();
    }
    return ids;
}
