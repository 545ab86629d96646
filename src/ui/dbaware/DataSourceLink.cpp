/*
 * Moves a control from one data source to another and routes the new source's signals to the
 * control's handlers.
 */
#include "ui/dbaware/DataSourceLink.h"

namespace ui {

void bindDataSource(QObject* control, QPointer<db::DataSource>& bound, EditWriterLink& editWriter,
                    db::DataSource* source, const DataSourceHandlers& handlers)
{
    if (bound)
        QObject::disconnect(bound, nullptr, control, nullptr);
    bound = source;
    if (!source)
        return;
    const std::function<void()> changed = handlers.changed;
    // The edit writer follows first, so `changed` already finds it registered with the new
    // dataset. It is captured by reference and must live as long as these connections; `changed`
    // is copied because `handlers` may be gone after the call.
    QObject::connect(source, &db::DataSource::dataSetChanged, control,
                     [source, &editWriter, changed] {
                         editWriter.follow(source->dataSet());
                         changed();
                     });
    QObject::connect(source, &db::DataSource::stateChanged, control, handlers.stateChanged);
    QObject::connect(source, &db::DataSource::rowsReset, control, changed);
    if (handlers.withInsertsAndRemovals) {
        QObject::connect(source, &db::DataSource::rowInserted, control, changed);
        QObject::connect(source, &db::DataSource::rowRemoved, control, changed);
    }
    QObject::connect(source, &db::DataSource::rowChanged, control, changed);
    QObject::connect(source, &db::DataSource::currentRowChanged, control, changed);
}

} // namespace ui
