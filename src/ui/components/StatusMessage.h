// A short message on a status bar, in the place of the control that stands
// on the bar's last panel (the progress bar), so that the panels the window
// draws keep what they show. It covers that control only while it has a
// text: without one it is hidden and the bar looks as before.
//
// Routines that cannot show what the user asked for (no calculator, no help
// file) say so through showInStatusBar, which the window points at the
// status bar of the page it shows.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace ui {

class StatusMessage : public QLabel
{
    Q_OBJECT

public:
    // How long a passing message stands.
    static constexpr int TemporaryMs = 10000;

    // `place` is the child of the bar whose place the message takes, and
    // follows when it moves or changes size.
    StatusMessage(QWidget* bar, QWidget* place);

    // Shows `text` for as long as it holds; an empty text hides the message.
    void setMessage(const QString& text);
    void clearMessage() { setMessage(QString()); }
    // No message at all, a passing one included.
    void clearAll();
    // Shows `text` for TemporaryMs over what setMessage() gave, which then returns.
    void showTemporarily(const QString& text);
    // What the message says; empty while it is hidden.
    QString currentMessage() const { return m_temporary.isEmpty() ? m_text : m_temporary; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void followPlace();
    void setVisibleText();

    QPointer<QWidget> m_place;
    QString m_text;
    QString m_temporary;
    QTimer m_timer;
};

// `text` as it fits `width` pixels in `metrics`. A text that ends in a file's
// path ("Geen helpbestand gevonden: /pad/naar/Qor.chm") keeps what comes
// before the path and the file's name whole and shortens the folder in its
// middle (where the words and the name alone do not fit, the whole text is
// cut in its middle); any other text is cut at its end. The cut is marked
// with an ellipsis.
QString elidedStatusText(const QString& text, const QFontMetrics& metrics, int width);

// Where showInStatusBar sends its text. Returns the receiver installed before.
using MessageReceiver = std::function<void(const QString& text)>;
MessageReceiver setMessageReceiver(MessageReceiver receiver);
// Tells the user `text` in the status bar, when a window listens.
void showInStatusBar(const QString& text);

} // namespace ui
