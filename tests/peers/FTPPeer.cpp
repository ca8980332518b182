/*
 * Runs FTP servers as child processes for the tests and creates the certificates they use. Each
 * factory turns its settings into arguments for a Python script and calls start, which waits for
 * the script to report its port; a failure gives a null pointer, and destroying the peer stops the
 * process. The script name and arguments are remembered so that a restart can bring the server
 * back on the same port. Tests learn what the server received from its log file, which commands()
 * reads afresh on each call.
 */
#include "FTPPeer.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

QString peerScript(const QString& name) {
    return QStringLiteral(VEMARIX_SOURCE_DIR "/tests/peers/") + name;
}

// True only for a normal exit with code 0 within 60 seconds. A program that is still running then
// is killed when the QProcess goes out of scope.
bool run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

FTPPeer::~FTPPeer() {
    stop();
}

bool FTPPeer::start(const QString& script, const QStringList& args) {
    // Kept for the restart methods, which launch the same script again.
    script_ = script;
    args_ = args;
    // Creates the log if it is missing, so that it exists before the server writes. Append mode
    // leaves the entries of an earlier run in place on a restart.
    QFile(log_).open(QIODevice::Append);
    // Errors of the script appear in the test output, while standard output stays reserved for the
    // READY line.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"), QStringList{peerScript(script)} + args);
    if (!process_.waitForStarted(10000)) return false;
    // A first chunk may hold only part of the line, so this waits for a whole one. The 20 seconds
    // apply to each wait, and a script that exits early ends the loop with false.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(20000)) return false;
    }
    const QByteArray line = process_.readLine().trimmed();
    if (!line.startsWith("READY ")) return false;
    // "READY 2121" gives 2121. Text that is not a number converts to 0 and is refused by the check
    // below.
    port_ = line.mid(6).toInt();
    return port_ > 0;
}

// Shorthand for the common settings; those not listed here keep the defaults of PyftpdlibSettings.
std::unique_ptr<FTPPeer> FTPPeer::Pyftpdlib(const QString& root, const QString& work, const QString& cert,
                                            const QString& key, const QString& perm, int uploadBytesPerSecond,
                                            const QStringList& holds) {
    PyftpdlibSettings settings;
    settings.cert = cert;
    settings.key = key;
    settings.perm = perm;
    settings.uploadBytesPerSecond = uploadBytesPerSecond;
    settings.holds = holds;
    return Pyftpdlib(root, work, settings);
}

std::unique_ptr<FTPPeer> FTPPeer::Pyftpdlib(const QString& root, const QString& work,
                                            const PyftpdlibSettings& settings) {
    auto peer = std::unique_ptr<FTPPeer>(new FTPPeer);
    peer->log_ = work + QStringLiteral("/pyftpdlib.log");
    // start() opens the log for appending, so an old file would mix the commands of an earlier
    // peer into commands().
    QFile::remove(peer->log_);
    QStringList args{"--root", root, "--log", peer->log_};
    if (!settings.cert.isEmpty()) args << "--cert" << settings.cert << "--key" << settings.key;
    if (!settings.perm.isEmpty()) args << "--perm" << settings.perm;
    if (settings.uploadBytesPerSecond > 0)
        args << "--read-limit" << QString::number(settings.uploadBytesPerSecond);
    for (const QString& hold : settings.holds)
        args << "--hold" << hold;
    for (const QString& answer : settings.answers)
        args << "--answer" << answer;
    if (settings.refusesRenameOver) args << "--no-rename-over";
    // Always a rules file, so that a test may give rules later; one of its own, should
    // another peer share the folder.
    static int started = 0;
    peer->rules_ = work + QStringLiteral("/pyftpdlib-rules-%1.json").arg(++started);
    // The rules file must exist before the server starts with its path. Empty settings become
    // "{}", which is still valid JSON.
    if (!peer->setRules(settings.rules.isEmpty() ? QByteArray("{}") : settings.rules)) return nullptr;
    args << "--rules" << peer->rules_;
    if (!peer->start(QStringLiteral("ftp_pyftpdlib.py"), args)) return nullptr;
    return peer;
}

std::unique_ptr<FTPPeer> FTPPeer::Vsftpd(const QString& root, const QString& work, bool writable,
                                         const QString& cert, const QString& key) {
    auto peer = std::unique_ptr<FTPPeer>(new FTPPeer);
    peer->log_ = work + QStringLiteral("/vsftpd.log");
    QFile::remove(peer->log_);
    QStringList args{"--root", root, "--work", work, "--log", peer->log_};
    if (writable) args << "--writable";
    if (!cert.isEmpty()) args << "--cert" << cert << "--key" << key;
    if (!peer->start(QStringLiteral("ftp_vsftpd.py"), args)) return nullptr;
    return peer;
}

std::unique_ptr<FTPPeer> FTPPeer::PureFtpd(const QString& root, const QString& work,
                                           const PureFtpdSettings& settings) {
    auto peer = std::unique_ptr<FTPPeer>(new FTPPeer);
    peer->log_ = work + QStringLiteral("/pureftpd.log");
    QFile::remove(peer->log_);
    QStringList args{"--root", root, "--work", work, "--log", peer->log_};
    if (settings.noOverwrite) args << "--no-overwrite";
    // A quota of 0 or less leaves the option out, so it cannot be used to ask for a quota of
    // nothing.
    if (settings.quotaBytes > 0) args << "--quota-bytes" << QString::number(settings.quotaBytes);
    if (settings.quotaFiles > 0) args << "--quota-files" << QString::number(settings.quotaFiles);
    if (!peer->start(QStringLiteral("ftp_pureftpd.py"), args)) return nullptr;
    return peer;
}

