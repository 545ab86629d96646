/*
 * Draws a grid cell from scratch, without the style's selection or focus marks: paint asks the
 * grid for the cell's colours, fills the background, writes the model's display text over it and
 * lays the grid lines on top.
 */
#include "ui/dbaware/DBGridDelegate.h"

#include "ui/dbaware/DBGrid.h"

#include <QPainter>

namespace ui {
namespace {

const QColor kLineColor(160, 160, 160);

} // namespace

DBGridDelegate::DBGridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

DBGridDelegate::~DBGridDelegate() = default;

void DBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    const DBGridCellColors colors = m_grid->cellColors(index.row(), index.column());
    const QRect cell = option.rect;
    painter->save();
    painter->fillRect(cell, colors.background);

    const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    painter->setPen(colors.text);
    painter->setFont(option.font);
    // The bottom row of pixels is left out because the row line is drawn there, inside the cell;
    // two pixels keep the text off the sides.
    const QRect textRect = cell.adjusted(2, 0, -2, -1);
    painter->drawText(textRect, int(alignment) | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());

    painter->setPen(kLineColor);
    if (m_grid->options().testFlag(DBGrid::RowLines))
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    if (m_grid->options().testFlag(DBGrid::ColumnLines))
        painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->restore();
}

} // namespace ui
