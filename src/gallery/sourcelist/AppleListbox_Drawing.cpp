// The source list's painting: a pale ground, a selection bar with a vertical gradient,
// category headings, rows with an optional icon, a bubble with the count of new items of
// a closed row, and one eject, link or update button at the right end of the text area.
#include "core/ResourcePictures.h"
#include "gallery/sourcelist/AppleListbox.h"

namespace {
const QColor Ground(209, 215, 226);
const QColor White(255, 255, 255);

// The ends of a vertical blend, and the colour of the single line drawn over its upper edge.
struct GradientColours {
    QColor top, bottom, line;
};
const GradientColours Inactive{{168, 168, 168}, {121, 121, 121}, {145, 145, 145}};
const GradientColours Unfocused{{181, 196, 227}, {133, 153, 191}, {165, 180, 212}};
const GradientColours FocusedStyle0{{91, 146, 213}, {28, 88, 174}, {69, 128, 200}};
const GradientColours FocusedStyle1{{162, 177, 207}, {111, 130, 170}, {145, 160, 192}};
// Three equal colours make this bubble flat, although it goes through the same gradient code.
const GradientColours BubbleStyle0{{136, 153, 188}, {136, 153, 188}, {136, 153, 188}};
const GradientColours& BubbleStyle1 = FocusedStyle1;

// From the top colour at the upper edge towards the bottom colour at the lower edge, under
// a first line of its own colour.
void fillGradient(fw::Graphics& g, const GradientColours& c) {
    const int w = g.Width(), h = g.Height();
    auto channel = [&](int top, int bottom, int y) {
        // Weighted by the distance from each edge, then truncated: from 168 to 121 over a height
        // of 18, y = 9 gives 60.5 + 84 = 144.5, so 144.
        return int(bottom * (double(y) / h) + top * (double(h - y) / h));
    };
    for (int y = 0; y <= h; ++y) {
        g.ForeColor =
            QColor(channel(c.top.red(), c.bottom.red(), y), channel(c.top.green(), c.bottom.green(), y),
                   channel(c.top.blue(), c.bottom.blue(), y));
        g.DrawLine(0, y, w, y);
    }
    // Drawn last, as it replaces the blended line at y = 0.
    g.ForeColor = c.line;
    g.DrawLine(0, 0, w, 0);
}
} // namespace

bool AppleListbox::activeLook() const {
    return WindowActive() && Enabled();
}

// Paints in layers: the ground, then the selection bar, then the base's handling, so that whatever
// the owner paints there lands on top of both.
bool AppleListbox::Event_CellBackgroundPaint(fw::Graphics& g, int row, int column) {
    g.ForeColor = Ground;
    g.FillRect(0, 0, g.Width(), g.Height());
    if (row > ListCount() - 1) return true; // below the last row: the ground only
    if (Selected(row)) HighlightRowWithGradient(g);
    fw::ListBox::Event_CellBackgroundPaint(g, row, column);
    return true;
}

bool AppleListbox::Event_CellTextPaint(fw::Graphics& g, int row, int column, int x, int y) {
    const AppleListboxRowPtr m = GetChildAtRowNumber(row);
    if (!m) return true;
    // The text area: from where the list would put the text to the cell's right end.
    fw::Graphics area(g.target(), QRect(g.area().left() + x, g.area().top(), g.Width() - x, g.Height()));
    // The text area is a graphics object of its own, so the font is handed over before text is
    // measured or drawn in it.
    area.TextFont = g.TextFont;
    const bool selected = Selected(row);
    if (m->IsCategory())
        DrawCategory(area, selected, m->Text);
    else
        DrawRow(area, selected, m);
    // The bubble comes before the buttons because DrawNewItems stores the bubble's width, which
    // buttonMargin reads when a link or update button is placed in the same paint.
    if (ShowNewItems && !Expanded(row)) DrawNewItems(m, area, selected);
    if (m->Ejectable())
        DrawEjectButton(area, selected, m);
    else if (m->HasLinkButton())
        DrawLinkButton(area, selected, m);
    else if (m->HasUpdateButton())
        DrawUpdateButton(area, selected, m);
    // Where the row was painted, in the window; the scrolling does not enter Top.
    m->Left = Left() + CellTextArea(row, 0).left();
    // The visible row number times the cell height: row 3 at 18 pixels lies 54 below the list's
    // top.
    m->Top = Top() + GetChildRowNumber(m) * g.Height();
    m->Height = g.Height();
    fw::ListBox::Event_CellTextPaint(g, row, column, x, y);
    return true;
}

// The active look is tested first, so a list that has the focus in an inactive window, or while
// disabled, still gets the grey bar.
void AppleListbox::HighlightRowWithGradient(fw::Graphics& g) {
    if (!activeLook())
        fillGradient(g, Inactive);
    else if (!mHasFocus)
        fillGradient(g, Unfocused);
    else
        fillGradient(g, Style == 1 ? FocusedStyle1 : FocusedStyle0);
}

// Unlike the selection bar, the bubble does not depend on the focus.
void AppleListbox::DrawGradient(fw::Graphics& g) {
    if (!activeLook())
        fillGradient(g, Inactive);
    else
        fillGradient(g, Style == 1 ? BubbleStyle1 : BubbleStyle0);
}

void AppleListbox::DrawCategory(fw::Graphics& g, bool selected, const QString& text) {
    g.ForeColor = selected ? White : QColor(90, 102, 121);
    // Size and weight are set before DrawString because its vertical position comes from
    // TextHeight.
    g.TextSize = 11;
    g.Bold = true;
    g.DrawString(text, 0, g.TextHeight()); // as stored: no change of case, never its icon
}

