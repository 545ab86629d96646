#include "ui/dbaware/DBGridInplaceEdit.h"

#include "ui/dbaware/CharacterLimit.h"
#include "ui/dbaware/DBGrid.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPalette>

namespace ui {

DBGridInplaceEdit::DBGridInplaceEdit(DBGrid* grid) : QLineEdit(grid->viewport()), m_grid(grid)
{
    setFrame(false);
    setAutoFillBackground(true);
    setColor(Qt::white);
    // No half of a surrogate pair; the grid sets the length for each cell.
    setCharacterLimit(this, 0);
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

void DBGridInplaceEdit::lineEditKeyPress(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        event->accept();
        pasteClipboard();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBGridInplaceEdit::pasteClipboard()
{
    if (isReadOnly())
        return;
    const QString clip = QGuiApplication::clipboard()->text();
    QString text = clip;
    if (!m_grid->editorPaste(text))
        return;
    if (text == clip)
        paste();
    else if (!text.isEmpty())
        insert(text);
}

void DBGridInplaceEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The line edit's own menu, with its Paste taken away from the line
    // edit's paste, which would pass the grid's handler by.
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        const bool wasPaste = disconnect(action, &QAction::triggered, this, &QLineEdit::paste) ||
                              disconnect(action, nullptr, this, SLOT(paste()));
        if (wasPaste)
            connect(action, &QAction::triggered, this, &DBGridInplaceEdit::pasteClipboard);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void DBGridInplaceEdit::dropEvent(QDropEvent* event)
{
    const QString dropped = event->mimeData() ? event->mimeData()->text() : QString();
    if (dropped.isNull() || isReadOnly()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QString text = dropped;
    if (!m_grid->editorPaste(text) || text.isEmpty()) {
        event->ignore();
        return;
    }
    if (text == dropped) {
        QLineEdit::dropEvent(event);
        return;
    }
    // The same drop with the text the handler left.
    QMimeData kept;
    kept.setText(text);
    QDropEvent changed(event->position(), event->possibleActions(), &kept, event->buttons(),
                       event->modifiers(), event->type());
    changed.setDropAction(event->dropAction());
    changed.ignore();
    QLineEdit::dropEvent(&changed);
    event->setDropAction(changed.dropAction());
    event->setAccepted(changed.isAccepted());
}

} // namespace ui
