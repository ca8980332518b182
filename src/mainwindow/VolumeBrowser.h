#pragma once
// The folder sidebar of the main window: a hierarchical list of the disks, the shared
// folder, the usual places and the photo library, under four headings, with the folders
// below them read from the disk one level at a time, when a row is opened. It shows
// folders only, never packages, and fills itself when it opens. Every row keeps an Item
// as the tag of its cell (row, 0).
//
// A row's opening lists everything before the next one can start: an opening that comes
// while another fills the list is refused. A link to a folder is listed, but can be
// opened only when it does not lead back to a folder above it.
#include "framework/ListBox.h"
#include "mainwindow/Item.h"
#include "plugins/FileListMBS.h"

class VolumeBrowser : public fw::ListBox {
public:
    void AddData();
    void AddVolume(int row);
    void AddSpecialFolder(const fw::FolderItemPtr& folder, int row, int indent,
                          const fw::PicturePtr& picture);
    void AddAliasSpecialFolder(const QString& name, const fw::FolderItemPtr& folder, int row, int indent,
                               const fw::PicturePtr& picture);
    void additem(int typeitem, const fw::FolderItemPtr& folder, const QString& name, int row, int indent,
                 const FileListMBSPtr& listing, int index);
    bool DirAsChild(const fw::FolderItemPtr& folder);
    static bool BadExtension(const QString& name);
    fw::PicturePtr GetFolderIcone(const fw::FolderItemPtr& folder);
    bool nameExist(const QString& name);
    int WhatRow(const QString& name);
    int FindVolume(const QString& name);
    fw::FolderItemPtr GetRepItem(int row);
    fw::FolderItemPtr GetItem(int row);
    void SelectGradient(fw::Graphics& g);

    // The record of a row, nil when it has none.
    ItemPtr RowItem(int row) const;
    // Whether a row's opening is filling the list now.
    bool Filling() const { return filling_; }

protected:
    void Event_Open() override;
    void Event_ExpandRow(int row) override;
    bool Event_CellBackgroundPaint(fw::Graphics& g, int row, int column) override;
    void Event_DoubleClick() override {}

    void FillList(int row, const FileListMBSPtr& listing, int indent);
    void FillList(int row, const fw::FolderItemPtr& folder, int indent);
    void AddCategorie(const QString& name);

private:
    void openRow(int row, int& volume);
    // Whether the folder is a link that leads back to the folder listed, to the folder of
    // `row` or of a row above it in the tree, or to a folder that holds one of them:
    // opening it would list the same folders again and again.
    bool loopsBack(const fw::FolderItemPtr& folder, const fw::FolderItemPtr& listed, int row) const;

    bool filling_ = false;
};
