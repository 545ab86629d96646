// A short message on a status bar, in the place of the control that stands
// on the bar's last panel (the progress bar), so that the panels the window
// draws keep what they show. It covers that control only while it has a
// text: without one it is hidden and the bar looks as before.
#pragma once

#include <QLabel>
#include <QPointer>

namespace ui {

class StatusMelding : public QLabel
{
    Q_OBJECT

public:
    // `plaats` is the child of the bar whose place the message takes, and
    // follows when it moves or changes size.
    StatusMelding(QWidget* bar, QWidget* plaats);

    // Shows `text`; an empty text hides the message.
    void toon(const QString& text);
    void wis() { toon(QString()); }
    // What the message says; empty while it is hidden.
    QString tekst() const { return m_tekst; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void volgPlaats();
    void zetZichtbareTekst();

    QPointer<QWidget> m_plaats;
    QString m_tekst;
};

} // namespace ui
