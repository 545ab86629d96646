// The smallest size of the module's window at which nothing is cut off: the
// column titles of the grid, the toolbar's caption beside its buttons, the
// state of the lines in the status bar, the tabs, the overview's captions
// beside their amounts, and a few lines of the grid above the memo.
#pragma once

#include <QSize>

namespace ui {

class TFrm_Hoofd;

// Measured in the window's own fonts; the window sets it as its minimum.
QSize minimumWindowSize(const TFrm_Hoofd& window);

} // namespace ui
