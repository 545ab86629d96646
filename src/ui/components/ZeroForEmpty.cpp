#include "ui/components/ZeroForEmpty.h"

#include <QLineEdit>

namespace ui {

ZeroForEmpty::ZeroForEmpty(QLineEdit* edit) : QObject(edit), m_edit(edit)
{
    connect(edit, &QLineEdit::textChanged, this, [this] { fill(); });
}

void ZeroForEmpty::follow(QLineEdit* edit)
{
    if (edit)
        new ZeroForEmpty(edit);
}

void ZeroForEmpty::fill()
{
    // Only while a page shows it: a hidden window's totals are emptied when
    // its tables close, and are filled again when the page is shown.
    if (m_edit->isReadOnly() && m_edit->text().isEmpty() && m_edit->isVisible())
        m_edit->setText(QStringLiteral("0"));
}

} // namespace ui
