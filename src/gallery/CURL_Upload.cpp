// Image upload of the web-service client: the existence check, the chunks, the
// registration of a new photo and the update of a known one.
#include "core/App.h"
#include "framework/base/Encoding.h"
#include "framework/base/EventLoop.h"
#include "framework/base/Streams.h"
#include "framework/base/Testing.h"
#include "framework/base/Text.h"
#include "framework/base/UnsupportedFormatException.h"
#include "gallery/CURL.h"
#include "gallery/JSON_Access.h"
#include "gallery/UploadChoices.h"
#include "gallery/UploadProgress.h"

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

// A member's text, empty when the reply lacks it or holds no scalar there.
QString memberText(const fw::DictionaryPtr& reply, const QString& key) {
    try {
        return JSON::text(JSON::member(reply, key));
    } catch (const fw::UnsupportedFormatException&) {
        return {};
    }
}

} // namespace

void CURL::SendImage(const fw::FolderItemPtr& highResolution, const fw::FolderItemPtr& webPhoto,
                     const fw::FolderItemPtr& thumbnail, const QString& name, const QString& tagIds,
                     const QString& comment, const QString& author, const QString& date) {
    if (Busy()) return;
    const QString sum = CalMD5File(*highResolution);
    if (sum.isEmpty()) return ReportUnreadable(*highResolution);
    const QString id = ServeurVerifFile(sum);
    if (!id.isEmpty()) return UpdateImage(id, tagIds, comment);

    if (!SendChunks(*webPhoto, QStringLiteral("file"), sum)) return ReportUnreadable(*webPhoto);
    const QString webSum = CalMD5File(*webPhoto);
    if (webSum.isEmpty()) return ReportUnreadable(*webPhoto);
    if (!SendChunks(*thumbnail, QStringLiteral("thumb"), sum)) return ReportUnreadable(*thumbnail);
    const QString thumbnailSum = CalMD5File(*thumbnail);
    if (thumbnailSum.isEmpty()) return ReportUnreadable(*thumbnail);
    // Read once, so that the "high" chunks and "high_sum" agree.
    const bool withHigh = PChoices && PChoices->CheckHighResol();
    if (withHigh && !SendChunks(*highResolution, QStringLiteral("high"), sum))
        return ReportUnreadable(*highResolution);
    const QString categories = FindListIDSelected();

    Fields fields{{QStringLiteral("original_sum"), sum},
                  {QStringLiteral("file_sum"), webSum},
                  {QStringLiteral("thumbnail_sum"), thumbnailSum}};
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
    if (!Post(QStringLiteral("pwg.images.add"), fields)) return;

    const fw::DictionaryPtr reply = ReplyObject();
    if (ReplyOK(reply)) return;
    const QString err = memberText(reply, QStringLiteral("err"));
    const QString message = memberText(reply, QStringLiteral("message"));
    fw::MsgBox(
        App().Dico(QStringLiteral("KMsgError"), QStringLiteral("Erreur : ")) + err + QStringLiteral("  ") +
        webPhoto->Name() + QStringLiteral(" ") +
        (err == QStringLiteral("500") ? App().Dico(QStringLiteral("KMsgFileExist"), message) : message));
}

void CURL::UpdateImage(const QString& id, const QString& tagIds, const QString& comment) {
    const QString categories = FindListIDSelected();
    ServeurSetImageInfo(id, categories, tagIds, comment);
    if (!VerifStatRecept())
        fw::MsgBox(App().Dico(QStringLiteral("KErrSetImageInfo"),
                              QStringLiteral("Erreur de mise à jour Informations image")));
}

void CURL::ReportUnreadable(const fw::FolderItem& file) {
    fw::MsgBox(
        App().Dico(QStringLiteral("KErrLectFichier"), QStringLiteral("Lecture impossible du fichier ")) +
        file.NativePath());
}

QString CURL::CalMD5File(const fw::FolderItem& file) {
    auto stream = fw::BinaryStream::Open(file);
    if (!stream) return {};
    const qint64 length = stream->Length();
    const QByteArray content = stream->Read(length);
    stream->Close();
    if (content.size() != length) return {};
    QString sum;
    for (const char byte : fw::MD5(content)) {
        sum += QString::number(quint8(byte), 16).rightJustified(2, u'0');
        fw::yieldToEventLoop();
    }
    return sum;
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
    fw::MsgBox(App().Dico(QStringLiteral("KErrLectImageExist"),
                          QStringLiteral("Erreur de lecture fonction image existe")));
    return {};
}

bool CURL::SendChunks(const fw::FolderItem& file, const QString& type, const QString& sum) {
    auto stream = fw::BinaryStream::Open(file);
    if (!stream) return false;
    const qint64 length = stream->Length();
    int position = 1;
    for (qint64 done = 0; done < length; ++position) {
        const qint64 size = std::min(kChunkBytes, length - done);
        const QByteArray block = stream->Read(size);
        if (block.size() != size) return false;
        done += size;
        if (SendChunkPart(fw::EncodeBase64(block), sum, QString::number(position), type) < 0) break;
        fw::yieldToEventLoop();
    }
    return true;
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
    if (VerifStatRecept()) return 0;
    fw::MsgBox(App().Dico(QStringLiteral("KErrTransmit"), QStringLiteral("Erreur de transmission")));
    return -1;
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
        if (PChoices->CategorySelected(row)) {
            if (!ids.isEmpty()) ids += QStringLiteral(";");
            ids += PChoices->CategoryTag(row);
        }
        fw::yieldToEventLoop();
    }
    return ids;
}
