// The one place where the window layer connects itself to the layers below
// it, installed once when the module loads (entry::ensureLoaded) and by the
// tests that drive the window's parts without the export: the failure
// route. Every failure that reaches the user goes through ui::reportFailure
// to the application-wide handler, which hands it to the newest window
// (ui::Frm_Hoofd: the silent corrections of TOwnError::CheckForError first,
// the standard report otherwise) or, without a window, shows the standard
// report. The guards of the window's handlers, the module's one failure
// reporter (db::reportFailure: the data-aware controls, a detail table that
// cannot follow its master, the data module's escaped failures) and the
// export's last guard all take this route. What the data module shows in a
// window it says through its signals, which each window connects itself
// (ui::connectDataModule).
#pragma once

namespace ui {

void installWindowWiring();

} // namespace ui
