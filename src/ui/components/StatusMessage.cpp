#include "ui/components/StatusMessage.h"

#include <QEvent>
#include <QFontMetrics>

#include <utility>

namespace ui {
namespace {

MessageReceiver& receiver()
{
    static MessageReceiver installed;
    return installed;
}

} // namespace

MessageReceiver setMessageReceiver(MessageReceiver replacement)
{
    return std::exchange(receiver(), std::move(replacement));
}

void showInStatusBar(const QString& text)
{
    if (receiver())
        receiver()(text);
}

StatusMessage::StatusMessage(QWidget* bar, QWidget* place) : QLabel(bar), m_place(place)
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
        m_temporary.clear();
        refresh();
    });
    if (place)
        place->installEventFilter(this);
    followPlace();
}

void StatusMessage::setMessage(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    refresh();
}

void StatusMessage::showTemporarily(const QString& text)
{
    m_temporary = text;
    m_timer.start(TemporaryMs);
    refresh();
}

void StatusMessage::refresh()
{
    const QString text = currentMessage();
    setToolTip(text);
    setVisibleText();
    if (text.isEmpty()) {
        hide();
        return;
    }
    followPlace();
    show();
    raise();
}

bool StatusMessage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_place && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        followPlace();
    return QLabel::eventFilter(watched, event);
}

void StatusMessage::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    setVisibleText();
}

void StatusMessage::followPlace()
{
    if (m_place)
        setGeometry(m_place->geometry());
}

void StatusMessage::setVisibleText()
{
    // A narrow window cuts the message with an ellipsis; the tooltip keeps
    // it whole.
    const int ruimte = std::max(0, contentsRect().width() - 2 * indent());
    setText(fontMetrics().elidedText(currentMessage(), Qt::ElideRight, ruimte));
}

} // namespace ui
