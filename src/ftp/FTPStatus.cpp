/*
 * Typed accessors over a dictionary of QVariants. A getter reads through Retrieve with a default
 * of its own type, the matching setter writes through Set, and both use the same key constant, so
 * the two cannot drift apart.
 */
#include "ftp/FTPStatus.h"

namespace {
const QString kLoggedIn = QStringLiteral("LoggedIn");
const QString kTransferOffset = QStringLiteral("TransferOffset");
const QString kTransferMax = QStringLiteral("TransferMax");
const QString kCurrentDirectory = QStringLiteral("CurrentDirectory");
const QString kRenamesRefused = QStringLiteral("RenamesRefused");
} // namespace

// The default is stored before the read, which is why the getters are not const: TransferMax() on
// a fresh status stores 0, then returns it. Once the key exists, a different default has no
// effect.
QVariant FTPStatus::Retrieve(const QString& key, const QVariant& defaultValue) {
    if (!HasKey(key)) SetValue(key, defaultValue);
    return Value(key);
}

bool FTPStatus::LoggedIn() {
    return Retrieve(kLoggedIn, false).toBool();
}
void FTPStatus::SetLoggedIn(bool value) {
    Set(kLoggedIn, value);
}

qint64 FTPStatus::TransferOffset() {
    return Retrieve(kTransferOffset, qint64(0)).toLongLong();
}
void FTPStatus::SetTransferOffset(qint64 value) {
    Set(kTransferOffset, value);
}

qint64 FTPStatus::TransferMax() {
    return Retrieve(kTransferMax, qint64(0)).toLongLong();
}
void FTPStatus::SetTransferMax(qint64 value) {
    Set(kTransferMax, value);
}

QString FTPStatus::CurrentDirectory() {
    return Retrieve(kCurrentDirectory, QString()).toString();
}
void FTPStatus::SetCurrentDirectory(const QString& value) {
    Set(kCurrentDirectory, value);
}

bool FTPStatus::RenamesRefused() {
    return Retrieve(kRenamesRefused, false).toBool();
}
void FTPStatus::SetRenamesRefused(bool value) {
    Set(kRenamesRefused, value);
}
