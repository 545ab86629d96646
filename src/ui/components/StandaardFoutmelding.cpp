/*
 * Turns an exception into one error box, from its innermost message.
 */
#include "ui/components/StandaardFoutmelding.h"

#include "core/Errors.h"
#include "ui/components/MessageBoxes.h"

#include <QApplication>

namespace ui {

QString standaardFoutTekst(const std::exception& e)
{
    QString text = QString::fromStdString(core::innermostMessage(e));
    // The empty test must come first, as back() needs a character; "Fout" gains a full stop,
    // "Fout." stays.
    if (!text.isEmpty() && text.back().unicode() > 46)
        text += QLatin1Char('.');
    return text;
}

void ToonStandaardFoutmelding(const std::exception& e)
{
    showBox(BoxKind::Error, standaardFoutTekst(e), QApplication::applicationDisplayName());
}

} // namespace ui
