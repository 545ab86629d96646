// The geometry of placing the module's window: scaling its size to the
// primary monitor's pixel density and keeping it on the monitor where it
// lies. The functions work on plain numbers and a description of the
// screens, so any screen layout can be tried; huidigeSchermIndeling() takes
// the real one from Qt.
#pragma once

#include <QList>
#include <QRect>

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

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

// The registry reads the placement needs, handed in by the window (the
// registry routines of the configuration layer), so that the placement can
// be tried without a registry.
struct PlaatsingsRegister
{
    // The value, or `standaard` when the key or the value is missing; any
    // other failure throws with the registry layer's error text.
    std::function<std::int32_t(const std::string& key, const std::string& naam,
                               std::int32_t standaard)>
        leesOfFout;
    // A result code (0 when read); `waarde` holds `standaard` on every other
    // code. Never throws.
    std::function<std::int32_t(const std::string& key, const std::string& naam,
                               std::int32_t standaard, std::int32_t& waarde,
                               std::string& foutTekst)>
        leesMetStandaard;
};

// Key of the placement values below the root.
inline constexpr char NieuwVensterSleutel[] = "NewWindowInfo";

// Where the window starts and how much its contents are to be scaled.
struct Plaatsing
{
    Venster venster;
    int vermenigvuldiger = SchaalBasis; // percent
};

// The multiplier "FormScaleMultiplier" under root + "NewWindowInfo", default
// 100; a failed read counts as 100, and so does a value below 10.
int leesSchaalVermenigvuldiger(const std::string& root, const PlaatsingsRegister& register_);

// The whole placement as numbers: Left and Top from the registry (default 0;
// a read failure other than a missing key or value throws, and nothing is
// computed), 800 x 560 scaled by the multiplier (rounded half away from
// zero), then SchaalNaarDPI and HoudOpMonitor. The window, made 800 x 560,
// then runs schaalFormulierMet(window, vermenigvuldiger, 100) and takes the
// edges and size of `venster`.
Plaatsing berekenVensterPositie(const std::string& root, const PlaatsingsRegister& register_,
                                const SchermIndeling& scherm, double dpi);

// value * m / d rounded half away from zero; throws core::RangeError when the
// result leaves the 32-bit range.
std::int32_t mulDiv(std::int32_t value, std::int32_t m, std::int32_t d);

// Scales a window and its contents by m / d: its size, the position and size
// of every control in it (and their fixed sizes), every font of the window
// and its controls (a size taken over from a parent follows that parent),
// and the margins and spacing of layouts.
// The window's own position stays. Controls that a layout places get their
// place from the layout again; their fixed sizes and fonts still scale.
void schaalFormulierMet(QWidget& form, int m, int d);

// The screens as Qt reports them, and the primary screen's density.
SchermIndeling huidigeSchermIndeling();
double primaireDPI();

} // namespace ui
