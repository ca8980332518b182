#pragma once
// The watermark settings that the watermark window leaves in App().PPLacard, as typed
// values: the window writes them, the main window's watermark picture reads them. The
// dictionary's keys compare ignoring case ("fontsize" finds "FontSize"). The program starts
// with the settings the window shows before any change, so that "Copyright" alone marks
// the photos with what the window would confirm.
#include "framework/base/Dictionary.h"
#include "framework/imaging/Picture.h"
#include "preparation/PhotoRegion.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

namespace ModulePrepPhoto {

// A caption as the watermark window measures it: its width, unrounded, and the line height.
struct CaptionSize {
    double width = 0;
    int height = 0;
};
// The caption in that font (empty: the system's), pixel size and weight.
CaptionSize MeasureCaption(const QString& caption, const QString& font, int size, bool bold);

// A watermark picture and where its top-left corner goes on the picture it is drawn on;
// no picture for nothing to draw.
struct PlacedMark {
    fw::PicturePtr picture;
    QPoint at;
};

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

    // What the watermark window shows before any change: its caption in black "Geneva" at 9,
    // plain, centred both ways, measured as the window measures it; the rows of the font
    // and the size as the window selects them.
    static WatermarkSettings Defaults();
    static QString DefaultCaption();
    static constexpr const char* kDefaultFont = "Geneva";
    static constexpr int kDefaultSize = 9;
    static constexpr int kDefaultSizeRow = 3; // "9" among "6" to "25"

    // Empties `into` and writes the nineteen keys in their order.
    void Write(fw::Dictionary& into) const;
    // The settings a dictionary holds; a missing key keeps its value above.
    static WatermarkSettings Read(const fw::Dictionary& from);

    // The watermark picture: the caption in its colour, on a picture whose mask leaves only
    // the caption opaque, all `scale` times as large as the settings say (the web photo gets
    // it at 1, a picture larger than the web photo in proportion), the caption laid out at
    // its own size and enlarged, so that its width is in proportion too. No wider than
    // `widthCap` nor higher than `heightCap` (what lies beyond is cut); nil when nothing is
    // left to draw on.
    fw::PicturePtr Draw(double scale = 1, int widthCap = -1, int heightCap = -1) const;

    // Where the top-left corner of the watermark picture `mark` goes so that its text (the
    // pixels it leaves opaque) lies against the edges of the `photo` area these settings
    // name, a margin inside (`scale` times as wide), or in its middle. Text wider or higher
    // than the area less its margins starts at its left or top margin, whatever the place.
    QPoint PlaceOf(const fw::Picture& mark, const QRect& photo, double scale = 1) const;

    // The caption laid out on the `photo` region of a picture `scale` times as large as the
    // web photo: drawn, placed as PlaceOf says, and cut to the area less its margins, so
    // that a caption wider than that loses its end. On a slanted region (a photo turned by
    // no quarter turn) the area is the band of rows, as high as the caption's text and its
    // margins, that suits the place (the lowest, the highest or the one about the middle
    // where the region is wide enough for the text and its margins; the widest where none
    // is), across the columns the region holds on all its rows: the caption lies on the
    // photo, never on the corners the turn filled. The one layout of the preview, the web
    // photo (and so its thumbnail) and the marked high-resolution copy.
    PlacedMark LayOut(const PhotoRegion& photo, double scale = 1) const;
};

} // namespace ModulePrepPhoto
