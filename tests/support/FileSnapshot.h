#pragma once
// A file and its bytes as they were at one moment: what a sender was handed, to compare
// with what reached the server afterwards.
#include "framework/base/FolderItem.h"

#include <QByteArray>
#include <QFile>

struct FileSnapshot {
    fw::FolderItemPtr file;
    QByteArray bytes;
    explicit FileSnapshot(const fw::FolderItemPtr& f) : file(f) {
        QFile read(f ? f->NativePath() : QString());
        if (read.open(QIODevice::ReadOnly)) bytes = read.readAll();
    }
};
