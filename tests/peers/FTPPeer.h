#pragma once
// Starts one of the FTP servers of tests/peers on 127.0.0.1 and a free port, waits until
// it listens (it prints "READY <port>"), and stops it again. The servers append every
// command line they receive to a log that tests read to see what went on the wire.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// How a pyftpdlib of the tests serves, beside its folder.
struct PyftpdlibSettings {
    // With both, it speaks explicit TLS.
    QString cert;
    QString key;
    // Replaces the user's permissions (pyftpdlib's letters).
    QString perm;
    // A slow server (plain only).
    int uploadBytesPerSecond = 0;
    // Each "VERB=SECONDS": the final reply to that verb comes that many seconds late, the
    // commands sent meanwhile answered after it.
    QStringList holds;
    // Each "LINE=REPLY", "LINE@N=REPLY" or "LINE@N+=REPLY": the command line LINE, every
    // time, the Nth time or from the Nth time on, answered by REPLY in place of the command; "drop": carried
    // out, then the control connection closed in place of its final reply; "late SECONDS": carried out, its
    // final reply that late.
    QStringList answers;
    // RNTO onto an existing file is refused (553), as some servers do.
    bool refusesRenameOver = false;
    // The rules it answers by, as JSON (ftp_rules.py says what they can do): per verb or
    // command line and per use, a reply in place of the command or after it is carried
    // out, a swapped code, an extra, late or missing reply, the connection dropped, a
    // store's data cut, no 150; no overwrite, no rename onto an existing file. They can be
    // changed while it runs (FTPPeer::setRules). For example:
    //   {"rules": [{"verb": "RNTO", "code": 200}, {"line": "DELE c.jpg", "use": 2, "instead": null}],
    //    "no_overwrite": true}
    QByteArray rules;
};

// How a pure-ftpd of the tests serves, beside its folder.
struct PureFtpdSettings {
    // Started with -r: a store onto an existing name is saved under "<name>.1" (then ".2"...).
    bool noOverwrite = false;
    // The user's quota, none where 0: a store beyond it is cut and answered 451, and the
    // folder holds pure-ftpd's count of it, ".ftpquota".
    qint64 quotaBytes = 0;
    int quotaFiles = 0;
};

class FTPPeer {
public:
    ~FTPPeer();

    // pyftpdlib serving `root` to "user"/"secret" (and anonymous), as the settings say.
    static std::unique_ptr<FTPPeer> Pyftpdlib(const QString& root, const QString& work,
                                              const QString& cert = {}, const QString& key = {},
                                              const QString& perm = {}, int uploadBytesPerSecond = 0,
                                              const QStringList& holds = {});
    static std::unique_ptr<FTPPeer> Pyftpdlib(const QString& root, const QString& work,
                                              const PyftpdlibSettings& settings);
    // vsftpd serving `root` to anonymous users; `writable` lets them store, append, make
    // folders, rename and delete where the ftp user may write. With a certificate and key
    // it speaks explicit TLS.
    static std::unique_ptr<FTPPeer> Vsftpd(const QString& root, const QString& work, bool writable = false,
                                           const QString& cert = {}, const QString& key = {});
    // pure-ftpd serving `root` to "user"/"secret", shut in it; its sessions run as nobody.
    static std::unique_ptr<FTPPeer> PureFtpd(const QString& root, const QString& work,
                                             const PureFtpdSettings& settings = {});
    // The scripted server playing `scriptJson` (see ftp_scripted.py).
    static std::unique_ptr<FTPPeer> Scripted(const QByteArray& scriptJson, const QString& work);

    int port() const { return port_; }
    // The command lines received so far, in order.
    QStringList commands() const;
    void stop();
    // A pyftpdlib's rules replaced by these (JSON, as PyftpdlibSettings::rules), from the
    // next command it receives on; the uses are counted anew. False when the peer is no
    // pyftpdlib or the file could not be written.
    bool setRules(const QByteArray& json);
    // Stops the server and starts it again on the same port, with everything as before but
    // this certificate and key (pyftpdlib speaking TLS); false when it did not come back.
    // The command log goes on.
    bool restartWithCertificate(const QString& cert, const QString& key);
    // Starts a stopped pyftpdlib again on its port, with everything as before; false when
    // it did not come back.
    bool restart();

private:
    bool start(const QString& script, const QStringList& args);
    bool restartWith(QStringList args);
    QProcess process_;
    QString script_;
    QStringList args_;
    QString log_;
    QString rules_;
    int port_ = 0;
};

// A self-signed server certificate for a host name, as small hosts have: it names the
// host but no authority vouches for it. RSA, which every server of the tests reads.
struct SelfSignedCertificate {
    QString certPem;
    QString keyPem;
    // `hostName` is an IPv4 address; `name` tells apart several certificates made in one
    // folder. False when openssl failed.
    bool make(const QString& folder, const QString& hostName, const QString& name = "selfsigned");
};

// A certificate authority made for one test with openssl, and a server certificate
// signed by it for a host name.
struct TestAuthority {
    QString caPem;   // path of the authority's certificate
    QString certPem; // path of the server's certificate
    QString keyPem;  // path of the server's key
    // False when openssl failed.
    bool make(const QString& folder, const QString& hostName);
};
