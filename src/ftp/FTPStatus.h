#pragma once
// The settings of the current connection, which the socket owns and hands to every
// action and sequence it runs. Keys compare without regard to letter case; any key can
// be kept, those below have typed accessors.
#include "framework/base/Dictionary.h"
#include "ftp/FTPForward.h"

#include <QString>
#include <QVariant>

class FTPStatus : public fw::Dictionary {
public:
    // The value under the key; an absent key is first given the default, so that a read
    // also creates the setting.
    QVariant Retrieve(const QString& key, const QVariant& defaultValue);
    void Set(const QString& key, const QVariant& value) { SetValue(key, value); }

    // Set by the login action once the login has finished.
    bool LoggedIn();
    void SetLoggedIn(bool value);
    // Progress of the current transfer, in bytes.
    qint64 TransferOffset();
    void SetTransferOffset(qint64 value);
    qint64 TransferMax();
    void SetTransferMax(qint64 value);
    // The current remote folder, as the last PWD reply named it.
    QString CurrentDirectory();
    void SetCurrentDirectory(const QString& value);
    // The server refused for good (5xx) an upload's RNFR of its temporary file: it renames
    // nothing, and uploads go to their final names for the rest of the session.
    bool RenamesRefused();
    void SetRenamesRefused(bool value);
};
