#include "ui/components/StatusMelding.h"

#include <QEvent>
#include <QFontMetrics>

#include <utility>

namespace ui {
namespace {

MeldingOntvanger& ontvanger()
{
    static MeldingOntvanger installed;
    return installed;
}

} // namespace

MeldingOntvanger setMeldingOntvanger(MeldingOntvanger nieuw)
{
    return std::exchange(ontvanger(), std::move(nieuw));
}

void meldInStatusbalk(const QString& text)
{
    if (ontvanger())
        ontvanger()(text);
}

StatusMelding::StatusMelding(QWidget* bar, QWidget* plaats) : QLabel(bar), m_plaats(plaats)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAutoFillBackground(true);
    // Black on the button face, like the text of the drawn panels.
    QPalette p = palette();
    p.setColor(QPalette::Window, bar->palette().color(QPalette::Button));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    // One pixel smaller than the panels' text, so that a reason of some
    // forty characters fits the panel at the window's designed width.
    QFont font = bar->font();
    if (font.pixelSize() > 1)
        font.setPixelSize(font.pixelSize() - 1);
    else if (font.pointSizeF() > 1)
        font.setPointSizeF(font.pointSizeF() * 12 / 13);
    setFont(font);
    setIndent(2);
    hide();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_tijdelijk.clear();
        werkBij();
    });
    if (plaats)
        plaats->installEventFilter(this);
    volgPlaats();
}

void StatusMelding::toon(const QString& text)
{
    if (text == m_tekst)
        return;
    m_tekst = text;
    werkBij();
}

void StatusMelding::meldTijdelijk(const QString& text)
{
    m_tijdelijk = text;
    m_timer.start(TijdelijkMs);
    werkBij();
}

void StatusMelding::werkBij()
{
    const QString text = tekst();
    setToolTip(text);
    zetZichtbareTekst();
    if (text.isEmpty()) {
        hide();
        return;
    }
    volgPlaats();
    show();
    raise();
}

bool StatusMelding::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_plaats && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        volgPlaats();
    return QLabel::eventFilter(watched, event);
}

void StatusMelding::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    zetZichtbareTekst();
}

void StatusMelding::volgPlaats()
{
    if (m_plaats)
        setGeometry(m_plaats->geometry());
}

void StatusMelding::zetZichtbareTekst()
{
    // A narrow window cuts the message with an ellipsis; the tooltip keeps
    // it whole.
    const int ruimte = std::max(0, contentsRect().width() - 2 * indent());
    setText(fontMetrics().elidedText(tekst(), Qt::ElideRight, ruimte));
}

} // namespace ui
