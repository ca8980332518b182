#pragma once
// A temporary folder for one test, into which every special folder is redirected; while
// it lives no volume is mounted, unless the test gives its own.
#include "framework/base/FolderItem.h"

#include <QString>
#include <QTemporaryDir>

class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    QString path() const { return dir_.path(); }
    fw::FolderItemPtr folder() const { return fw::FolderItem::FromPath(dir_.path()); }
    // Writes a file below the root (folders made as needed) and returns its path.
    QString write(const QString& relative, const QByteArray& content) const;
    QByteArray read(const QString& relative) const;
    // Lets a child without root's rights (runUnprivileged) reach the data folder and read
    // the file of the data folder at `relative`, but write nothing there.
    void shareDataFolderReadOnly(const QString& relative) const;

private:
    QTemporaryDir dir_;
    QString previousRoot_;
};
