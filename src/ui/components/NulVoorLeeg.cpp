#include "ui/components/NulVoorLeeg.h"

#include <QLineEdit>

namespace ui {

NulVoorLeeg::NulVoorLeeg(QLineEdit* edit) : QObject(edit), m_edit(edit)
{
    connect(edit, &QLineEdit::textChanged, this, [this] { vul(); });
}

void NulVoorLeeg::volg(QLineEdit* edit)
{
    if (edit)
        new NulVoorLeeg(edit);
}

void NulVoorLeeg::vul()
{
    // Only while a page shows it: a hidden window's totals are emptied when
    // its tables close, and are filled again when the page is shown.
    if (m_edit->isReadOnly() && m_edit->text().isEmpty() && m_edit->isVisible())
        m_edit->setText(QStringLiteral("0"));
}

} // namespace ui
