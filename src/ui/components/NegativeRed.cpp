/*
 * Colours an edit's text by its sign: recolour runs at construction and on each textChanged,
 * choosing red or the palette colour read before the first run.
 */
#include "ui/components/NegativeRed.h"

#include <QLineEdit>

namespace ui {

const QColor NegativeRed::Red(255, 0, 0);

NegativeRed::NegativeRed(QLineEdit* edit)
    : QObject(edit), m_edit(edit), m_own(edit->palette().color(QPalette::Text))
{
    connect(edit, &QLineEdit::textChanged, this, [this] { recolour(); });
    recolour();
}

void NegativeRed::follow(QLineEdit* edit)
{
    // The edit is the parent, so it deletes the follower; a null edit is ignored.
    if (edit)
        new NegativeRed(edit);
}

bool NegativeRed::isNegative(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() < 2 || t.front() != QLatin1Char('-'))
        return false;
    // One digit from 1 to 9 is enough: "-0,05" is negative through its 5, "-0,00" is not.
    for (qsizetype i = 1; i < t.size(); ++i)
        if (t.at(i) >= QLatin1Char('1') && t.at(i) <= QLatin1Char('9'))
            return true;
    return false; // "-0" is no amount below zero
}

void NegativeRed::recolour()
{
    const QColor wanted = isNegative(m_edit->text()) ? Red : m_own;
    if (m_edit->palette().color(QPalette::Text) == wanted)
        return;
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, wanted);
    m_edit->setPalette(palette);
}

} // namespace ui
