// The thumbnail grid: its columns from the window's width, its cells filled from the
// photo list (each cell's tag is its photo index), and the drawing of each cell: white,
// an orange frame for a selected photo, the grid thumbnail and the file name below it.
#include "core/App.h"
#include "framework/base/EventLoop.h"
#include "mainwindow/MyFile_LBNodeArray.h"
#include "mainwindow/Wimage.h"
#include "plugins/GMImageMBS.h"

#include <algorithm>

namespace {
const QColor kSelectionFrame(0xFD, 0x85, 0x00);
constexpr int kFrameWidth = 5;
constexpr int kThumbnailSide = 128; // where a cell without a thumbnail puts its name
// The narrowest column beside a scroll bar: a thumbnail with the selection frame on both sides.
constexpr int kCellMini = kThumbnailSide + 2 * kFrameWidth;
} // namespace

int Wimage::MNbColonnes(int photos) const {
    // The grid takes the width the tab panel's grey panel leaves, one column per
    // KLargColum pixels, the fraction cut off.
    int cols = std::max(1, int(double(Width() - Rectangle1->Width()) / KLargColum));
    // With a scroll bar, no more columns than leave each cell room for a thumbnail inside
    // the selection frame.
    if (LBLIST->RowsOverflow(photos / cols + 1))
        cols = std::clamp(LBLIST->ColumnsAreaWidth(true) / kCellMini, 1, cols);
    return cols;
}

void Wimage::Do_NbColumn() {
    const int photos = App().PPListeFichiers ? App().PPListeFichiers->Count() : 0;
    const int cols = MNbColonnes(photos);
    if (cols == LBLIST->ColumnCount()) {
        LBLIST->Refresh();
        return;
    }
    LBLIST->SetColumnCount(cols);
    // The photos placed again, so that each stands in a cell the grid shows.
    if (photos > 0)
        Do_ArrayToListe();
    else
        LBLIST->Refresh();
}

void Wimage::Do_ArrayToListe() {
    LBLIST->DeleteAllRows();
    const MyFile_LBNodeArray& list = *App().PPListeFichiers;
    const int n = list.Count();
    // As many photos as the grid now takes may bring or take away its scroll bar.
    LBLIST->SetColumnCount(MNbColonnes(n));
    if (n > 0) {
        const int cols = std::max(1, LBLIST->ColumnCount());
        // One row more than the photos need when they fill the last row exactly.
        const int rows = n / cols + 1;
        for (int k = 1; k <= rows; ++k) {
            LBLIST->AddRow(QString::number(k));
            fw::backgroundTask();
        }
        for (int i = 0; i < n; ++i) {
            const int row = i / cols;
            LBLIST->SetCellTag(row, i - row * cols, i + 1);
            fw::backgroundTask();
        }
    }
    Refresh();
}

bool Wimage::LBLIST_CellBackgroundPaint(fw::Graphics& g, int row, int column) {
    int inset = 0;
    const QVariant tag = LBLIST->CellTag(row, column);
    if (row <= LBLIST->ListCount() - 1 && tag.isValid() && App().PPListeFichiers->CellSelected(tag.toInt())) {
        g.ForeColor = kSelectionFrame;
        g.FillRect(0, 0, g.Width(), g.Height());
        inset = kFrameWidth;
    }
    g.ForeColor = Qt::white;
    g.FillRect(inset, inset, g.Width() - 2 * inset, g.Height() - 2 * inset);
    return true;
}

bool Wimage::LBLIST_CellTextPaint(fw::Graphics& g, int row, int column, int, int) {
    const QVariant tag = LBLIST->CellTag(row, column);
    if (!tag.isValid() || row >= LBLIST->ListCount()) return true;
    // A cell left from before a change of the list names no photo any more.
    const MyFile_LBNodeArray& list = *App().PPListeFichiers;
    const int index = tag.toInt();
    if (index < 1 || index > list.Count()) return true;
    const MyFile_LBNodePtr photo = list.GetNode(index);
    if (!photo || !photo->NodeFolder) return true;

    // Read anew at each paint; a missing or unreadable thumbnail leaves the name alone.
    int w = kThumbnailSide, h = kThumbnailSide;
    fw::PicturePtr picture;
    GMImageMBS image;
    if (photo->NodeMinia && image.read(*photo->NodeMinia, "PNG")) {
        const GMGeometryMBS size = image.size();
        picture = image.CopyPicture(0, 0, int(size.width()), int(size.height()));
        if (picture) {
            w = picture->Width();
            h = picture->Height();
        }
    }
    const int x0 = int((g.Width() - w) / 2.0 - 2);
    const int y0 = int((140 - h) / 2.0 + 7);
    if (picture) g.DrawPicture(*picture, x0, y0, w, h);
    g.ForeColor = Qt::black;
    // A photo too large to be opened has no thumbnail: it says so in its place.
    if (!picture && fw::Picture::TooLarge(*photo->NodeFolder)) {
        g.TextSize = 9;
        g.DrawString(App().Dico("KPhotoTropGrande", "(trop grande pour être ouverte)"), 8, 70,
                     g.Width() - 16);
    }
    g.TextSize = 10;
    g.DrawString(photo->NodeFolder->Name(), x0 + 5, 153);
    return true;
}

void Wimage::SelectGradient(fw::Graphics& g) {
    struct Rgb {
        int r, g, b;
    };
    const bool lit = ListboxTag->Active() && ListboxTag->Enabled();
    const Rgb top = lit ? Rgb{80, 171, 233} : Rgb{168, 168, 168};
    const Rgb bottom = lit ? Rgb{0, 117, 215} : Rgb{121, 121, 121};
    const Rgb line = lit ? Rgb{15, 145, 224} : Rgb{145, 145, 145};
    const int height = g.Height();
    const auto mix = [height](int b, int t, int y) {
        return int(b * (double(y) / height) + t * (double(height - y) / height));
    };
    for (int y = 0; y < height; ++y) {
        g.ForeColor = QColor(mix(bottom.r, top.r, y), mix(bottom.g, top.g, y), mix(bottom.b, top.b, y));
        g.DrawLine(0, y, g.Width(), y);
        fw::backgroundTask();
    }
    g.ForeColor = QColor(line.r, line.g, line.b);
    g.DrawLine(0, 0, g.Width(), 0);
}

// Kept with the window, though nothing calls it: a fixed second line of text.
void Wimage::Do_PaintInfo(fw::Graphics& g, int, int) {
    g.ForeColor = Qt::black;
    g.TextSize = 14;
    g.DrawString(" ligne2", 10, 34);
}

// Kept with the window, though nothing calls it: row × 256 + column of the first cell
// from (1, 1) that has a tag, else that of a new row's first cell.
int Wimage::FirstFreeCell() {
    for (int row = 1; row <= LBLIST->ListCount(); ++row)
        for (int column = 1; column <= LBLIST->ColumnCount(); ++column)
            if (LBLIST->CellTag(row, column).isValid()) return row * 256 + column;
    LBLIST->AddRow(QString::number(LBLIST->ListCount() + 1));
    return LBLIST->ListCount() * 256 + 1;
}
