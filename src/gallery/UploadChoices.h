#pragma once
// What the image upload reads of the windows around it, at the moment it needs it: the
// main window's check box CheckHighResol and the upload window's category list Listbox1.
// The windows implement it; tests give a stand-in.
#include <QString>

class UploadChoices {
public:
    virtual ~UploadChoices() = default;
    // True when the high-resolution copy of each photo is sent too.
    virtual bool CheckHighResol() = 0;
    // The category list: its visible rows, counted from 0; whether a row is selected;
    // the Tag of the row object shown there (the category's id).
    virtual int CategoryListCount() = 0;
    virtual bool CategorySelected(int row) = 0;
    virtual QString CategoryTag(int row) = 0;
};
