#pragma once
// The watermark settings window: the text, its font, size, style, colour and place, shown
// live on the preview button CvsWatermark. "Valider" stores them all in App().PPLacard,
// which the main window reads each time it draws a watermark; nothing goes to disk.
// The colour picker opened from "Couleur" sets the preview's colour.
#include "framework/Controls.h"
#include "framework/Implicit.h"

class placardButton;

class Watermark : public fw::Window, public fw::Implicit<Watermark> {
public:
    // The last measurement of the caption (DoCalPosition), stored by "Valider".
    int SaufFontSIze = 0;   // text size, in pixels
    int SaufTextWidth = 0;  // width of the caption in pixels
    int SaufTextHeight = 0; // line height of the font and size

    // ---- controls, in creation order
    placardButton* CvsWatermark = nullptr;
    fw::GroupBox* GrpPolice = nullptr;
    fw::PopupMenu* PopTypeFont = nullptr;
    fw::PopupMenu* PopFontSize = nullptr;
    fw::GroupBox* GrpStyle = nullptr;
    fw::CheckBox* CheckBold = nullptr;
    fw::CheckBox* CheckItalic = nullptr;
    fw::CheckBox* CheckUnderline = nullptr;
    fw::GroupBox* GrpCaption = nullptr;
    fw::TextField* TextWatermark = nullptr;
    fw::PushButton* BtnColor = nullptr;
    fw::PushButton* BtnOK = nullptr;
    fw::GroupBox* GrpPosX = nullptr; // the vertical places
    fw::RadioButton* RadioYCenter = nullptr;
    fw::RadioButton* RadioBottom = nullptr;
    fw::RadioButton* RadioTop = nullptr;
    fw::GroupBox* GrpPosY = nullptr; // the horizontal places
    fw::RadioButton* RadioXCenter = nullptr;
    fw::RadioButton* RadioRight = nullptr;
    fw::RadioButton* RadioLeft = nullptr;
    fw::PushButton* BtnCancel = nullptr;

    // ---- handlers
    void CvsWatermark_Open();
    void PopTypeFont_Open();
    void PopTypeFont_Change();
    void PopFontSize_Open();
    void PopFontSize_Change();
    void CheckBold_Action();
    void CheckItalic_Action();
    void CheckUnderline_Action();
    void TextWatermark_TextChange();
    void BtnColor_Action();
    bool BtnColor_MouseDown();
    void BtnColor_MouseUp();
    void BtnOK_Action();
    void RadioYCenter_Action();
    void RadioBottom_Action();
    void RadioTop_Action();
    void RadioXCenter_Action();
    void RadioRight_Action();
    void RadioLeft_Action();
    void BtnCancel_Action();
    void Event_Activate() override;
    void Event_Open() override;
    void Event_Close() override;
    // Measures the caption in the preview's font and places it as the radio buttons say.
    void DoCalPosition();

protected:
    void Layout() override;
    void CreateControls() override;

private:
    void _CreateControls0();
    void _CreateControls1();
    void restore();
};
