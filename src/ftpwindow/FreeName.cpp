/*
 * Finds a free name by trying the wanted one, then numbered variants, and reserves it before
 * returning, so that a later call sharing the set cannot pick it again.
 */
#include "ftpwindow/FreeName.h"

fw::FolderItemPtr FreeChild(const fw::FolderItem& folder, const QString& name, bool isFolder,
                            QSet<QString>& reserved) {
    // The extension starts at the last dot, unless that dot begins the name.
    const qsizetype dot = isFolder ? -1 : name.lastIndexOf('.');
    // "a.tar.gz" splits into "a.tar" and ".gz", so its second candidate is "a.tar (2).gz";
    // ".profile" stays whole.
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString candidate = name;
    for (int n = 2;; ++n) {
        fw::FolderItemPtr child = folder.Child(candidate);
        if (!reserved.contains(candidate) && !child->Exists()) {
            reserved.insert(candidate);
            return child;
        }
        candidate = stem + QStringLiteral(" (%1)").arg(n) + extension;
    }
}
