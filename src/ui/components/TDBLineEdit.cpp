#include "ui/components/TDBLineEdit.h"

#include "ui/components/Guard.h"

#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QMainWindow>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Runs a widget's own handling of an event, past the event filters: the
// parent paints itself from inside the filter, so that the line can be
// drawn after it.
struct OwnHandling : QWidget
{
    static bool run(QWidget* widget, QEvent* event)
    {
        return (widget->*(&OwnHandling::event))(event);
    }
};

// The parents whose colour the sign's background takes over: a form class
// of its own, or a plain panel.
bool followsParentColour(const QWidget& newParent)
{
    const QMetaObject* metaClass = newParent.metaObject();
    const QMetaObject* base = metaClass->superClass();
    return base == &QDialog::staticMetaObject || base == &QMainWindow::staticMetaObject ||
           metaClass == &QFrame::staticMetaObject;
}

} // namespace

TDBLineEdit::TDBLineEdit(QWidget* parent) : DBEdit(parent)
{
    followParent(parentWidget());
}

TDBLineEdit::~TDBLineEdit()
{
    leaveParent();
}

void TDBLineEdit::setLineAfstand(std::int32_t value)
{
    FLineAfstand = value;
    parentChanged();
}

void TDBLineEdit::setSign(const QString& value)
{
    FSign = value;
    parentChanged();
}

void TDBLineEdit::setSignSize(std::int32_t value)
{
    FSignSize = value;
    parentChanged();
}

void TDBLineEdit::setSignHeight(std::int32_t value)
{
    FSignHeight = value;
    parentChanged();
}

void TDBLineEdit::setLineColor(const QColor& value)
{
    FLineColor = value;
    parentChanged();
}

void TDBLineEdit::setLineDikte(std::int32_t value)
{
    FLineDikte = value;
    parentChanged();
}

void TDBLineEdit::Line()
{
    parentChanged();
}

QFont TDBLineEdit::drawingFont() const
{
    QFont font(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    // Points to pixels at the parent's density, as the window library turns
    // a font size into a character height.
    const int dpi = m_parent ? m_parent->logicalDpiY() : logicalDpiY();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(FSignSize * dpi / 72.0))));
    return font;
}

QRect TDBLineEdit::drawingRect() const
{
    const QRect b = geometry();
    const QFontMetrics fm(drawingFont());
    return QRect(b.x() + b.width() + 12, b.y() + b.height() - FSignHeight,
                 fm.horizontalAdvance(FSign), fm.height());
}

void TDBLineEdit::Line(QPainter& painter)
{
    if (!m_parent)
        return;
    painter.save();
    const QRect b = geometry();
    const int left = b.x();
    const int right = b.x() + b.width();
    const int bottom = b.y() + b.height();

    const int y = bottom + FLineAfstand;
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (FLineDikte <= 1) {
        painter.setPen(QPen(FLineColor, 0, Qt::SolidLine));
        painter.drawLine(left + 2, y, right + 6 - 1, y);
    } else {
        painter.setPen(QPen(FLineColor, FLineDikte, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(left + 2, y, right + 6 - 1, y);
    }

    if (followsParentColour(*m_parent))
        FCanvasKleur = m_parent->palette().color(m_parent->backgroundRole());

    if (!FSign.isEmpty()) {
        const QFont font = drawingFont();
        const QFontMetrics fm(font);
        const QPoint corner(right + 12, bottom - FSignHeight);
        painter.fillRect(QRect(corner, QSize(fm.horizontalAdvance(FSign), fm.height())),
                         FCanvasKleur);
        painter.setFont(font);
        painter.setPen(FLineColor);
        painter.drawText(QPoint(corner.x(), corner.y() + fm.ascent()), FSign);
    }
    painter.restore();
}

bool TDBLineEdit::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentAboutToChange:
        leaveParent();
        break;
    case QEvent::ParentChange:
        followParent(parentWidget());
        break;
    case QEvent::Show:
    case QEvent::Hide:
        parentChanged();
        break;
    default:
        break;
    }
    return DBEdit::event(event);
}

bool TDBLineEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_parent || event->type() != QEvent::Paint || m_parentPaints)
        return DBEdit::eventFilter(watched, event);

    // The parent paints first; what it paints would cover the line.
    m_parentPaints = true;
    OwnHandling::run(m_parent, event);
    m_parentPaints = false;
    if (isVisibleTo(m_parent)) {
        runGuardedInPaint(this, [this] {
            QPainter painter(m_parent);
            Line(painter);
        });
    }
    return true;
}

void TDBLineEdit::moveEvent(QMoveEvent* event)
{
    DBEdit::moveEvent(event);
    // The parent repaints whole: the line and sign leave their old place
    // and are drawn at the new one.
    parentChanged();
}

void TDBLineEdit::resizeEvent(QResizeEvent* event)
{
    DBEdit::resizeEvent(event);
    parentChanged();
}

void TDBLineEdit::followParent(QWidget* newParent)
{
    m_parent = newParent;
    if (m_parent) {
        m_parent->installEventFilter(this);
        m_parent->update();
    }
}

void TDBLineEdit::leaveParent()
{
    if (m_parent) {
        m_parent->removeEventFilter(this);
        m_parent->update();
    }
    m_parent = nullptr;
}

void TDBLineEdit::parentChanged()
{
    if (m_parent)
        m_parent->update();
}

} // namespace ui
