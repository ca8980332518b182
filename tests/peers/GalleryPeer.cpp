/*
 * Runs a Python web-service peer as a child process and drives it through its standard streams.
 * Start launches it and learns its port from the first line it prints. From then on command is the
 * one channel: it writes a JSON object on one line, blocks until one line comes back and parses
 * that as the answer. The adders, misbehaviour setters and readers of records are thin wrappers
 * that build such an object and pick a value out of the answer. The free functions at the end read
 * single records and make test data.
 */
#include "GalleryPeer.h"

#include <QCryptographicHash>
#include <QJsonDocument>

GalleryPeer::~GalleryPeer() {
    stop();
}

std::unique_ptr<GalleryPeer> GalleryPeer::Start(const QStringList& args) {
    auto peer = std::unique_ptr<GalleryPeer>(new GalleryPeer);
    QProcess& p = peer->process_;
    // Errors go straight to the test's own output, which leaves standard output to the protocol
    // lines alone.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(VEMARIX_SOURCE_DIR "/tests/peers/gallery_peer.py")} + args);
    if (!p.waitForStarted(10000)) return nullptr;
    // waitForReadyRead can return with part of a line, so it is repeated until a whole one is
    // there. Where it fails, peer is destroyed on return and its destructor ends the process.
    while (!p.canReadLine()) {
        if (!p.waitForReadyRead(20000)) return nullptr;
    }
    const QByteArray line = p.readLine().trimmed();
    if (!line.startsWith("READY ")) return nullptr;
    peer->port_ = line.mid(6).toInt();
    // toInt gives 0 for text that is no number, so "READY x" ends as null too.
    return peer->port_ > 0 ? std::move(peer) : nullptr;
}

QJsonObject GalleryPeer::command(const QJsonObject& c) {
    process_.write(QJsonDocument(c).toJson(QJsonDocument::Compact) + "\n");
    process_.waitForBytesWritten(10000);
    // Answers carry no mark of their command: the next line read is taken as the answer to this
    // one. A peer that ends or stays silent for 20 seconds yields an empty object, which the
    // wrappers turn into 0 or an empty array.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(20000)) return {};
    }
    return QJsonDocument::fromJson(process_.readLine()).object();
}

int GalleryPeer::addCategory(const QString& name, int parent) {
    QJsonObject c{{"do", "category"}, {"name", name}};
    if (parent > 0) c["parent"] = parent;
    return command(c).value("id").toInt();
}

int GalleryPeer::addTag(const QString& name) {
    return command({{"do", "tag"}, {"name", name}}).value("id").toInt();
}

int GalleryPeer::addImage(const QString& md5, const QJsonObject& values) {
    // The caller's values go in first, so a "do" or "md5" among them is overwritten below.
    QJsonObject c = values;
    c["do"] = "image";
    c["md5"] = md5;
    return command(c).value("id").toInt();
}

void GalleryPeer::misbehave(const QString& mode, const QString& method, int times, const QJsonObject& more) {
    QJsonObject c = more;
    c["do"] = "misbehave";
    c["mode"] = mode;
    c["times"] = times;
    if (!method.isEmpty()) c["method"] = method;
    command(c);
}

void GalleryPeer::expireSessions() {
    command({{"do", "expire"}});
}

void GalleryPeer::forget() {
    command({{"do", "forget"}});
}

void GalleryPeer::forgetRecords() {
    command({{"do", "forget"}, {"what", "records"}});
}

QJsonArray GalleryPeer::records() {
    return command({{"do", "records"}}).value("records").toArray();
}

QStringList GalleryPeer::methods() {
    QStringList names;
    for (const QJsonValue& r : records())
        names << r.toObject().value("method").toString();
    return names;
}

QJsonArray GalleryPeer::images() {
    return command({{"do", "images"}}).value("images").toArray();
}

void GalleryPeer::stop() {
    // Makes a second call harmless, as when a test stops the peer and the destructor does so
    // again.
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel(); // the peer ends at the end of its input
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString field(const QJsonObject& record, const QString& name, const QString& missing) {
    // A name sent twice gives its first value; a record without "fields" gives an empty array and
    // so `missing`.
    for (const QJsonValue& f : record.value("fields").toArray()) {
        const QJsonArray pair = f.toArray();
        if (pair.at(0).toString() == name) return pair.at(1).toString();
    }
    return missing;
}

QStringList fieldNames(const QJsonObject& record) {
    QStringList names;
    for (const QJsonValue& f : record.value("fields").toArray())
        names << f.toArray().at(0).toString();
    return names;
}

QByteArray patternBytes(qint64 size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((quint64(i) * 2654435761u + seed * 40503u) >> 11);
    return bytes;
}

QString md5Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}
