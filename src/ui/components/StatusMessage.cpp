#include "ui/components/StatusMessage.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>
#include <utility>

namespace ui {
namespace {

MessageReceiver& receiver()
{
    static MessageReceiver installed;
    return installed;
}

// Where the path at the end of `text` begins: after the first ": " that an
// absolute path of either platform follows (/..., C:\..., \\server\...);
// -1 when there is none.
qsizetype pathStart(const QString& text)
{
    for (qsizetype colon = text.indexOf(QLatin1String(": ")); colon >= 0;
         colon = text.indexOf(QLatin1String(": "), colon + 1)) {
        const QStringView path = QStringView(text).mid(colon + 2);
        const bool posix = path.startsWith(QLatin1Char('/'));
        const bool drive = path.size() > 2 && path[0].isLetter() && path[1] == QLatin1Char(':') &&
                           (path[2] == QLatin1Char('\\') || path[2] == QLatin1Char('/'));
        const bool share = path.startsWith(QLatin1String("\\\\"));
        if (posix || drive || share)
            return colon + 2;
    }
    return -1;
}

} // namespace

QString elidedStatusText(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const qsizetype start = pathStart(text);
    if (start >= 0) {
        const qsizetype separator =
            std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
        const QString before = text.left(start);
        const QString folder = text.mid(start, separator + 1 - start);
        const QString name = text.mid(separator + 1);
        const int room =
            width - metrics.horizontalAdvance(before) - metrics.horizontalAdvance(name);
        if (room >= metrics.horizontalAdvance(QChar(0x2026)))
            return before + metrics.elidedText(folder, Qt::ElideMiddle, room) + name;
        // Too narrow for the words and the name: the start of the words and
        // the end of the name.
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
}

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

void StatusMessage::clearAll()
{
    m_timer.stop();
    m_temporary.clear();
    m_text.clear();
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
    // What does not fit is shortened (a path in its folder, so that the
    // file's name stays whole); the tooltip keeps the message whole.
    const int available = std::max(0, contentsRect().width() - 2 * indent());
    setText(elidedStatusText(currentMessage(), fontMetrics(), available));
}

} // namespace ui
