#pragma once
// The sheet that sets the Unix permissions of remote items: nine boxes (owner, group and
// all; read, write, execute) and the octal mode they make; OK gives that mode to the
// current row of the FTP window's list, and the three presets give "755", "775" or "777"
// to every selected row.
#include "framework/Controls.h"

#include <memory>

class WXuFTP;

class WAutor : public fw::Window {
public:
    // The FTP window whose list and socket the sheet acts on; set by the opener.
    std::shared_ptr<WXuFTP> PWXuFTP;

    fw::Label* StaticText5 = nullptr;
    fw::Label* StaticText4 = nullptr;
    fw::Label* StaticText6 = nullptr;
    fw::Label* StaticText1 = nullptr;
    fw::Label* StatGroup = nullptr;
    fw::Label* StatAll = nullptr;
    fw::CheckBox* BtPrR = nullptr;
    fw::CheckBox* BtPrW = nullptr;
    fw::CheckBox* BtPrX = nullptr;
    fw::CheckBox* BtGrR = nullptr;
    fw::CheckBox* BtGrW = nullptr;
    fw::CheckBox* BtGrX = nullptr;
    fw::CheckBox* BtAllR = nullptr;
    fw::CheckBox* BtAllW = nullptr;
    fw::CheckBox* BtAllX = nullptr;
    fw::Label* StatResultat = nullptr;
    fw::TextField* ChResult = nullptr;
    // The presets, one control array: members 0, 1 and 2.
    fw::PushButton* BtnDirect[3] = {};
    fw::PushButton* BtnCancel = nullptr;
    fw::PushButton* BtnOK = nullptr;

    void BtnOK_Action();
    void BtnCancel_Action();
    void BtnDirect_Action(int index);
    void Event_Open() override;
    // Writes the mode of the ticked boxes into ChResult: the octal digits without
    // leading zeros, nothing for no box.
    void mCalculResultat();
    // Ticks the boxes from a listed permissions text: a type character, then read,
    // write and execute for owner, group and all.
    void mTransformAutorisation(const QString& text);

protected:
    void Layout() override;
    void CreateControls() override;
};
