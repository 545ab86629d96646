// Placing a window: its starting position, size and scale from the per-user
// values in the registry, its size for the primary monitor's pixel density,
// and its place kept on the monitor where it lies. The numbers come from
// ui/components/WindowGeometry; these routines read them from a window and
// put them back, and scale the window's contents.
//
// A window's Left and Top are those of its frame (QWidget::pos()), its Width
// and Height those of the frame too (frameGeometry()); before the window has
// been shown it has no frame yet, and they are those of the widget itself.
// The registry is only read here, never written.
#pragma once

#include "ui/components/WindowGeometry.h"

#include <cstdint>
#include <string>

class QWidget;

namespace platform {
class Registry;
}

namespace ui {

// The whole placement, for the window's creation: Left and Top from the
// registry (a missing key or value gives 0), 800 x 560 pixels scaled by the
// stored multiplier together with the window's contents, then the pixel
// density and the monitor. `Root` is the program's registry root under
// HKEY_CURRENT_USER and ends with "\", for example "\Software\Qor\T2017\".
// A failure to read Left or Top other than a missing key or value throws
// core::Exception with the registry routine's text, and the window is left
// as it was; an overflow of the monitor arithmetic throws core::RangeError.
// Throws core::AssertionFailed for a null window. Returns the multiplier the
// contents were scaled by (ScaleBase: not scaled).
int HerstelVensterPositie(QWidget* Form, const std::string& Root);
int HerstelVensterPositie(QWidget* Form, const std::string& Root, platform::Registry& registry,
                          const ScreenLayout& screenLayout, double dpi);

// Scales the window and its contents (scaleFormBy) by the stored
// "FormScaleMultiplier" in percent; a multiplier below 10, or one that cannot
// be read, means 100. The window's left and top edges stay where they are.
void SchaalFormulier(QWidget* Form, const std::string& Root);
void SchaalFormulier(QWidget* Form, const std::string& Root, platform::Registry& registry);

// Sets the window's own width and height for the primary monitor's pixel
// density (nothing changes at 96 dots per inch); its controls keep theirs.
void SchaalNaarDPI(QWidget* Form);
void SchaalNaarDPI(QWidget* Form, double dpi);

// Moves, and when it is too tall shortens, the window so that it lies on the
// monitor nearest to its top-left corner.
void HoudOpMonitor(QWidget* Form);
void HoudOpMonitor(QWidget* Form, const ScreenLayout& screenLayout);

// The window's place and size as these routines read them, and setting them.
WindowRect windowRectOf(const QWidget& form);
void setWindowRect(QWidget& form, const WindowRect& windowRect);

} // namespace ui
