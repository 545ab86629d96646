// The link between a dataset and the controls (or detail datasets) that
// follow it. It passes on the dataset's signals, so a control connects once
// and keeps working when the source is pointed at another dataset.
#pragma once

#include "db/DataSet.h"

#include <QObject>
#include <QPointer>

namespace db {

class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    DataSet* dataSet() const { return m_dataSet; }
    // Emits dataSetChanged, then stateChanged and rowsReset for the new one.
    void setDataSet(DataSet* dataSet);
    // Inactive when there is no dataset.
    DataSetState state() const;

signals:
    void dataSetChanged(db::DataSet* dataSet);
    void stateChanged(db::DataSetState state);
    void rowsReset();
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentRowChanged(int current, int previous);

private:
    QPointer<DataSet> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace db
