// How a window shows what the data module says: the module's signals
// connected, directly and synchronously, to the window's controls. The data
// module knows no window; the window connects these where it binds its data
// and disconnects them when it has closed.
#pragma once

#include <QList>
#include <QMetaObject>

class QObject;
class QProgressBar;

namespace data {
class TDataModule1;
}

namespace ui {

class DBGrid;
class TAdvStatusBar;

// The controls that show the data module's signals; a control left out
// shows nothing.
struct DataModuleViews
{
    // newLineStarted: the cursor to the first column.
    DBGrid* lines = nullptr;
    // linesStateChanged: StatusTekst in panel 0.
    TAdvStatusBar* statusBar = nullptr;
    // totalsProgress.
    QProgressBar* progress = nullptr;
};

// Connects the data module's signals for as long as `context` lives (or
// until the connections returned are disconnected): the views above, and
// errorMessage to an error box. Each slot runs in the handler guard, so a
// failure in it takes the module's failure route instead of leaving a
// signal.
QList<QMetaObject::Connection> connectDataModule(data::TDataModule1& dataModule, QObject* context,
                                                 const DataModuleViews& views);

} // namespace ui
