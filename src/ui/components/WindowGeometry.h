// The geometry of placing the module's window: scaling its size to the
// primary monitor's pixel density and keeping it on the monitor where it
// lies. The functions work on plain numbers and a description of the
// screens, so any screen layout can be tried; currentScreenLayout() takes
// the real one from Qt.
#pragma once

#include "platform/Registry.h"

#include <QList>
#include <QRect>

#include <cstdint>
#include <string>

class QWidget;

namespace ui {

// A window's edges and size in screen pixels. Not a QRect: QRect keeps the
// right and bottom edges itself and would wrap for a window near the end of
// the 32-bit range, where these routines must raise an error instead.
struct WindowRect
{
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    bool operator==(const WindowRect&) const = default;
};

struct ScreenLayout
{
    QList<QRect> monitors; // each monitor's whole area, in screen pixels
    int primary = 0;       // index of the primary monitor in `monitors`
    QRect workArea;        // the primary monitor's area without the task bar
};

inline constexpr std::int32_t StartWidth = 800;
inline constexpr std::int32_t StartHeight = 560;
inline constexpr int DesignDpi = 96;
inline constexpr std::int32_t MonitorMargin = 2;
inline constexpr int ScaleBase = 100;
inline constexpr int SmallestMultiplier = 10;

// The stored scale multiplier as it is used: below 10 it counts as 100.
int scaleMultiplier(int stored);

// At `dpi` other than 96: width and height times the factor dpi / 96, held
// in single precision, each rounded to the nearest whole number with halves
// going to the even neighbour. Left and top stay. Throws core::RangeError
// when a result leaves the 32-bit range.
WindowRect SchaalNaarDPI(const WindowRect& windowRect, double dpi);

// The index of the monitor nearest to a point (the one holding it, or else
// the one at the least distance; the first of equals). Throws
// core::AssertionFailed for a layout without monitors.
int nearestMonitor(const ScreenLayout& screenLayout, std::int32_t x, std::int32_t y);

// Moves the window onto the monitor nearest to its top-left corner and into
// the available area, and makes it no taller than that area. Any sum or
// difference that leaves the 32-bit signed range throws core::RangeError
// ("Integer overflow") instead of wrapping.
WindowRect HoudOpMonitor(const WindowRect& windowRect, const ScreenLayout& screenLayout);

// Key of the placement values below the root.
inline constexpr char NewWindowKey[] = "NewWindowInfo";

// Where the window starts and how much its contents are to be scaled.
struct Placement
{
    WindowRect windowRect;
    int multiplier = ScaleBase; // percent
};

// The registry reads below go through the configuration layer's registry
// routines (RegCU_ReadIntegerDef, RegCU_ReadIntegerDefOrRaise) on the
// registry handed in: the system's, or a fake one in tests.

// The multiplier "FormScaleMultiplier" under root + "NewWindowInfo", default
// 100; a failed read counts as 100, and so does a value below 10.
int readScaleMultiplier(const std::string& root, platform::Registry& registry);

// The whole placement as numbers: Left and Top from the registry (default 0;
// a read failure other than a missing key or value throws, and nothing is
// computed), 800 x 560 scaled by the multiplier (rounded half away from
// zero), then SchaalNaarDPI and HoudOpMonitor. The window, made 800 x 560,
// then runs scaleFormBy(window, multiplier, 100) and takes the
// edges and size of `windowRect`.
Placement computeWindowPosition(const std::string& root, platform::Registry& registry,
                                const ScreenLayout& screenLayout, double dpi);

// value * m / d rounded half away from zero; throws core::RangeError when the
// result leaves the 32-bit range.
std::int32_t mulDiv(std::int32_t value, std::int32_t m, std::int32_t d);

// Scales a window and its contents by m / d: its size, the position and size
// of every control in it (and their fixed sizes), every font of the window
// and its controls (a size taken over from a parent follows that parent),
// and the margins and spacing of layouts.
// The window's own position stays. Controls that a layout places get their
// place from the layout again; their fixed sizes and fonts still scale.
void scaleFormBy(QWidget& form, int m, int d);

// The screens as Qt reports them, and the primary screen's density.
ScreenLayout currentScreenLayout();
double primaryDpi();

} // namespace ui
