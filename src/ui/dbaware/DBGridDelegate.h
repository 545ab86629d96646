// Paints the grid's cells: the colours the grid's painting handler chose,
// the field's display text, and the lines between rows (and between
// columns when the grid draws them).
#pragma once

#include <QStyledItemDelegate>

namespace ui {

class DBGrid;

class DBGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DBGridDelegate(DBGrid* grid);
    ~DBGridDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    DBGrid* m_grid;
};

} // namespace ui
