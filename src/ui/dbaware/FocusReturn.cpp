#include "ui/dbaware/FocusReturn.h"

#include <QApplication>

namespace ui {

FocusReturn::FocusReturn()
    : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget())
{
    if (!m_window && m_focus)
        m_window = m_focus->window();
}

FocusReturn::~FocusReturn()
{
    QWidget* window = m_window;
    // A window that closed meanwhile (the box's answer ended it) gets nothing.
    if (!window || !window->isVisible())
        return;
    // Another modal window opened on top of it is left where it is.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return;
    // The control that had the focus, when it is still there; else the one
    // the window itself last focused.
    QWidget* focus = m_focus;
    if (!focus || focus->window() != window || !focus->isVisible() || !focus->isEnabled())
        focus = window->focusWidget();
    window->activateWindow();
    if (focus)
        focus->setFocus(Qt::ActiveWindowFocusReason);
    // The platform may never answer the request (or only later): Qt is told
    // at once which window the keys go to, which also gives the control its
    // focus.
    if (QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
}

} // namespace ui
