/*
 * Keeps a small text file that maps each server to the fingerprint accepted for it. Stored and
 * Store build the same key from host and port and both read through readEntries. Nothing is
 * cached: each call reads the file again.
 */
#include "ftpwindow/TrustedCertificates.h"

#include "core/FichierPreference.h"
#include "framework/base/Streams.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace TrustedCertificates {

namespace {

// Host names are not case-sensitive; the port is part of the server.
QString serverKey(const QString& host, int port) {
    // " MyHost " with port 21 gives "myhost:21".
    return host.trimmed().toLower() + ":" + QString::number(port);
}

using Entries = std::vector<std::pair<QString, QString>>;

Entries readEntries(const fw::FolderItem& file) {
    Entries entries;
    // A missing file counts as an empty list, so the first Store can create it.
    if (!file.Exists()) return entries;
    auto in = fw::TextInputStream::Open(file);
    if (!in) return entries;
    while (!in->EndOfFile()) {
        const QString line = in->ReadLine();
        const qsizetype tab = line.indexOf('\t');
        // A line without a tab, or with nothing before it, is no entry.
        if (tab <= 0) continue;
        entries.emplace_back(line.left(tab), line.mid(tab + 1).trimmed());
    }
    return entries;
}

} // namespace

fw::FolderItemPtr File() {
    auto folder = FichierPreference::GetRepDico();
    return folder ? folder->Child("CertificatsFTP") : nullptr;
}

QString Stored(const QString& host, int port) {
    const auto file = File();
    if (!file) return {};
    const QString key = serverKey(host, port);
    for (const auto& [server, fingerprint] : readEntries(*file))
        if (server == key) return fingerprint;
    return {};
}

bool Store(const QString& host, int port, const QString& fingerprint) {
    const auto file = File();
    if (!file) return false;
    const QString key = serverKey(host, port);
    Entries entries = readEntries(*file);
    // The old entry must go: Stored returns the first match, so an earlier fingerprint left ahead
    // of the new one would win.
    std::erase_if(entries, [&](const auto& entry) { return entry.first == key; });
    entries.emplace_back(key, fingerprint);
    // Written as the sites file is: a temporary file, owner-only, renamed over the old one.
    auto out = fw::TextOutputStream::Create(*file, true);
    if (!out) return false;
    for (const auto& [server, print] : entries)
        out->WriteLine(server + "\t" + print);
    return out->Close();
}

} // namespace TrustedCertificates
