// What the building of the window's controls (TFrm_Hoofd_Opbouw.cpp) and its
// behaviour (TFrm_Hoofd.cpp) share: the colours as the window gives them.
#pragma once

#include <QColor>

#include <cstdint>

class QWidget;

namespace ui::opbouw {

// A stored colour number as a QColor (ui::colourFromValue).
QColor kleur(std::uint32_t waarde);
// The widget's background (window and base) in `colour`, filled.
void zetAchtergrond(QWidget* widget, const QColor& colour);
// The widget's text (window text and text) in `colour`.
void zetTekstkleur(QWidget* widget, const QColor& colour);

} // namespace ui::opbouw
