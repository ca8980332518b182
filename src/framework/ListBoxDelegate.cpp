/*
 * Paints each list cell into a separate picture and copies that onto the view. The paint call
 * fills the background first, then draws the content over it, and each step offers the list's
 * event the same picture through a Graphics. Whether the background event took over decides the
 * ink used for the content. The layout step supplies the horizontal offsets for the content. The
 * list pointer may be nil by the time Qt asks for a size or a paint, so both entry points test it.
 */
#include "framework/ListBoxDelegate.h"

#include "framework/ListBox.h"
#include "framework/base/EventLoop.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace fw {

// Walks x rightwards, each part present pushing the next. A folder at indent 2 with a check box in
// column 0 gets its triangle at 32, check box at 48 and, without a picture, text at 66.
CellLayout ListBoxDelegate::layout(int row, int column) const {
    CellLayout l;
    int x = 2;
    if (column == 0 && list_->Hierarchical()) {
        x = list_->RowIndent(row) * IndentWidth;
        // Rows that are not folders still give up the triangle's width, so texts at one level line
        // up.
        if (list_->RowIsFolder(row)) l.triangleX = x;
        x += TriangleWidth;
    }
    if (list_->ColumnType(column) == ListBox::TypeCheckBox) {
        l.checkX = x;
        x += CheckWidth;
    }
    if (column == 0 && list_->RowPicture(row)) {
        l.pictureX = x;
        x += list_->RowPicture(row)->Width() + 4;
    }
    l.textX = x;
    return l;
}

QSize ListBoxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    if (!list_) return QSize(option.rect.width(), 18);
    return QSize(option.rect.width(), list_->rowHeight());
}

bool ListBoxDelegate::paintBackground(QImage& cell, int row, int column) const {
    const QPalette& pal = list_->widget()->palette();
    cell.fill(pal.color(QPalette::Base));
    Graphics g(cell);
    g.TextFont = list_->TextFont();
    g.TextSize = list_->TextSize();
    // True returns before the highlight. Otherwise a selected row's fill covers whatever the
    // handler drew.
    if (list_->fire([&] { return list_->Event_CellBackgroundPaint(g, row, column); })) return true;
    if (list_->Selected(row)) {
        const bool active = list_->WindowActive() && list_->Enabled();
        cell.fill(pal.color(active ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
    }
    return false;
}

void ListBoxDelegate::paintContent(QImage& cell, int row, int column, bool highlighted) const {
    const CellLayout l = layout(row, column);
    const int h = cell.height();
    QPainter p(&cell);
    const QPalette& pal = list_->widget()->palette();
    const QColor ink = highlighted ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    if (l.triangleX >= 0) {
        // A small filled triangle: right when collapsed, down when expanded.
        const int cx = l.triangleX + TriangleWidth / 2, cy = h / 2;
        QPolygon tri;
        if (list_->Expanded(row))
            tri << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 3);
        else
            tri << QPoint(cx - 2, cy - 4) << QPoint(cx - 2, cy + 4) << QPoint(cx + 3, cy);
        p.setPen(Qt::NoPen);
        p.setBrush(highlighted ? ink : QColor(100, 100, 100));
        p.drawPolygon(tri);
    }
    if (l.checkX >= 0) {
        QStyleOptionButton box;
        box.rect = QRect(l.checkX, (h - 14) / 2, 14, 14);
        box.state =
            QStyle::State_Enabled | (list_->CellCheck(row, column) ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, list_->widget());
    }
    if (l.pictureX >= 0) {
        const QImage pic = list_->RowPicture(row)->masked();
        p.drawImage(l.pictureX, (h - pic.height()) / 2, pic);
    }
    QFont f = list_->widget()->font();
    f.setBold(list_->Bold() || list_->CellBold(row, column));
    f.setItalic(list_->Italic() || list_->CellItalic(row, column));
    const QFontMetrics fm(f);
    // Centres the text's height: h 18, ascent 12 and descent 4 give 13, so the text spans 1 to 17.
    const int baseline = (h + fm.ascent() - fm.descent()) / 2;
    // Ended before the handler gets the same picture, as Qt allows one active painter per image.
    // The later begin resets pen and font, so both are set again.
    p.end();
    Graphics g(cell);
    g.TextFont = list_->TextFont();
    g.TextSize = list_->TextSize();
    g.Bold = f.bold();
    g.Italic = f.italic();
    // True skips only the text; triangle, check box and picture are already drawn.
    if (list_->fire([&] { return list_->Event_CellTextPaint(g, row, column, l.textX, baseline); })) return;
    p.begin(&cell);
    const QString text = list_->Cell(row, column);
    int align = list_->CellAlignment(row, column);
    if (align == ListBox::AlignDefault) align = list_->ColumnAlignment(column);
    int x = l.textX;
    const int room = cell.width() - l.textX - 2;
    if (align == ListBox::AlignCenter)
        x += (room - fm.horizontalAdvance(text)) / 2;
    else if (align == ListBox::AlignRight)
        x += room - fm.horizontalAdvance(text);
    p.setFont(f);
    p.setPen(ink);
    // Text wider than the room makes x fall left of textX; the max keeps its start visible and
    // clear of the check box.
    p.drawText(std::max(l.textX, x), baseline, text);
}

void ListBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const QRect r = option.rect;
    if (!list_ || r.width() <= 0 || r.height() <= 0) return;
    NoYieldScope noYield; // the paint handlers run inside Qt's painting
    // Each cell is drawn on a picture of its own, so a paint event sees exactly its cell.
    QImage cell(r.size(), QImage::Format_ARGB32_Premultiplied);
    const bool custom = paintBackground(cell, index.row(), index.column());
    // Over a background the handler painted, even a selected row keeps the normal text colour.
    paintContent(cell, index.row(), index.column(), !custom && list_->Selected(index.row()));
    painter->drawImage(r.topLeft(), cell);
}

} // namespace fw
