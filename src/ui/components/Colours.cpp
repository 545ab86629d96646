/*
 * Unpacks a colour number into a QColor, lowest byte first: 48896 (0xBF00) gives (0, 191, 0).
 */
#include "ui/components/Colours.h"

namespace ui {

QColor colourFromValue(std::uint32_t waarde)
{
    return QColor(int(waarde & 0xFF), int((waarde >> 8) & 0xFF), int((waarde >> 16) & 0xFF));
}

} // namespace ui