void AppleListbox::DrawRow(fw::Graphics& g, bool selected, const AppleListboxRowPtr& row) {
    if (!row) return;
    g.ForeColor = selected ? White : QColor(0, 0, 0);
    g.Bold = selected;
    g.TextSize = 11;
    if (!row->Icon) {
        g.DrawString(row->Text, 0, g.TextHeight());
        return;
    }
    // The caption starts at 20 to leave room for the icon at the left edge; without an icon it
    // starts at 0.
    g.DrawString(row->Text, 20, g.TextHeight());
    g.DrawPicture(*row->Icon, 0, 1);
}

// The number is the total for the row and its descendants, so a closed folder also reports what is
// hidden inside it. A total of 0 draws nothing and leaves the stored width as it was.
void AppleListbox::DrawNewItems(const AppleListboxRowPtr& row, fw::Graphics& g, bool selected) {
    const int n = row->TotalNewItems();
    if (n == 0) return;
    const QString s = QString::number(n);
    g.TextSize = 11;
    g.Bold = true;
    // The width follows the digits: text 12 pixels wide gives a bubble of 21.
    const int wb = int(g.StringWidth(s) + 9.0), hb = g.TextHeight() + 1;
    fw::Picture bubble(wb, hb);
    if (!selected) DrawGradient(bubble.graphics()); // a selected row's bubble stays blank
    // The mask is white with a black rounded shape, which gives the bubble its round ends.
    fw::Graphics& mask = bubble.Mask().graphics();
    mask.ForeColor = White;
    mask.FillRect(0, 0, wb, hb);
    mask.ForeColor = QColor(0, 0, 0);
    mask.FillRoundRect(0, 0, wb, hb, 13, 13);
    fw::Graphics& pg = bubble.graphics();
    pg.Bold = true;
    pg.TextSize = 11;
    pg.TextFont = "Arial Bold";
    // On a selected row the digits take the lower colour of the focused bar for the current Style,
    // to stand out on the blank bubble.
    if (!selected)
        pg.ForeColor = White;
    else
        pg.ForeColor = Style == 1 ? QColor(111, 130, 170) : QColor(28, 88, 174);
    // Measured again because the bubble has its own font, while wb came from the row's font. With
    // wb = 21 and w = 12 the text starts at int(4.5) = 4.
    const int w = pg.StringWidth(s);
    pg.DrawString(s, int(wb / 2.0 - w / 2.0), int(pg.TextSize));
    g.DrawPicture(bubble, g.Width() - wb - 5, int(g.Height() / 2.0 - hb / 2.0));
    row->NewItemsBubbleWidth = wb;
}

// Decided by the row's own count, not the total shown in the bubble. A bubble 21 wide begins 26
// from the right end; the margin of 29 leaves 3 pixels between it and the button. A negative count
// gives -1, and the callers then draw nothing.
int AppleListbox::buttonMargin(const AppleListboxRowPtr& row) const {
    if (row->NumberOfNewItems == 0 || !ShowNewItems) return 5;
    if (row->NumberOfNewItems >= 1) return row->NewItemsBubbleWidth + 8; // left of the bubble
    return -1;
}

void AppleListbox::DrawEjectButton(fw::Graphics& g, bool selected, const AppleListboxRowPtr& row) {
    const int r = GetChildRowNumber(row);
    const fw::PicturePtr rounded = button_eject_rounded_unselected();
    // The rounded picture is needed even when it is not the one drawn, since its width sets the
    // hover zone.
    if (r == -1 || !rounded) return;
    const int w = g.Width(), p = rounded->Width();
    // MouseX is relative to the text area, as w is. Both bounds are exclusive: with w = 200 and p
    // = 16, the values 180 to 194 count as hovering.
    const bool hovered = MouseOverRow == r && w - p - 5 < MouseX && MouseX < w - 5;
    fw::PicturePtr picture;
    if (hovered)
        picture = selected ? button_eject_rounded_selected() : rounded;
    else
        picture = selected ? button_eject_selected() : button_eject_unselected();
    if (picture) g.DrawPicture(*picture, w - picture->Width() - 5, 0);
    if (hovered) raise(HoveringOverEjectButton, row);
}

void AppleListbox::DrawLinkButton(fw::Graphics& g, bool selected, const AppleListboxRowPtr& row) {
    const int r = GetChildRowNumber(row);
    const fw::PicturePtr picture = button_link();
    const int s = buttonMargin(row);
    // Unlike the eject button, the link button appears on a selected row only.
    if (!selected || r == -1 || !picture || s < 0) return;
    const int w = g.Width(), p = picture->Width();
    g.DrawPicture(*picture, w - p - s, 0);
    if (MouseOverRow == r && w - p - s < MouseX && MouseX < w - s) raise(HoveringOverLinkButton, row);
}

void AppleListbox::DrawUpdateButton(fw::Graphics& g, bool selected, const AppleListboxRowPtr& row) {
    const int r = GetChildRowNumber(row);
    // The row is selected whenever this button is drawn, so here the selected picture serves as
    // the hovered look, and its width fixes the hover zone for both looks.
    const fw::PicturePtr hoveredLook = button_update_selected();
    const int s = buttonMargin(row);
    if (!selected || r == -1 || !hoveredLook || s < 0) return;
    const int w = g.Width(), p = hoveredLook->Width();
    const bool hovered = MouseOverRow == r && w - p - s < MouseX && MouseX < w - s;
    const fw::PicturePtr picture = hovered ? hoveredLook : button_update_unselected();
    // Placed by the width of the picture chosen, so the right edge stays at w - s even if the two
    // pictures differ in width.
    if (picture) g.DrawPicture(*picture, w - picture->Width() - s, 0);
    if (hovered) raise(HoveringOverUpdateButton, row);
}
