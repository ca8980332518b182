// The source list's handling of the pointer, clicks, double clicks, focus and edited
// texts. The row under the pointer comes from the list (right when it is scrolled), and
// the pointer's x is counted in that row's text area, where the drawing places the
// buttons.
#include "core/ResourcePictures.h"
#include "gallery/sourcelist/AppleListbox.h"

void AppleListbox::trackPointer(int x, int y) {
    const int before = MouseOverRow;
    MouseOverRow = RowFromXY(x, y);
    // The row left behind loses its hover look.
    if (before != MouseOverRow && before >= 0 && before < ListCount()) InvalidateCell(before, 0);
    if (!GetChildAtRowNumber(MouseOverRow)) return;
    MouseX = x - CellTextArea(MouseOverRow, 0).left();
    MouseY = y;
    InvalidateCell(MouseOverRow, 0); // drawn again in its hover state
}

void AppleListbox::Event_MouseMove(int x, int y) {
    trackPointer(x, y);
    fw::ListBox::Event_MouseMove(x, y);
}

bool AppleListbox::Event_MouseDown(int x, int y) {
    // The click's button test reads the pointer where the button went down.
    trackPointer(x, y);
    return fw::ListBox::Event_MouseDown(x, y);
}

bool AppleListbox::Event_CellClick(int row, int column, int x, int y) {
    LastClickedRow = row;
    if (const AppleListboxRowPtr m = GetChildAtRowNumber(row)) {
        const int right = CellTextArea(row, 0).width();
        // A button w wide, s from the right end, takes right - s - w < MouseX < right - s.
        auto hit = [&](const fw::PicturePtr& picture, int s) {
            return picture && right - s - picture->Width() < MouseX && MouseX < right - s;
        };
        // Link and update buttons answer on a selected row only, as they are drawn.
        const int margin = Selected(row) ? buttonMargin(m) : -1;
        if (m->Ejectable()) {
            if (hit(button_eject_rounded_unselected(), 5)) raise(ClickedEjectButton, m);
        } else if (m->HasLinkButton() && margin >= 0) {
            if (hit(button_link(), margin)) raise(ClickedLinkButton, m);
        } else if (m->HasUpdateButton() && margin >= 0) {
            if (hit(button_update_selected(), margin)) raise(ClickedUpdateButton, m);
        }
    }
    // The list goes on with the click, so a click on a button also selects its row.
    fw::ListBox::Event_CellClick(row, column, x, y);
    return false;
}

void AppleListbox::Event_DoubleClick() {
    const AppleListboxRowPtr m = GetChildAtRowNumber(LastClickedRow);
    JustExpanded = Expanded(LastClickedRow);
    SetExpanded(LastClickedRow, !Expanded(LastClickedRow));
    raise(DoubleClickRow, m);
    fw::ListBox::Event_DoubleClick();
}

void AppleListbox::Event_GotFocus() {
    mHasFocus = true;
    fw::ListBox::Event_GotFocus();
}

void AppleListbox::Event_LostFocus() {
    mHasFocus = false;
    fw::ListBox::Event_LostFocus();
}

void AppleListbox::Event_CellTextChange(int row, int column) {
    if (const AppleListboxRowPtr m = GetChildAtRowNumber(row)) m->Text = Cell(row, column);
    fw::ListBox::Event_CellTextChange(row, column);
}
