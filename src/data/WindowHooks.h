// What the data layer asks of the layers above it. The data layer may not
// reach upwards, so the window layer installs these routines once, when the
// module loads (ui::installWindowWiring); the handlers find the window's
// components through data::Frm_Hoofd by their object names and hand them to
// the routine. While a routine is not installed, or there is no window, the
// handlers do nothing with the window; a message without its routine is
// written with qCritical, never dropped without a word.
#pragma once

#include "db/DataSet.h"

#include <QString>

#include <functional>

class QObject;

namespace data {

struct WindowHooks
{
    // Puts the grid's cursor on its first column (the category). Called by
    // Tbl_OntvNewRecord with the window's "DBGrid_OntvRente".
    std::function<void(QObject* grid)> gridToFirstColumn;
    // StatusTekst: shows the state of `dataSet` in panel 0 of `statusBar`.
    // Called by DtSrc_OntvRenteStateChange with "StatusBar_Ontv" and Tbl_Ontv.
    std::function<void(QObject* statusBar, db::DataSet& dataSet)> statusText;
    // PostActiveControl: posts what `control` edits when `postWanted`, and
    // sets `tableName` to the component name of its dataset. Used by
    // BewaarEnBereken.
    std::function<void(QObject* control, bool postWanted, QString& tableName)> postActiveControl;
    // Moves the window's progress bar to `value`, and to the new `maximum`
    // unless that is negative. Used by the recomputation of the totals.
    std::function<void(int value, int maximum)> progress;
    // Shows the text in an error box: the data layer's own reports, a fixed
    // text followed by the failure's message.
    std::function<void(const QString& text)> errorMessage;
};

WindowHooks& windowHooks();

// errorMessage, or qCritical without it.
void showErrorMessage(const QString& text) noexcept;
// progress, when installed.
void showProgress(int value, int maximum = -1);

} // namespace data
