#pragma once
// Starts the gallery web-service peer of tests/peers (gallery_peer.py) on 127.0.0.1 and a
// free port, gives it state and misbehaviours, reads what it recorded, and stops it.
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

class GalleryPeer {
public:
    ~GalleryPeer();
    // Nil when it does not come up. Logs in "admin" with "secret" unless told otherwise.
    static std::unique_ptr<GalleryPeer> Start(const QStringList& args = {});

    int port() const { return port_; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

    // One command of the peer's input and its answer (see gallery_peer.py).
    QJsonObject command(const QJsonObject& c);
    int addCategory(const QString& name, int parent = 0);
    int addTag(const QString& name);
    int addImage(const QString& md5, const QJsonObject& values = {});
    // The next `times` requests of `method` (any method when empty) misbehave so; with
    // `more`, only those whose fields hold the values of its "fields", and the "size" of
    // a huge reply or a long message.
    void misbehave(const QString& mode, const QString& method = {}, int times = 1,
                   const QJsonObject& more = {});
    // The gallery drops every session, as it does with sessions left idle.
    void expireSessions();
    // Drops images, chunks and records; or the records only.
    void forget();
    void forgetRecords();

    // Every request so far: {"method", "fields": [[name, value], ...], "cookies": {...}}.
    QJsonArray records();
    // The methods of the requests so far, in order.
    QStringList methods();
    QJsonArray images();

    void stop();

private:
    QProcess process_;
    int port_ = 0;
};

// The value of a field of a recorded request; `missing` when it was not sent.
QString field(const QJsonObject& record, const QString& name,
              const QString& missing = QStringLiteral("<none>"));
// The names of a recorded request's fields, in order.
QStringList fieldNames(const QJsonObject& record);

// Bytes that change from one position to the next, so that a piece out of place shows.
QByteArray patternBytes(qint64 size, quint32 seed);
// An MD5 sum as the gallery writes it: 32 lower-case hexadecimal digits.
QString md5Hex(const QByteArray& bytes);
