// Amounts below zero in red on the overview, as the grid shows them: an edit
// followed by this shows its text in red while it holds a negative amount,
// and in its own text colour otherwise.
#pragma once

#include <QColor>
#include <QObject>

class QLineEdit;

namespace ui {

class NegativeRed : public QObject
{
    Q_OBJECT

public:
    static const QColor Red; // (255, 0, 0), the grid's colour for a negative amount

    // Follows `edit` from now on; its text colour as it stands now is its own.
    static void follow(QLineEdit* edit);

    // True when `text` is a negative amount as the display format shows it.
    static bool isNegative(const QString& text);

private:
    NegativeRed(QLineEdit* edit);
    void recolour();

    QLineEdit* m_edit;
    QColor m_own;
};

} // namespace ui
