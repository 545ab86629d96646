/*
 * Turns the data module's signals into changes of the controls in the given views. Each connection
 * is direct, so the module waits until the control has been updated before it goes on. The context
 * object bounds the life of the connections, while a QPointer in each view's lambda covers a
 * control that is destroyed earlier.
 */
#include "ui/main/DataModuleBinding.h"

#include "data/TDataModule1.h"
#include "ui/components/AdvStatusBar.h"
#include "ui/components/Guard.h"
#include "ui/components/MessageBoxes.h"
#include "ui/components/StatusRoutines.h"
#include "ui/dbaware/DBGrid.h"

#include <QPointer>
#include <QProgressBar>

namespace ui {

QList<QMetaObject::Connection> connectDataModule(data::TDataModule1& dataModule, QObject* context,
                                                 const DataModuleViews& views)
{
    using data::TDataModule1;
    // Holds one connection for each view that was given, plus the one for error messages, so
    // between one and four.
    QList<QMetaObject::Connection> connections;
    // Followed by QPointer: a window gives its controls back after it has
    // closed, and a control may go while the data module still talks.
    if (QPointer<DBGrid> grid = views.lines)
        connections << QObject::connect(
            &dataModule, &TDataModule1::newLineStarted, context,
            [grid] {
                ui::runGuarded([&] {
                    // The QPointer was copied into the lambda and turns null when the grid is
                    // destroyed, so a late signal does nothing.
                    if (grid)
                        grid->setSelectedIndex(0);
                });
            },
            Qt::DirectConnection);
    if (QPointer<TAdvStatusBar> bar = views.statusBar)
        connections << QObject::connect(
            &dataModule, &TDataModule1::linesStateChanged, context,
            [bar](db::DataSetState state) {
                ui::runGuarded([&] {
                    if (bar)
                        ui::StatusTekst(*bar, state);
                });
            },
            Qt::DirectConnection);
    if (QPointer<QProgressBar> bar = views.progress)
        connections << QObject::connect(
            &dataModule, &TDataModule1::totalsProgress, context,
            [bar](int value, int maximum) {
                ui::runGuarded([&] {
                    if (!bar)
                        return;
                    // A negative maximum means that the range stays as it is: (3, -1) only moves
                    // the bar to 3. The maximum goes first because QProgressBar ignores a value
                    // outside its range: with a range up to 5, (8, 10) would otherwise lose the 8.
                    if (maximum >= 0)
                        bar->setMaximum(maximum);
                    bar->setValue(value);
                });
            },
            Qt::DirectConnection);
    // Needs no view, so errors are shown even when all three views are left out.
    connections << QObject::connect(
        &dataModule, &TDataModule1::errorMessage, context,
        [](const QString& text) { ui::runGuarded([&] { ui::errorBox(text); }); },
        Qt::DirectConnection);
    return connections;
}

} // namespace ui
