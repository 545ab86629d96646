/*
 * Notes each control's left edge at construction and the window's width at its first show, then
 * moves the controls on later resizes.
 */
#include "ui/components/RightAnchored.h"

#include <QEvent>
#include <QWidget>

namespace ui {

RightAnchored::RightAnchored(QWidget* window, const QList<QWidget*>& controls)
    : QObject(window), m_window(window)
{
    for (QWidget* control : controls)
        m_anchors.append({control, control->x()});
    window->installEventFilter(this);
}

bool RightAnchored::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        // Resizes before the first show are skipped, as there is no start width yet; showing again
        // keeps the first one.
        if (event->type() == QEvent::Show && m_startWidth < 0)
            m_startWidth = m_window->width();
        else if (event->type() == QEvent::Resize && m_startWidth >= 0)
            place();
    }
    return QObject::eventFilter(watched, event);
}

void RightAnchored::place()
{
    // Counted from the start width, so repeated resizes don't add up: 400 to 450 wide moves a left
    // of 300 to 350.
    const int shift = m_window->width() - m_startWidth;
    for (const Anchor& anchor : m_anchors) {
        if (!anchor.control)
            continue;
        anchor.control->move(anchor.left + shift, anchor.control->y());
        // What a control draws on its parent outside itself (the sum line
        // and its sign) goes with it.
        if (QWidget* parent = anchor.control->parentWidget())
            parent->update();
    }
}

} // namespace ui
