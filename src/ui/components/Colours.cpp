/*
 * Unpacks red from the lowest byte: 0xBF00 gives green 191.
 */
#include "ui/components/Colours.h"

namespace ui {

QColor colourFromValue(std::uint32_t value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace ui
