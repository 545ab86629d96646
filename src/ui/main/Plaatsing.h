// The window's starting position, size and scale from the per-user values in
// the registry, its size adapted to the pixel density of the primary monitor,
// and its place kept on the monitor where it lies.
//
// A window's Left and Top are those of its frame (QWidget::pos()), its Width
// and Height those of the frame too (frameGeometry()); before the window has
// been shown it has no frame yet, and they are those of the widget itself.
// The registry is only read here, never written.
#pragma once

#include "ui/main/ScreenLayout.h"

#include <cstdint>
#include <string>

class QWidget;

namespace platform {
class Registry;
}

namespace ui {

// The key below the program's registry root that holds the window's values.
inline constexpr char VensterInfoSleutel[] = "NewWindowInfo";
inline constexpr std::int32_t SchaalBasis = 100;             // divisor of the multiplier
inline constexpr std::int32_t KleinsteVermenigvuldiger = 10; // smaller ones mean 100
inline constexpr std::int32_t StartBreedte = 800;
inline constexpr std::int32_t StartHoogte = 560;
inline constexpr std::int32_t OntwerpDPI = 96;  // the density the sizes are designed for
inline constexpr std::int32_t MonitorMarge = 2; // kept from a monitor's edge

// A window's place and size in whole screen pixels.
struct VensterMaten
{
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    friend bool operator==(const VensterMaten&, const VensterMaten&) = default;
};

// The whole placement, for the window's creation: Left and Top from the
// registry (a missing key or value gives 0), 800 x 560 pixels, then
// SchaalFormulier, SchaalNaarDPI and HoudOpMonitor. `Root` is the program's
// registry root under HKEY_CURRENT_USER and ends with "\", for example
// "\Software\Qor\T2017\". A failure to read Left or Top other than a missing
// key or value throws core::Exception with the registry routine's text, and
// the later steps do not run.
void HerstelVensterPositie(QWidget* Form, const std::string& Root);
void HerstelVensterPositie(QWidget* Form, const std::string& Root, platform::Registry& registry,
                           const ScreenLayout& screens);

// Scales the window and its contents (positions, sizes and fonts of its
// controls) by the stored "FormScaleMultiplier" in percent; a multiplier
// below 10, or one that cannot be read, means 100. The window's left and top
// edges stay where they are.
void SchaalFormulier(QWidget* Form, const std::string& Root);
void SchaalFormulier(QWidget* Form, const std::string& Root, platform::Registry& registry);

// Sets the window's own width and height for the primary monitor's pixel
// density (nothing changes at 96 dots per inch); its controls keep theirs.
void SchaalNaarDPI(QWidget* Form);
void SchaalNaarDPI(QWidget* Form, const ScreenLayout& screens);

// Moves, and when it is too tall shortens, the window so that it lies on the
// monitor nearest to its top-left corner. Throws core::RangeError when a sum
// or difference leaves the 32-bit range.
void HoudOpMonitor(QWidget* Form);
void HoudOpMonitor(QWidget* Form, const ScreenLayout& screens);

// The size for a pixel density: each side times dotsPerInch / 96 (the factor
// held in single precision), rounded to the nearest whole number with halves
// going to the even neighbour. Throws core::RangeError when a side leaves the
// 32-bit range.
void schaalMatenNaarDPI(VensterMaten& maten, std::int32_t dotsPerInch);

// The place and size that HoudOpMonitor gives a window of `maten`.
void houdMatenOpMonitor(VensterMaten& maten, const ScreenLayout& screens);

// a * b / c rounded to the nearest whole number, halves away from zero, as the
// window library scales; throws core::RangeError when the result leaves the
// 32-bit range or c is 0.
std::int32_t mulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// The window's maten as this unit reads them, and setting them.
VensterMaten vensterMaten(const QWidget& form);
void zetVensterMaten(QWidget& form, const VensterMaten& maten);

} // namespace ui
