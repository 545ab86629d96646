/*
 * Relays one dataset's signals through signal-to-signal connections, keeping their handles so that
 * a switch can cut exactly those.
 */
#include "db/DataSource.h"

namespace db {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::~DataSource()
{
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
}

void DataSource::setDataSet(DataSet* dataSet)
{
    if (dataSet == m_dataSet)
        return;
    // Otherwise a former dataset that lives on would still reach this source's listeners.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        m_connections << connect(dataSet, &DataSet::stateChanged, this, &DataSource::stateChanged)
                      << connect(dataSet, &DataSet::rowsReset, this, &DataSource::rowsReset)
                      << connect(dataSet, &DataSet::rowInserted, this, &DataSource::rowInserted)
                      << connect(dataSet, &DataSet::rowRemoved, this, &DataSource::rowRemoved)
                      << connect(dataSet, &DataSet::rowChanged, this, &DataSource::rowChanged)
                      << connect(dataSet, &DataSet::currentRowChanged, this,
                                 &DataSource::currentRowChanged);
    }
    // Sent last, so a slot asking dataSet() or state() already sees the new dataset.
    emit dataSetChanged(dataSet);
    emit stateChanged(state());
    emit rowsReset();
}

DataSetState DataSource::state() const
{
    // The QPointer turns null when the dataset is destroyed, which then reads as Inactive.
    return m_dataSet ? m_dataSet->state() : DataSetState::Inactive;
}

} // namespace db
