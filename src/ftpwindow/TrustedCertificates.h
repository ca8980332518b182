#pragma once
// The server certificates that the user chose to trust although they do not verify, one
// per host and port, kept in the owner-only file "CertificatsFTP" of the data folder:
// one line per server, "host:port", a tab, then the certificate's SHA-256 fingerprint.
#include "framework/base/FolderItem.h"

#include <QString>

namespace TrustedCertificates {

// The file in the data folder (beside the sites file); nil when there is no data folder.
fw::FolderItemPtr File();
// The fingerprint trusted for this server; empty when none is.
QString Stored(const QString& host, int port);
// Trusts `fingerprint` for this server from now on, in place of any other. The file is
// rewritten whole; false, with the old file intact, when that failed.
bool Store(const QString& host, int port, const QString& fingerprint);

} // namespace TrustedCertificates
