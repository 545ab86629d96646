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
struct EigenAfhandeling : QWidget
{
    static bool voer(QWidget* widget, QEvent* event)
    {
        return (widget->*(&EigenAfhandeling::event))(event);
    }
};

// The parents whose colour the sign's background takes over: a form class
// of its own, or a plain panel.
bool volgtOuderKleur(const QWidget& ouder)
{
    const QMetaObject* klasse = ouder.metaObject();
    const QMetaObject* basis = klasse->superClass();
    return basis == &QDialog::staticMetaObject || basis == &QMainWindow::staticMetaObject ||
           klasse == &QFrame::staticMetaObject;
}

} // namespace

TDBLineEdit::TDBLineEdit(QWidget* parent) : DBEdit(parent)
{
    volgOuder(parentWidget());
}

TDBLineEdit::~TDBLineEdit()
{
    laatOuderLos();
}

void TDBLineEdit::setLineAfstand(std::int32_t value)
{
    FLineAfstand = value;
    ouderOpnieuw();
}

void TDBLineEdit::setSign(const QString& value)
{
    FSign = value;
    ouderOpnieuw();
}

void TDBLineEdit::setSignSize(std::int32_t value)
{
    FSignSize = value;
    ouderOpnieuw();
}

void TDBLineEdit::setSignHeight(std::int32_t value)
{
    FSignHeight = value;
    ouderOpnieuw();
}

void TDBLineEdit::setLineColor(const QColor& value)
{
    FLineColor = value;
    ouderOpnieuw();
}

void TDBLineEdit::setLineDikte(std::int32_t value)
{
    FLineDikte = value;
    ouderOpnieuw();
}

void TDBLineEdit::Line()
{
    ouderOpnieuw();
}

QFont TDBLineEdit::tekenLettertype() const
{
    QFont font(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    // Points to pixels at the parent's density, as the window library turns
    // a font size into a character height.
    const int dpi = m_ouder ? m_ouder->logicalDpiY() : logicalDpiY();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(FSignSize * dpi / 72.0))));
    return font;
}

QRect TDBLineEdit::lijnRechthoek() const
{
    const QRect b = geometry();
    const int y = b.y() + b.height() + FLineAfstand;
    const int dikte = std::max(1, FLineDikte);
    // From 2 pixels right of the left edge to 6 beyond the right edge, the
    // end point itself not drawn.
    return QRect(b.x() + 2, y - dikte / 2, b.width() + 4, dikte);
}

QRect TDBLineEdit::tekenRechthoek() const
{
    const QRect b = geometry();
    const QFontMetrics fm(tekenLettertype());
    return QRect(b.x() + b.width() + 12, b.y() + b.height() - FSignHeight,
                 fm.horizontalAdvance(FSign), fm.height());
}

void TDBLineEdit::Line(QPainter& painter)
{
    if (!m_ouder)
        return;
    painter.save();
    const QRect b = geometry();
    const int links = b.x();
    const int rechts = b.x() + b.width();
    const int onder = b.y() + b.height();

    const int y = onder + FLineAfstand;
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (FLineDikte <= 1) {
        painter.setPen(QPen(FLineColor, 0, Qt::SolidLine));
        painter.drawLine(links + 2, y, rechts + 6 - 1, y);
    } else {
        painter.setPen(QPen(FLineColor, FLineDikte, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(links + 2, y, rechts + 6 - 1, y);
    }

    if (volgtOuderKleur(*m_ouder))
        FCanvasKleur = m_ouder->palette().color(m_ouder->backgroundRole());

    if (!FSign.isEmpty()) {
        const QFont font = tekenLettertype();
        const QFontMetrics fm(font);
        const QPoint hoek(rechts + 12, onder - FSignHeight);
        painter.fillRect(QRect(hoek, QSize(fm.horizontalAdvance(FSign), fm.height())),
                         FCanvasKleur);
        painter.setFont(font);
        painter.setPen(FLineColor);
        painter.drawText(QPoint(hoek.x(), hoek.y() + fm.ascent()), FSign);
    }
    painter.restore();
}

bool TDBLineEdit::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentAboutToChange:
        laatOuderLos();
        break;
    case QEvent::ParentChange:
        volgOuder(parentWidget());
        break;
    case QEvent::Show:
    case QEvent::Hide:
        ouderOpnieuw();
        break;
    default:
        break;
    }
    return DBEdit::event(event);
}

bool TDBLineEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_ouder || event->type() != QEvent::Paint || m_ouderVerft)
        return DBEdit::eventFilter(watched, event);

    // The parent paints first; what it paints would cover the line.
    m_ouderVerft = true;
    EigenAfhandeling::voer(m_ouder, event);
    m_ouderVerft = false;
    if (isVisibleTo(m_ouder)) {
        runGuardedInPaint(this, [this] {
            QPainter painter(m_ouder);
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
    ouderOpnieuw();
}

void TDBLineEdit::resizeEvent(QResizeEvent* event)
{
    DBEdit::resizeEvent(event);
    ouderOpnieuw();
}

void TDBLineEdit::volgOuder(QWidget* ouder)
{
    m_ouder = ouder;
    if (m_ouder) {
        m_ouder->installEventFilter(this);
        m_ouder->update();
    }
}

void TDBLineEdit::laatOuderLos()
{
    if (m_ouder) {
        m_ouder->removeEventFilter(this);
        m_ouder->update();
    }
    m_ouder = nullptr;
}

void TDBLineEdit::ouderOpnieuw()
{
    if (m_ouder)
        m_ouder->update();
}

} // namespace ui
