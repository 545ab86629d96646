#include "ui/components/GradientToolBar.h"

#include <QLinearGradient>
#include <QPainter>

namespace ui {

GradientToolBar::GradientToolBar(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The whole strip is painted here. Without this Qt would also repaint the
    // window below, whose paint handler sets the caption again.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

GradientToolBar::~GradientToolBar() = default;

void GradientToolBar::changed()
{
    update();
}

void GradientToolBar::setDrawingStyle(DrawingStyle style)
{
    if (m_style == style)
        return;
    m_style = style;
    changed();
}

void GradientToolBar::setGradientStartColor(const QColor& colour)
{
    if (m_start == colour)
        return;
    m_start = colour;
    changed();
}

void GradientToolBar::setGradientEndColor(const QColor& colour)
{
    if (m_end == colour)
        return;
    m_end = colour;
    changed();
}

void GradientToolBar::setColor(const QColor& colour)
{
    if (m_colour == colour)
        return;
    m_colour = colour;
    changed();
}

void GradientToolBar::setCaption(const Caption& caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    changed();
}

void GradientToolBar::clearCaption()
{
    setCaption(Caption{});
}

QSize GradientToolBar::sizeHint() const
{
    return QSize(200, 43);
}

void GradientToolBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect inside = rect().adjusted(Edge, Edge, -Edge, -Edge);

    if (m_style == DrawingStyle::Gradient && inside.height() > 0) {
        // Pixels are sampled at their centres: put the ends on the centres of
        // the first and last row inside the edge, so those rows show the
        // start and end colours themselves.
        QLinearGradient gradient(0, inside.top() + 0.5, 0, inside.bottom() + 0.5);
        gradient.setColorAt(0, m_start);
        gradient.setColorAt(1, m_end);
        painter.fillRect(rect(), m_end);
        painter.fillRect(inside, gradient);
    } else {
        painter.fillRect(rect(), m_colour);
    }

    // Etched edge: a sunken line outside, a raised one inside.
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const QRect outer = rect();
    const QRect innerEdge = rect().adjusted(1, 1, -1, -1);
    auto frame = [&painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    frame(outer, dark, light);
    frame(innerEdge, light, dark);

    if (!m_caption.text.isEmpty()) {
        painter.setFont(m_caption.font);
        painter.setPen(m_caption.colour);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.drawText(QRect(m_caption.topLeft, QSize(width() + 1000, height() + 1000)),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption.text);
    }
}

} // namespace ui
