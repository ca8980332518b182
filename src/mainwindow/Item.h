#pragma once
// The record of a row of the folder sidebar: what kind of row it is and which folder it
// stands for.
#include "framework/base/FolderItem.h"
#include "plugins/FileListMBS.h"

#include <QString>
#include <QVariant>
#include <memory>

class Item {
public:
    // The kinds of rows, the values of typeitem.
    enum Kinds { Heading = 0, Disk = 2, Place = 3, ListedFolder = 4 };

    FileListMBSPtr FileList; // a listed folder: the listing of its parent folder
    int index = 0;           // a listed folder: its position in FileList, from 0
    int indent = 0;          // the row's level, 0 for headings
    QString name;            // the row's text
    int typeitem = Heading;
    fw::FolderItemPtr FatherFolder; // the folder the row stands for; nil for headings and "Photos"
};

using ItemPtr = std::shared_ptr<Item>;
