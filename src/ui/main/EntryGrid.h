// The entry grid of the main window, DBGrid_OntvRente, with the memo under
// it, Memo_Gerestitueerde: the columns and their widths, what each key does,
// which characters each column takes, how the cells are coloured, and the
// memo's explanation of the cursor's column. The window creates the two
// widgets with createGrid and createMemo, places them, and keeps one
// EntryGrid that holds their handlers.
#pragma once

#include "ui/dbaware/DBGrid.h"

#include <QColor>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace ui {

class EntryGrid : public QObject
{
    Q_OBJECT

public:
    // Writes the text of a panel of StatusBar_Ontv.
    using PanelTextSetter = std::function<void(int panel, const QString& text)>;
    // Shows a message to the user in the status bar; an empty text hides it.
    using MessageSetter = std::function<void(const QString& text)>;

    static const QColor KleurHuidigeRegel; // (0, 114, 168)
    static const QColor KleurHuidigeCel;   // (0, 81, 119)
    static const QColor KleurAchtergrond;  // (0, 106, 157)

    // The grid, named DBGrid_OntvRente, with its options, columns and title
    // fonts; its data source is set by the window.
    static ui::DBGrid* createGrid(QWidget* parent);
    // The memo, named Memo_Gerestitueerde.
    static QPlainTextEdit* createMemo(QWidget* parent);

    // Attaches the handlers below to the grid and the memo.
    EntryGrid(ui::DBGrid* grid, QPlainTextEdit* memo, PanelTextSetter setPanelText,
              QObject* parent = nullptr);
    ~EntryGrid() override;

    ui::DBGrid* grid() const { return m_grid; }
    QPlainTextEdit* memo() const { return m_memo; }

    // Where the grid says why it refused a key or a value, and what to do
    // with an empty list. A refusal's reason stands until the next key the
    // grid takes.
    void setMessageSetter(MessageSetter setter);
    // What the grid has to say now; empty when nothing.
    QString message() const;

    // The grid received the focus: Tbl_Ontv to its last line.
    void DBGrid_OntvRenteEnter();
    // The grid lost the focus: repaint, then refresh Tbl_Ontv, which posts a
    // modified line and drops an untouched one.
    void DBGrid_OntvRenteExit();
    // Every key: a cell editor turns yellow. Enter: in the last column a new
    // line is appended (the line being edited is posted first), otherwise
    // the cursor goes to the next column.
    void DBGrid_OntvRenteKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Every character: the column's name into panel 1; the category column
    // takes "1", "2", "4" and Backspace; category and amount take what
    // FilterCijferToets lets through; a description starts with a capital.
    void DBGrid_OntvRenteKeyPress(QChar& key);
    // Text pasted or dropped into the cell editor: in the category column
    // each character goes through DBGrid_OntvRenteKeyPress as if typed, and
    // only those it keeps are pasted (a Backspace is no text to paste).
    // The other columns take pasted text as it is.
    void DBGrid_OntvRentePaste(QString& text);
    // The memo explains the cursor's column; negative amounts are red
    // outside the current row; the current row is blue while browsing and
    // silver (the focused cell grey) while a line is edited; other rows white.
    // The current row's text is white, and black on silver while edited.
    void DBGrid_OntvRenteDrawColumnCell(const ui::DBGridCell& cell, ui::DBGridCellColors& colors);
    // The memo got the focus: it goes back to the grid.
    void Memo_GerestitueerdeEnter();

    // Column widths from the grid's outer width, then fitted to the grid.
    static void KolomBreedtes(ui::DBGrid* grid);
    // The widths of the three columns for a grid `width` pixels wide, before
    // the fitting: 6 %, the rest, and 14 % of the width.
    static std::array<int, 3> columnWidths(int width);

    // The memo's lines for the cursor in `column`.
    static QStringList memoLines(int column);
    // The column names written into the status bar while typing.
    static QString columnName(int column);

    // Why a key typed in `column` is refused; empty when it is taken.
    static QString refusedKeyReason(int column, QChar key);
    // Why the amount field refused `text`.
    static QString refusedAmountReason(const QString& text);
    // Why a description takes no more characters.
    static QString fullDescriptionReason(int maxLength);
    static QString misplacedMinusReason();
    // The hint while the declarant has no lines.
    static QString emptyListHint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<ui::DBGrid> m_grid;
    QPointer<QPlainTextEdit> m_memo;
    PanelTextSetter m_setPanelText;

    void setReason(const QString& reason);
    void showMessage();
    bool isListEmpty() const;
    // Whether a minus typed now stands where the amount starts: at its
    // beginning, before no other sign.
    bool minusStartsAmount() const;
    // Whether `extra` more characters fit into the open cell editor.
    bool fitsInEditor(qsizetype extra) const;
    MessageSetter m_setMessage;
    QString m_reason;
    QString m_shownMessage;
};

} // namespace ui
