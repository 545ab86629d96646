// The smallest size of the module's window at which nothing is cut off: the
// column titles of the grid, the toolbar's caption beside its buttons, the
// state of the lines in the status bar, the tabs, the overview's captions
// beside their amounts, and a few lines of the grid above the memo.
#pragma once

#include <QSize>

namespace ui {

class TFrm_Hoofd;

// Measured in the window's own fonts; the window sets it as its minimum.
// Measured again only when what it measures changed (the style, a font, the
// screen): the same answer is kept otherwise.
QSize minimumWindowSize(const TFrm_Hoofd& window);
// The next window is measured afresh (at unload).
void forgetMinimumWindowSize();

} // namespace ui
