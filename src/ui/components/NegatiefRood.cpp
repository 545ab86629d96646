/*
 * Colours a line edit's text red while it holds a negative amount. Each object is a child of its
 * edit, which deletes it, and recolours at construction and on every textChanged.
 */
#include "ui/components/NegatiefRood.h"

#include <QLineEdit>

namespace ui {

const QColor NegatiefRood::Rood(255, 0, 0);

// Reads the edit's own text colour before the first kleur() can change it; `edit` must not be
// null, which volg checks.
NegatiefRood::NegatiefRood(QLineEdit* edit)
    : QObject(edit), m_edit(edit), m_eigen(edit->palette().color(QPalette::Text))
{
    connect(edit, &QLineEdit::textChanged, this, [this] { kleur(); });
    kleur();
}

void NegatiefRood::volg(QLineEdit* edit)
{
    if (edit)
        new NegatiefRood(edit);
}

bool NegatiefRood::isNegatief(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() < 2 || t.front() != QLatin1Char('-'))
        return false;
    // One non-zero digit is enough: "-0,05" counts, "-0,00" does not.
    for (qsizetype i = 1; i < t.size(); ++i)
        if (t.at(i) >= QLatin1Char('1') && t.at(i) <= QLatin1Char('9'))
            return true;
    return false; // "-0" is no amount below zero
}

void NegatiefRood::kleur()
{
    const QColor gewenst = isNegatief(m_edit->text()) ? Rood : m_eigen;
    if (m_edit->palette().color(QPalette::Text) == gewenst)
        return;
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, gewenst);
    m_edit->setPalette(palette);
}

} // namespace ui