std::unique_ptr<FTPPeer> FTPPeer::Scripted(const QByteArray& scriptJson, const QString& work) {
    auto peer = std::unique_ptr<FTPPeer>(new FTPPeer);
    peer->log_ = work + QStringLiteral("/scripted.log");
    QFile::remove(peer->log_);
    const QString script = work + QStringLiteral("/script.json");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly) || file.write(scriptJson) != scriptJson.size()) return nullptr;
    // Closing flushes the buffered text; the server could otherwise open an incomplete script.
    file.close();
    if (!peer->start(QStringLiteral("ftp_scripted.py"), {"--script", script, "--log", peer->log_}))
        return nullptr;
    return peer;
}

// Returns the received commands in log order for both kinds of log: lines with the vsftpd marker
// are cut down to the command, other lines with a "[pid " part are dropped, and the rest count as
// commands as they stand. A log that cannot be opened gives an empty list.
QStringList FTPPeer::commands() const {
    QFile file(log_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // vsftpd writes: <date> [pid N] [user] FTP command: Client "127.0.0.1", "CWD sub"
    const QString marker = QStringLiteral("FTP command: Client ");
    QStringList commands;
    for (const QString& line : lines) {
        const qsizetype at = line.indexOf(marker);
        if (at < 0) {
            if (!line.contains(QStringLiteral("[pid "))) commands << line;
            continue;
        }
        const QString rest = line.mid(at + marker.size());
        const qsizetype open = rest.indexOf(QStringLiteral(", \""));
        if (open >= 0) commands << rest.mid(open + 3).chopped(1);
    }
    return commands;
}

bool FTPPeer::setRules(const QByteArray& json) {
    // Only the Pyftpdlib factory sets this path, so other peers refuse rules.
    if (rules_.isEmpty()) return false;
    // Written aside and renamed over the old file: the server never reads half of it.
    QSaveFile file(rules_);
    return file.open(QIODevice::WriteOnly) && file.write(json) == json.size() && file.commit();
}

// Asks the process to end and kills it if it has not done so within five seconds. It does nothing
// when no process runs, so the destructor may follow an earlier stop.
void FTPPeer::stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

// Needs a peer started with a certificate. The values behind both options are replaced in a copy,
// which start() then stores, so a later restart keeps the new certificate.
bool FTPPeer::restartWithCertificate(const QString& cert, const QString& key) {
    QStringList args = args_;
    const qsizetype certAt = args.indexOf("--cert"), keyAt = args.indexOf("--key");
    if (certAt < 0 || keyAt < 0) return false;
    args[certAt + 1] = cert;
    args[keyAt + 1] = key;
    return restartWith(args);
}

bool FTPPeer::restart() {
    return restartWith(args_);
}

// The first start let the script report a port, so the restart has to ask for that one explicitly.
// The option becomes part of the stored arguments and is not added a second time.
bool FTPPeer::restartWith(QStringList args) {
    if (!args.contains("--port")) args << "--port" << QString::number(port_);
    // start() overwrites port_, so the old value is saved first to check that the server came back
    // in the same place.
    const int was = port_;
    stop();
    return start(script_, args) && port_ == was;
}

// The host name goes into the certificate as an IP address entry, so it must be an address such as
// 127.0.0.1. No passphrase protects the key, which lets the server load it unattended.
bool SelfSignedCertificate::make(const QString& folder, const QString& hostName, const QString& name) {
    certPem = folder + "/" + name + ".pem";
    keyPem = folder + "/" + name + ".key";
    return run(QStringLiteral("/usr/bin/openssl"),
               {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", keyPem, "-out", certPem, "-days",
                "2", "-subj", "/CN=" + hostName, "-addext", "subjectAltName=IP:" + hostName});
}

// Builds a small chain in three steps that depend on each other: the authority's key and
// certificate, a request with the server's own key, and the signing of that request. Here the name
// is entered as DNS, so it must be a host name and not an address.
bool TestAuthority::make(const QString& folder, const QString& hostName) {
    const QString openssl = QStringLiteral("/usr/bin/openssl");
    caPem = folder + "/ca.pem";
    certPem = folder + "/server.pem";
    keyPem = folder + "/server.key";
    const QString caKey = folder + "/ca.key", request = folder + "/server.csr", ext = folder + "/server.ext";
    const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    if (!run(openssl,
             QStringList{"req", "-x509"} + ecKey +
                 QStringList{"-keyout", caKey, "-out", caPem, "-days", "2", "-subj",
                             "/CN=Vemarix Test Authority", "-addext", "basicConstraints=critical,CA:TRUE",
                             "-addext", "keyUsage=critical,keyCertSign,cRLSign"}))
        return false;
    if (!run(openssl, QStringList{"req"} + ecKey +
                          QStringList{"-keyout", keyPem, "-out", request, "-subj", "/CN=" + hostName}))
        return false;
    // Signing takes the extensions from this file, since openssl does not copy them from the
    // request by default. It is closed before openssl runs so that the text is on disk.
    QFile extFile(ext);
    if (!extFile.open(QIODevice::WriteOnly)) return false;
    extFile.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=DNS:" +
                  hostName.toUtf8() + "\n");
    extFile.close();
    return run(openssl, {"x509", "-req", "-in", request, "-CA", caPem, "-CAkey", caKey, "-CAcreateserial",
                         "-out", certPem, "-days", "2", "-extfile", ext});
}
