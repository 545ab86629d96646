#include "ui/dbaware/DBGridInplaceEdit.h"

#include "ui/dbaware/DBGrid.h"

#include <QKeyEvent>
#include <QPalette>

namespace ui {

DBGridInplaceEdit::DBGridInplaceEdit(DBGrid* grid) : QLineEdit(grid->viewport()), m_grid(grid)
{
    setFrame(false);
    setAutoFillBackground(true);
    setColor(Qt::white);
}

DBGridInplaceEdit::~DBGridInplaceEdit() = default;

QColor DBGridInplaceEdit::color() const
{
    return palette().color(QPalette::Base);
}

void DBGridInplaceEdit::setColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

bool DBGridInplaceEdit::event(QEvent* event)
{
    // Tab and Shift+Tab are the grid's (they walk its columns), not a move
    // of the focus to the window's next control.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void DBGridInplaceEdit::keyPressEvent(QKeyEvent* event)
{
    // The grid sees every key typed in its editor first, as its own key
    // handlers expect, and passes on to the line edit what it leaves.
    m_grid->editorKeyPress(this, event);
}

} // namespace ui
