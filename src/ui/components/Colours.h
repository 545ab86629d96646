// The module's fixed colours, held as the colour numbers the host's
// configuration and the module's design use (blue in the high byte, then
// green, then red), and their conversion to QColor.
#pragma once

#include <QColor>

#include <cstdint>

namespace ui {

inline constexpr std::uint32_t KleurBelastingplichtige = 255; // (255, 0, 0)
inline constexpr std::uint32_t KleurPartner = 48896;          // (0, 191, 0)
inline constexpr std::uint32_t KleurAchtergrond = 10316288;   // (0, 106, 157)
inline constexpr std::uint32_t ColourYellow = 65535;          // (255, 255, 0)
inline constexpr std::uint32_t ColourWhite = 16777215;        // (255, 255, 255)
inline constexpr std::uint32_t ColourBlack = 0;               // (0, 0, 0)
inline constexpr std::uint32_t ColourRed = 255;               // marking colour of bad input

// A stored colour number as a QColor. Only the low three bytes count; the
// high byte (system colours) is not used by this module.
QColor colourFromValue(std::uint32_t value);

} // namespace ui
