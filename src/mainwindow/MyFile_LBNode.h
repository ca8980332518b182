#pragma once
// One photo of the photo list: the file, its grid thumbnail, its selection and the
// values the user may edit before publishing.
#include "framework/base/FolderItem.h"
#include "mainwindow/zjxq_LBNode.h"

class MyFile_LBNode : public zjxq_LBNode {
public:
    fw::FolderItemPtr NodeFolder;
    fw::FolderItemPtr NodeMinia;
    bool Selected = false;
    QString NewName;
    QString NewDate; // DD/MM/YYYY
    QString NewAuthor;
    QString NewComment;
    QString Width;  // "<n> pixels"
    QString Height;
    QString Model;  // make, a space, model
};

using MyFile_LBNodePtr = std::shared_ptr<MyFile_LBNode>;
