#pragma once
// The watermark settings that the watermark window leaves in App().PPLacard, as typed
// values: the window writes them, the main window's watermark picture reads them. The
// dictionary's keys compare ignoring case ("fontsize" finds "FontSize").
#include "framework/base/Dictionary.h"
#include "framework/base/Picture.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

namespace ModulePrepPhoto {

struct WatermarkSettings {
    QString Caption;        // the text
    QColor tcolor{0, 0, 0}; // its colour
    QString textfont;       // font name
    int textsize = 0;       // size in pixels
    bool bold = false;
    bool underline = false;
    bool italic = false;
    int transparent = 1; // always 1; read by nothing
    bool Top = false;    // vertical place: exactly one of Top, CenterY, Bottom
    bool XCenter = true; // horizontal place: exactly one of Left, XCenter, Rigth
    bool Bottom = false;
    bool Left = false;
    bool CenterY = true;
    bool Rigth = false;
    int FontSize = 0;     // the size the text was measured at
    int TextWidth = 0;    // width of the text in pixels, as measured
    int SaufPopFont = -1; // row of the font in the watermark window, -1 for none
    int SaufPopSize = 3;  // row of the size in the watermark window
    int TextHeight = 0;   // line height of the text in pixels, as measured

    // Empties `into` and writes the nineteen keys in their order.
    void Write(fw::Dictionary& into) const;
    // The settings a dictionary holds; a missing key keeps its value above.
    static WatermarkSettings Read(const fw::Dictionary& from);

    // Where the top-left corner of the watermark picture `mark` goes so that its text (the
    // pixels it leaves opaque) lies against the edges of the `photo` area these settings
    // name, a few pixels inside, or in its middle.
    QPoint PlaceOf(const fw::Picture& mark, const QRect& photo) const;
};

} // namespace ModulePrepPhoto
