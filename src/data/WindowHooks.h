// What the data module's handlers ask of the main window. The data layer may
// not reach upwards, so the window layer installs these routines when it is
// built; the handlers find the window's components through gr::Frm_Hoofd by
// their object names and hand them to the routine. While a routine is not
// installed, or there is no window, the handlers do nothing with the window.
#pragma once

#include "db/DataSet.h"

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace gr {

struct WindowHooks
{
    // Puts the grid's cursor on its first column (the category). Called by
    // Tbl_OntvNewRecord with the window's "DBGrid_OntvRente".
    std::function<void(QWidget* grid)> gridToFirstColumn;
    // StatusTekst: shows the state of `dataSet` in panel 0 of `statusBar`.
    // Called by DtSrc_OntvRenteStateChange with "StatusBar_Ontv" and Tbl_Ontv.
    std::function<void(QWidget* statusBar, db::DataSet& dataSet)> statusTekst;
    // PostActiveControl: posts what `control` edits when `postWanted`, and
    // sets `tableName` to the component name of its dataset. Used by
    // BewaarEnBereken.
    std::function<void(QWidget* control, bool postWanted, QString& tableName)> postActiveControl;
    // The application-wide handler for a failure that escaped a handler
    // run from a signal. Without it, the failure is shown in an error box.
    std::function<void(const std::exception& failure)> escapedFailure;
};

WindowHooks& windowHooks();

} // namespace gr
