// What a screen reader says of the window's controls: a Dutch name and a
// description for every control a person uses. The grid's cells say their
// column with their value (ui::DBGridModel), its cell editor its column
// (ui::DBGrid), the status bars what their panels show
// (ui::TAdvStatusBar::setSpokenText).
#pragma once

namespace ui {

class TFrm_Hoofd;

void setAccessibleTexts(TFrm_Hoofd& window);

} // namespace ui
