/*
 * Keeps controls at a fixed distance from the right edge of a window: the constructor records
 * their left edges, the event filter takes the window's width at its first show, and later resizes
 * shift the controls by the change since then.
 */
#include "ui/components/RechtsVerankerd.h"

#include <QEvent>
#include <QWidget>

namespace ui {

RechtsVerankerd::RechtsVerankerd(QWidget* window, const QList<QWidget*>& controls)
    : QObject(window), m_window(window)
{
    for (QWidget* control : controls)
        m_ankers.append({control, control->x()});
    window->installEventFilter(this);
}

bool RechtsVerankerd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Show && m_beginBreedte < 0)
            m_beginBreedte = m_window->width();
        else if (event->type() == QEvent::Resize && m_beginBreedte >= 0)
            plaats();
    }
    return QObject::eventFilter(watched, event);
}

void RechtsVerankerd::plaats()
{
    // Measured from the first width, not the previous one, so rounds of resizing do not add up:
    // 800 to 850 puts a control recorded at 600 at 650.
    const int verschil = m_window->width() - m_beginBreedte;
    for (const Anker& anker : m_ankers) {
        if (!anker.control)
            continue;
        anker.control->move(anker.links + verschil, anker.control->y());
        // What a control draws on its parent outside itself (the sum line
        // and its sign) goes with it.
        if (QWidget* parent = anker.control->parentWidget())
            parent->update();
    }
}

} // namespace ui
