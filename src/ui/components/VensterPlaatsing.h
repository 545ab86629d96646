// The geometry of placing the module's window: scaling its size to the
// primary monitor's pixel density and keeping it on the monitor where it
// lies. The functions work on plain numbers and a description of the
// screens, so any screen layout can be tried; huidigeSchermIndeling() takes
// the real one from Qt.
#pragma once

#include <QList>
#include <QRect>

#include <cstdint>

namespace ui {

// A window's edges and size in screen pixels. Not a QRect: QRect keeps the
// right and bottom edges itself and would wrap for a window near the end of
// the 32-bit range, where these routines must raise an error instead.
struct Venster
{
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    bool operator==(const Venster&) const = default;
};

struct SchermIndeling
{
    QList<QRect> monitors; // each monitor's whole area, in screen pixels
    int primary = 0;       // index of the primary monitor in `monitors`
    QRect werkgebied;      // the primary monitor's area without the task bar
};

inline constexpr std::int32_t StartBreedte = 800;
inline constexpr std::int32_t StartHoogte = 560;
inline constexpr int OntwerpDPI = 96;
inline constexpr std::int32_t MonitorMarge = 2;
inline constexpr int SchaalBasis = 100;
inline constexpr int KleinsteVermenigvuldiger = 10;

// The stored scale multiplier as it is used: below 10 it counts as 100.
int schaalVermenigvuldiger(int opgeslagen);

// At `dpi` other than 96: width and height times the factor dpi / 96, held
// in single precision, each rounded to the nearest whole number with halves
// going to the even neighbour. Left and top stay. Throws core::RangeError
// when a result leaves the 32-bit range.
Venster SchaalNaarDPI(const Venster& venster, double dpi);

// The index of the monitor nearest to a point (the one holding it, or else
// the one at the least distance; the first of equals). Throws
// core::AssertionFailed for a layout without monitors.
int dichtstbijzijndeMonitor(const SchermIndeling& scherm, std::int32_t x, std::int32_t y);

// Moves the window onto the monitor nearest to its top-left corner and into
// the available area, and makes it no taller than that area. Any sum or
// difference that leaves the 32-bit signed range throws core::RangeError
// ("Integer overflow") instead of wrapping.
Venster HoudOpMonitor(const Venster& venster, const SchermIndeling& scherm);

// The screens as Qt reports them, and the primary screen's density.
SchermIndeling huidigeSchermIndeling();
double primaireDPI();

} // namespace ui
