// Hiding and restoring the host's window from the handle the host passed.
// Linux: the host's QWidget in the same process, found by its window id; it
// comes back where it stood when it was hidden.
// Windows: ShowWindow on the handle, which keeps the window's place itself.
#pragma once

#include <QtGlobal>

namespace ui {

void hideHostWindow(quintptr handle);
void restoreHostWindow(quintptr handle);

} // namespace ui
