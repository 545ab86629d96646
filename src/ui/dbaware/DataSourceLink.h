// How a data-aware control follows its data source: the one binding that
// the grid and the edit share.
#pragma once

#include "db/DataSource.h"
#include "ui/dbaware/EditWriterLink.h"

#include <QPointer>

#include <functional>

namespace ui {

struct DataSourceHandlers
{
    // A reset, a changed row, a moved cursor; also a new dataset, after the
    // edit writer has followed it.
    std::function<void()> changed;
    // The dataset's state changed.
    std::function<void(db::DataSetState)> stateChanged;
    // Whether an inserted or removed row also runs `changed`.
    bool withInsertsAndRemovals = false;
};

// Drops every connection of `control` to the source in `bound`, puts
// `source` (or none) there and connects the handlers to its signals. The
// caller then lets the edit writer follow the new dataset and shows it.
void bindDataSource(QObject* control, QPointer<db::DataSource>& bound, EditWriterLink& editWriter,
                    db::DataSource* source, const DataSourceHandlers& handlers);

} // namespace ui
