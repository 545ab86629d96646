// Gives the focus back to the control that had it once a modal box is gone.
//
// Windows and most window managers hand the activation back to the window
// below a closed box by themselves; the offscreen platform and some window
// managers do not, and then no control has the focus (the window still knows
// which control was focused, but no key reaches it until the user clicks).
// Made before a box is shown and destroyed after it has gone, this activates
// the window again and focuses that control.
#pragma once

#include <QPointer>
#include <QWidget>

namespace ui {

class FocusReturn
{
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};

} // namespace ui
