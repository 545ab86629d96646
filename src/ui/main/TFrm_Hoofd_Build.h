// What the building of the window's controls (TFrm_Hoofd_Build.cpp) and its
// behaviour (TFrm_Hoofd.cpp) share: the colours as the window gives them.
#pragma once

#include <QColor>

#include <cstdint>

class QWidget;

namespace ui::build {

// A stored colour number as a QColor (ui::colourFromValue).
QColor colourOf(std::uint32_t value);
// The widget's background (window and base) in `colour`, filled.
void setBackground(QWidget* widget, const QColor& colour);
// The widget's text (window text and text) in `colour`.
void setTextColour(QWidget* widget, const QColor& colour);

} // namespace ui::build
