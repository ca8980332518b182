#pragma once
// What the image upload reads of the windows around it: what the batch under way was asked
// as it began ("Transfert Photo HD" and the albums), and the upload window's category list
// Listbox1, which the batch reads as it begins. The windows implement it; tests give a
// stand-in.
#include <QString>

class UploadChoices {
public:
    virtual ~UploadChoices() = default;
    // True when the high-resolution copy of each photo is sent too.
    virtual bool CheckHighResol() = 0;
    // The ids of the albums every photo of the batch under way goes into, joined by ";" as
    // FindListIDSelected gave them when the batch began; empty outside a batch.
    virtual QString BatchCategories() = 0;
    // The category list: its visible rows, counted from 0; whether a row is selected;
    // the Tag of the row object shown there (the category's id).
    virtual int CategoryListCount() = 0;
    virtual bool CategorySelected(int row) = 0;
    virtual QString CategoryTag(int row) = 0;
};
