// The grid's in-place cell editor. The grid creates it the first time a cell
// is edited and keeps it from then on, hidden between edits, so that code
// asking for "the grid's editor" sees none until the first edit and the same
// object afterwards (with the colour it was last given).
#pragma once

#include <QColor>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

class DBGrid;

class DBGridInplaceEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DBGridInplaceEdit(DBGrid* grid);
    ~DBGridInplaceEdit() override;

    DBGrid* grid() const { return m_grid; }

    QColor color() const;
    void setColor(const QColor& color);

    // The line edit's own handling of a key, for the grid once its handlers
    // have seen (and perhaps changed) the key. The paste keys paste through
    // pasteClipboard.
    void lineEditKeyPress(QKeyEvent* event);

    // Pastes the clipboard's text in place of the selection, as the grid's
    // paste handler leaves it; the paste keys and the context menu's Paste
    // come here. Text the handler leaves as it was is pasted as the line
    // edit itself does; text it empties is not pasted at all.
    void pasteClipboard();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Text dropped on the editor goes through the grid's paste handler too.
    void dropEvent(QDropEvent* event) override;

private:
    DBGrid* m_grid;
};

} // namespace ui
