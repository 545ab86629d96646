#include "ui/main/WindowWiring.h"

#include "data/ModuleState.h"
#include "data/WindowHooks.h"
#include "db/DataSet.h"
#include "db/FailureReporter.h"
#include "ui/components/AdvStatusBar.h"
#include "ui/components/Guard.h"
#include "ui/components/MessageBoxes.h"
#include "ui/components/ScreenRoutines.h"
#include "ui/components/StatusRoutines.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QPointer>
#include <QProgressBar>
#include <QWidget>

namespace ui {
namespace {

// The window's progress bar, looked up by name once per window instead of at
// every step of the totals. Both are followed by a QPointer: the window, or
// its controls, may go while the totals are computed, and the next call's
// window brings a bar of its own.
QProgressBar* progressBarOfWindow()
{
    static QPointer<QObject> window;
    static QPointer<QProgressBar> bar;
    QObject* current = data::Frm_Hoofd.data();
    if (current != window.data() || !bar) {
        window = current;
        bar = current ? current->findChild<QProgressBar*>(QStringLiteral("ProgressBar_Ontvangen"))
                      : nullptr;
    }
    return bar.data();
}

void installWindowHooks()
{
    data::WindowHooks& hooks = data::windowHooks();
    hooks.gridToFirstColumn = [](QObject* grid) {
        if (auto* dbGrid = qobject_cast<ui::DBGrid*>(grid))
            dbGrid->setSelectedIndex(0);
    };
    hooks.statusText = [](QObject* statusBar, db::DataSet& dataSet) {
        if (auto* bar = qobject_cast<ui::TAdvStatusBar*>(statusBar))
            ui::StatusTekst(*bar, dataSet.state());
    };
    hooks.postActiveControl = [](QObject* control, bool postWanted, QString& tableName) {
        ui::PostActiveControl(qobject_cast<QWidget*>(control), postWanted, tableName);
    };
    hooks.progress = [](int value, int maximum) {
        QProgressBar* bar = progressBarOfWindow();
        if (!bar)
            return;
        if (maximum >= 0)
            bar->setMaximum(maximum);
        bar->setValue(value);
    };
    hooks.errorMessage = [](const QString& text) { ui::errorBox(text); };
}

} // namespace

void installWindowWiring()
{
    ui::setExceptionHandler(&TFrm_Hoofd::OwnException);
    db::setFailureReporter(&ui::reportFailure);
    installWindowHooks();
}

} // namespace ui
