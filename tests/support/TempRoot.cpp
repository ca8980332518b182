/*
 * Redirects the special folders to a temporary directory for as long as the object lives, and puts
 * the former root back at the end. Paths given to the file helpers are relative to that directory,
 * and permissions a test has tightened are loosened again before it is deleted.
 */
#include "support/TempRoot.h"

#include "framework/base/Volumes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

// The old root is read in the initializer, before the body replaces it.
TempRoot::TempRoot() : previousRoot_(fw::SpecialFolder::RootForTesting()) {
    fw::SpecialFolder::SetRootForTesting(dir_.path());
    fw::SetVolumeSource(std::make_shared<fw::FixedVolumes>(std::vector<fw::FolderItemPtr>{}));
}

TempRoot::~TempRoot() {
    fw::SpecialFolder::SetRootForTesting(previousRoot_);
    fw::SetVolumeSource(nullptr);
    // Read-only folders made by a test would keep the temporary folder from going.
    QDir d(dir_.path());
    // This runs before dir_ is destroyed and deletes the tree: removing a folder's entries needs
    // write and execute rights on it.
    for (QDirIterator it(d.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        QString p = it.next();
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// An existing file is replaced, not appended to.
QString TempRoot::write(const QString& relative, const QByteArray& content) const {
    QString p = dir_.path() + "/" + relative;
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    return p;
}

// A file that cannot be opened reads as empty, just like one without content.
QByteArray TempRoot::read(const QString& relative) const {
    QFile f(dir_.path() + "/" + relative);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void TempRoot::shareDataFolderReadOnly(const QString& relative) const {
    const auto open =
        QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // Other users need the execute bit on each folder along the path to get through to the file.
    for (const char* dir : {"", "/data"})
        QFile::setPermissions(dir_.path() + dir, open | QFileDevice::WriteOwner);
    QFile::setPermissions(dir_.path() + "/data/DossierVemarixMacCNT", open);
    QFile::setPermissions(dir_.path() + "/" + relative, QFileDevice::ReadOwner | QFileDevice::ReadOther);
}
