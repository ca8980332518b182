/*
 * Lets a test set the answers the upload asks for and see what it does to its progress window.
 * FakeChoices reads its answers from plain fields filled in beforehand, while FakeProgress keeps
 * the window's current state along with running counts of the calls that changed it.
 */
#pragma once
// Stand-ins for the windows the image upload reads and drives.
#include "gallery/UploadChoices.h"
#include "gallery/UploadProgress.h"

#include <QList>
#include <QStringList>
#include <utility>

struct FakeChoices : UploadChoices {
    bool highResolution = false;
    QString categories;                   // the batch's albums
    QList<std::pair<QString, bool>> rows; // tag, selected

    bool CheckHighResol() override { return highResolution; }
    QString BatchCategories() override { return categories; }
    int CategoryListCount() override { return int(rows.size()); }
    // The row must lie between 0 and CategoryListCount() - 1, since QList::at does not accept an
    // index outside the list.
    bool CategorySelected(int row) override { return rows.at(row).second; }
    QString CategoryTag(int row) override { return rows.at(row).first; }
};

struct FakeProgress : UploadProgress {
    bool open = false;
    int bar = 0;
    QString status;
    QStringList opened; // the label of every window opened
    int barChanges = 0, statusChanges = 0, closes = 0;

    // Bar and status start afresh with each window, but the counters and the list of labels carry
    // on across windows.
    void Open(const QString& file) override {
        open = true;
        bar = 0;
        status.clear();
        opened << file;
    }
    bool IsOpen() override { return open; }
    void Close() override {
        open = false;
        ++closes;
    }
    int Bar() override { return bar; }
    // Counts every call, even one that sets the value already there, so a needless redraw shows up
    // in the count.
    void SetBar(int value) override {
        bar = value;
        ++barChanges;
    }
    QString Status() override { return status; }
    void SetStatus(const QString& text) override {
        status = text;
        ++statusChanges;
    }
};
