/*
 * Keeps a row of panels and paints them itself, text directly and drawn panels through one shared
 * handler. Setters change a panel, then schedule a repaint, refresh the accessible description, or
 * both, as the change requires. Painting and partial repaints take their geometry from outerRect,
 * which is worked out from the widths at each call, so no stored positions can go stale.
 */
#include "ui/components/AdvStatusBar.h"

#include "core/Errors.h"
#include "ui/components/Guard.h"

#include <QPaintEvent>
#include <QPainter>

#include <string>

namespace ui {

TAdvStatusBar::TAdvStatusBar(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Every pixel is painted here, so Qt need not paint the parent below it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TAdvStatusBar::~TAdvStatusBar() = default;

int TAdvStatusBar::addPanel(int width, PanelStyle style, const QString& text)
{
    // The previously last panel stops reaching to the right end once another follows it, so the
    // whole bar is repainted.
    m_panels.append(Panel{width, style, text, {}});
    describePanels();
    update();
    return int(m_panels.size()) - 1;
}

const TAdvStatusBar::Panel& TAdvStatusBar::panelAt(int panel) const
{
    // The index check for the public accessors; outerRect has none, so callers come through here
    // first or pass a loop index.
    if (panel < 0 || panel >= m_panels.size())
        throw core::RangeError("List index out of bounds (" + std::to_string(panel) + ")");
    return m_panels[panel];
}

TAdvStatusBar::Panel& TAdvStatusBar::panelAt(int panel)
{
    // Shares the const overload's check. The cast is valid because this overload runs on a
    // non-const bar, whose panels are modifiable.
    return const_cast<Panel&>(std::as_const(*this).panelAt(panel));
}

int TAdvStatusBar::panelWidth(int panel) const
{
    return panelAt(panel).width;
}

void TAdvStatusBar::setPanelWidth(int panel, int width)
{
    Panel& p = panelAt(panel);
    if (p.width == width)
        return;
    p.width = width;
    // Every later panel shifts with this width, so repainting one rectangle would not be enough.
    update();
}

QString TAdvStatusBar::panelText(int panel) const
{
    return panelAt(panel).text;
}

void TAdvStatusBar::setPanelText(int panel, const QString& text)
{
    Panel& p = panelAt(panel);
    if (p.text == text)
        return;
    p.text = text;
    if (p.style == PanelStyle::Text)
        update(outerRect(panel));
    describePanels();
}

void TAdvStatusBar::setSpokenText(int panel, const QString& text)
{
    Panel& p = panelAt(panel);
    // A drawing handler may call this at every paint; unchanged words stop here.
    if (p.spoken == text)
        return;
    p.spoken = text;
    describePanels();
}

void TAdvStatusBar::describePanels()
{
    QStringList parts;
    for (const Panel& p : m_panels) {
        // Blank texts are left out, so "Ready", " " and "50%" give "Ready, 50%".
        const QString part = (p.style == PanelStyle::Text ? p.text : p.spoken).trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    const QString description = parts.join(QStringLiteral(", "));
    // Set only on a real change, so assistive technology is not notified for nothing.
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

TAdvStatusBar::PanelStyle TAdvStatusBar::panelStyle(int panel) const
{
    return panelAt(panel).style;
}

void TAdvStatusBar::setPanelStyle(int panel, PanelStyle style)
{
    Panel& p = panelAt(panel);
    if (p.style == style)
        return;
    p.style = style;
    update(outerRect(panel));
    describePanels();
}

QRect TAdvStatusBar::outerRect(int panel) const
{
    // With widths 100 and 50 in a bar 300 wide and 21 high, panel 0 covers x 0 to 97 and panel 1,
    // being last, x 100 to 299; both cover y 2 to 20.
    int left = 0;
    for (int i = 0; i < panel; ++i)
        left += m_panels[i].width;
    const bool last = panel == m_panels.size() - 1;
    const int right = last ? width() : left + m_panels[panel].width - PanelGap;
    // QRect's corner points are inclusive, hence the -1 on both.
    return QRect(QPoint(left, TopBorder), QPoint(right - 1, height() - 1));
}

QRect TAdvStatusBar::panelRect(int panel) const
{
    // Called only for its RangeError on a bad index.
    panelAt(panel);
    return outerRect(panel).adjusted(Bevel, Bevel, -Bevel, -Bevel);
}

void TAdvStatusBar::setDrawPanelHandler(DrawPanelHandler handler)
{
    m_drawPanel = std::move(handler);
    update();
}

QSize TAdvStatusBar::sizeHint() const
{
    return QSize(200, DefaultHeight);
}

void TAdvStatusBar::paintEvent(QPaintEvent* event)
{
    const QColor face = palette().color(QPalette::Button);
    QPainter painter(this);
    // Fills the gaps and top border too, which nothing else paints.
    painter.fillRect(rect(), face);

    // A handler may turn a later panel into a drawn one; the loop reads each
    // panel's style when it gets there.
    for (int i = 0; i < m_panels.size(); ++i) {
        const QRect outer = outerRect(i);
        // A panel without width, or outside the area to repaint, is skipped, so its handler call
        // is skipped as well.
        if (outer.width() <= 0 || !event->rect().intersects(outer))
            continue;

        // Dark above and left, light below and right makes the panel look sunken.
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(outer.topLeft(), outer.topRight());
        painter.drawLine(outer.topLeft(), outer.bottomLeft());
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(outer.bottomLeft(), outer.bottomRight());
        painter.drawLine(outer.topRight(), outer.bottomRight());

        const QRect inner = panelRect(i);
        if (m_panels[i].style == PanelStyle::Text) {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.setFont(font());
            painter.drawText(inner.adjusted(2, 0, 0, 0),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             m_panels[i].text);
            continue;
        }
        if (!m_drawPanel)
            continue;

        // Saved and restored so that the clip and whatever the handler sets do not carry over to
        // the next panel.
        painter.save();
        painter.setClipRect(inner);
        painter.setFont(font());
        painter.setPen(Qt::black);
        painter.setBrush(QBrush(face, Qt::SolidPattern));
        painter.setBackground(QBrush(face, Qt::SolidPattern));
        painter.setBackgroundMode(Qt::OpaqueMode);
        m_canvas = &painter;
        runGuardedInPaint(this, [&] { m_drawPanel(*this, i, inner); });
        m_canvas = nullptr;
        painter.restore();
    }
}

} // namespace ui
