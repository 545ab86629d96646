// The window's outer rectangle as the system reports it (GetWindowRect on
// Windows), against Qt's position of the window.
#pragma once

#include <QPoint>

class QWidget;

namespace ui {

// How far Qt's position of `window` (its pos()) lies right of and below the
// top-left corner of its outer rectangle. On Windows Qt 6 leaves the
// invisible resize border out of a window's frame (SM_CXSIZEFRAME +
// SM_CXPADDEDBORDER at the left, none at the top): a window moved to x has
// its outer rectangle at x minus that border. Null elsewhere, and before the
// window has its native window. At 96 dots per inch (the styles' frame is
// measured at that resolution).
QPoint outerFrameOffset(const QWidget& window);

} // namespace ui
