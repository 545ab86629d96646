// A short message on a status bar, in the place of the control that stands
// on the bar's last panel (the progress bar), so that the panels the window
// draws keep what they show. It covers that control only while it has a
// text: without one it is hidden and the bar looks as before.
//
// Routines that cannot show what the user asked for (no calculator, no help
// file) say so through meldInStatusbalk, which the window points at the
// status bar of the page it shows.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace ui {

class StatusMelding : public QLabel
{
    Q_OBJECT

public:
    // How long a passing message stands.
    static constexpr int TijdelijkMs = 10000;

    // `plaats` is the child of the bar whose place the message takes, and
    // follows when it moves or changes size.
    StatusMelding(QWidget* bar, QWidget* plaats);

    // Shows `text` for as long as it holds; an empty text hides the message.
    void toon(const QString& text);
    void wis() { toon(QString()); }
    // Shows `text` for TijdelijkMs over what toon() gave, which then returns.
    void meldTijdelijk(const QString& text);
    // What the message says; empty while it is hidden.
    QString tekst() const { return m_tijdelijk.isEmpty() ? m_tekst : m_tijdelijk; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void werkBij();
    void volgPlaats();
    void zetZichtbareTekst();

    QPointer<QWidget> m_plaats;
    QString m_tekst;
    QString m_tijdelijk;
    QTimer m_timer;
};

// Where meldInStatusbalk sends its text. Returns the receiver installed before.
using MeldingOntvanger = std::function<void(const QString& text)>;
MeldingOntvanger setMeldingOntvanger(MeldingOntvanger ontvanger);
// Tells the user `text` in the status bar, when a window listens.
void meldInStatusbalk(const QString& text);

} // namespace ui
