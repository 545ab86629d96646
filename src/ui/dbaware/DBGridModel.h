// The grid's view of its dataset for Qt's item views: one row per row of the
// dataset, one column per grid column, the fields' display texts. The grid
// tells it when to start over; it keeps nothing of its own.
#pragma once

#include <QAbstractTableModel>

namespace ui {

class DBGrid;

class DBGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DBGridModel(DBGrid* grid);
    ~DBGridModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Columns changed: start over (the header forgets its widths).
    void reset();
    // Rows or values changed: the header keeps its widths.
    void rowsChanged();
    void titlesChanged();

private:
    int dataSetRows() const;

    DBGrid* m_grid;
    int m_rows = 0;
};

} // namespace ui
