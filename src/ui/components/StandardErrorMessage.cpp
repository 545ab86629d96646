/*
 * Turns an exception into a punctuated text and shows it in an error box.
 */
#include "ui/components/StandardErrorMessage.h"

#include "core/Errors.h"
#include "ui/components/MessageBoxes.h"

namespace ui {

QString standardErrorText(const std::exception& e)
{
    QString text = QString::fromStdString(core::innermostMessage(e));
    // "Failed" becomes "Failed."; "Failed!" stays, as '!' is code 33.
    if (!text.isEmpty() && text.back().unicode() > 46)
        text += QLatin1Char('.');
    return text;
}

void showStandardErrorMessage(const std::exception& e)
{
    showBox(BoxKind::Error, standardErrorText(e), moduleTitle());
}

} // namespace ui
