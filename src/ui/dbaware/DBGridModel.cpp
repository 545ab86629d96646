/*
 * Presents the grid's dataset to Qt's item views as a flat table, reading texts from the fields at
 * each request and storing no values. It does store the row count last announced to the views,
 * which can lag behind the dataset until reset or rowsChanged runs. Both change that count between
 * Qt's begin and end calls, as the views require. Columns and titles come straight from the grid.
 */
#include "ui/dbaware/DBGridModel.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "ui/dbaware/DBGrid.h"

#include <QBrush>
#include <QPalette>

namespace ui {

DBGridModel::DBGridModel(DBGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

DBGridModel::~DBGridModel() = default;

int DBGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DBGridModel::dataSetRows() const
{
    db::DataSet* ds = m_grid->dataSet();
    return ds && ds->active() ? ds->recordCount() : 0;
}

int DBGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_grid->columnCount();
}

QVariant DBGridModel::data(const QModelIndex& index, int role) const
{
    // Tests the live count, not m_rows: once the dataset shrinks from 5 rows to 3, a view may
    // still ask for row 4 until rowsChanged runs, and gets an empty value.
    if (!index.isValid() || index.row() >= dataSetRows())
        return {};
    db::Field* field = m_grid->columnField(index.column());
    if (!field)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return field->displayText(index.row());
    case Qt::AccessibleTextRole: {
        // A cell says its column with its value, so that one cell read
        // alone is understood.
        const QString value = field->displayText(index.row());
        return m_grid->columnAccessibleName(index.column()) + QStringLiteral(": ") +
               (value.isEmpty() ? QStringLiteral("leeg") : value);
    }
    case Qt::TextAlignmentRole:
        // Numbers stand against the right edge of their cells, text left.
        return QVariant::fromValue(
            (field->type() == db::FieldType::String ? Qt::AlignLeft : Qt::AlignRight) |
            Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_grid->columnCount())
        return {};
    const DBGridColumn& column = m_grid->columns()[std::size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        if (!column.title.isEmpty())
            return column.title;
        if (db::Field* field = m_grid->columnField(section))
            return field->displayLabel();
        // Reached when the dataset is closed or lacks the field, so an untitled column still has a
        // heading.
        return column.fieldName;
    case Qt::AccessibleTextRole:
        return m_grid->columnAccessibleName(section);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.titleAlignment);
    case Qt::FontRole:
        return column.titleFont;
    case Qt::ForegroundRole:
        return column.titleColor.isValid() ? QVariant(QBrush(column.titleColor)) : QVariant();
    case Qt::BackgroundRole:
        return m_grid->titleColor().isValid() ? QVariant(QBrush(m_grid->titleColor())) : QVariant();
    default:
        return {};
    }
}

void DBGridModel::reset()
{
    beginResetModel();
    m_rows = dataSetRows();
    endResetModel();
}

// Only counts are compared, so rows come and go at the end wherever the dataset really changed:
// from 5 rows to 3, rows 3 to 4 are removed. The dataChanged over the whole table then makes the
// views reread the rows that shifted.
void DBGridModel::rowsChanged()
{
    const int rows = dataSetRows();
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    if (m_rows > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

void DBGridModel::titlesChanged()
{
    // With no columns the last section would be -1, an invalid range.
    if (m_grid->columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_grid->columnCount() - 1);
}

} // namespace ui
