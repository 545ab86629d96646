/*
 * Holds the behaviour of the entry grid by hanging handlers on the grid's callbacks and an event
 * filter on the grid and its memo. A typed key passes the key-down handler, which clears an old
 * refusal, and the key-press handler, which may change or drop the character and records why. That
 * reason, or else the hint for an empty list, goes through showMessage to the status bar. The
 * column number (0 category, 1 description, 2 amount) decides what is accepted, explained and
 * named. Drawing a cell also brings the memo's text up to date.
 */
#include "ui/main/EntryGrid.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "ui/components/Fonts.h"
#include "ui/components/GeneralRoutines.h"
#include "ui/components/Guard.h"
#include "ui/components/MessageBoxes.h"
#include "ui/components/ScreenRoutines.h"
#include "ui/dbaware/CharacterLimit.h"
#include "ui/dbaware/DBGridInplaceEdit.h"

#include <QEvent>
#include <QFont>
#include <QLocale>
#include <QPalette>
#include <QPlainTextEdit>

namespace ui {
namespace {

// Serves both as the column's field and as the key by which the draw handler looks up a row's
// amount, so the two cannot drift apart.
const QString AmountField = QStringLiteral("BEDRAG");

QFont msSansSerif(int pixelHeight, bool bold)
{
    return ui::designedFont(QStringLiteral("MS Sans Serif"), pixelHeight, bold);
}

// An exact quotient made whole by moving away from zero. The widths are
// computed in integers so that, say, 14 * 50 / 100 is exactly 7, which a
// floating-point product could land just above.
int divideAwayFromZero(long long numerator, long long denominator)
{
    long long quotient = numerator / denominator;
    // C++ division drops the fraction, so a remainder asks for one more step away from zero: 6018
    // / 100 gives 60 and becomes 61, and -7 / 2 gives -3 and becomes -4.
    if (numerator % denominator != 0)
        quotient += (numerator < 0) != (denominator < 0) ? -1 : 1;
    return int(quotient);
}

// A grid without a data set counts as not editing.
bool isEditing(const db::DataSet* ds)
{
    return ds && ds->editing();
}

} // namespace

// The colours of the current row and of its focused cell while browsing; the draw handler replaces
// both by greys during an edit.
const QColor EntryGrid::KleurHuidigeRegel(0, 114, 168);
const QColor EntryGrid::KleurHuidigeCel(0, 81, 119);
const QColor EntryGrid::KleurAchtergrond(0, 106, 157);

ui::DBGrid* EntryGrid::createGrid(QWidget* parent)
{
    auto* grid = new ui::DBGrid(parent);
    grid->setObjectName(QStringLiteral("DBGrid_OntvRente"));
    // Lines between rows only; no indicator column.
    grid->setOptions(ui::DBGrid::Editing | ui::DBGrid::Titles | ui::DBGrid::ColumnResize |
                     ui::DBGrid::RowLines | ui::DBGrid::Tabs | ui::DBGrid::ConfirmDelete |
                     ui::DBGrid::CancelOnExit);
    grid->setFont(msSansSerif(13, true));
    grid->setTitleColor(KleurAchtergrond);
    ui::DBGridColumn categoryColumn{QStringLiteral("CAT"), QStringLiteral("CAT"),
                                    Qt::AlignLeft | Qt::AlignVCenter, msSansSerif(12, true),
                                    QColor(Qt::white)};
    ui::DBGridColumn descriptionColumn{
        QStringLiteral("OMSCHRIJVING"), QStringLiteral("OMSCHRIJVING"),
        Qt::AlignLeft | Qt::AlignVCenter, msSansSerif(11, true), QColor(Qt::white)};
    ui::DBGridColumn amountColumn{AmountField, AmountField, Qt::AlignRight | Qt::AlignVCenter,
                                  msSansSerif(11, true), QColor(Qt::white)};
    // This order fixes the column numbers that the handlers, memoLines, columnName and
    // setAccessibleTexts rely on; moving a column means changing all of them.
    grid->setColumns({categoryColumn, descriptionColumn, amountColumn});
    // Starting widths only: once an EntryGrid watches the grid, each resize computes them anew in
    // KolomBreedtes.
    grid->setColumnWidth(1, 522);
    grid->setColumnWidth(2, 64);
    grid->confirmDelete = [] { return ui::confirmBox(QStringLiteral("Regel verwijderen?")); };
    return grid;
}

QPlainTextEdit* EntryGrid::createMemo(QWidget* parent)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QStringLiteral("Memo_Gerestitueerde"));
    memo->setReadOnly(true);
    // A click can still focus the memo; eventFilter sees that and hands the focus back to the
    // grid.
    memo->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    memo->setFont(msSansSerif(13, true));
    QPalette p = memo->palette();
    p.setColor(QPalette::Base, KleurAchtergrond);
    p.setColor(QPalette::Text, Qt::white);
    memo->setPalette(p);
    return memo;
}

// The grid must exist, the memo may be null. The callbacks capture this object, which is why the
// destructor has to take them off again.
EntryGrid::EntryGrid(ui::DBGrid* grid, QPlainTextEdit* memo, PanelTextSetter setPanelText,
                     QObject* parent)
    : QObject(parent), m_grid(grid), m_memo(memo), m_setPanelText(std::move(setPanelText))
{
    grid->onEnter = [this] { DBGrid_OntvRenteEnter(); };
    grid->onExit = [this] { DBGrid_OntvRenteExit(); };
    grid->onKeyDown = [this](int key, Qt::KeyboardModifiers modifiers) {
        DBGrid_OntvRenteKeyDown(key, modifiers);
    };
    grid->onKeyPress = [this](QChar& key) { DBGrid_OntvRenteKeyPress(key); };
    grid->onPaste = [this](QString& text) { DBGrid_OntvRentePaste(text); };
    grid->onDrawColumnCell = [this](const ui::DBGridCell& cell, ui::DBGridCellColors& colors) {
        DBGrid_OntvRenteDrawColumnCell(cell, colors);
    };
    // Only the amount column has an explanation for a refused value; in the other columns a
    // refusal clears the reason that stood there.
    grid->onRefused = [this](const QString& text) {
        setReason(m_grid->selectedIndex() == 2 ? refusedAmountReason(text) : QString());
    };
    // New data can fill or empty the list, so the hint for an empty list is weighed again.
    grid->onDataChange = [this] { showMessage(); };
    if (memo)
        memo->installEventFilter(this);
    // The widths follow the grid itself: on the overview the entry page is
    // not laid out, and the grid takes the window's width only when its
    // page shows again.
    grid->installEventFilter(this);
}

// The grid may outlive this object, and its callbacks would then call into a destroyed handler. If
// the grid went first, the QPointer is null and nothing is left to undo.
EntryGrid::~EntryGrid()
{
    if (m_grid) {
        m_grid->onEnter = nullptr;
        m_grid->onExit = nullptr;
        m_grid->onKeyDown = nullptr;
        m_grid->onKeyPress = nullptr;
        m_grid->onPaste = nullptr;
        m_grid->onDrawColumnCell = nullptr;
        m_grid->onRefused = nullptr;
        m_grid->onDataChange = nullptr;
    }
}

bool EntryGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_memo && event->type() == QEvent::FocusIn)
        Memo_GerestitueerdeEnter();
    // The widget already has its new size when a Resize event arrives, so KolomBreedtes can read
    // width(). The guard keeps a failure from leaving Qt's event handling.
    if (watched == m_grid && event->type() == QEvent::Resize)
        ui::runGuarded([this] { KolomBreedtes(m_grid); });
    // The base class lets the event through, so the grid and the memo still handle it themselves.
    return QObject::eventFilter(watched, event);
}

void EntryGrid::DBGrid_OntvRenteEnter()
{
    db::DataSet* lines = m_grid->dataSet();
    if (lines && lines->active())
        lines->last();
}

void EntryGrid::DBGrid_OntvRenteExit()
{
    // repaint draws at once instead of queueing, so the cells show the lost focus before the
    // refresh starts.
    m_grid->viewport()->repaint();
    db::DataSet* lines = m_grid->dataSet();
    if (lines && lines->active())
        lines->refresh();
}

void EntryGrid::setMessageSetter(MessageSetter setter)
{
    m_setMessage = std::move(setter);
    // Forgetting what was shown lets the new setter receive a standing message at once. With
    // nothing to say, the empty text equals the cleared one and the setter is not called.
    m_shownMessage.clear();
    showMessage();
}

QString EntryGrid::message() const
{
    // A refusal goes before the hint: it answers what the user just did.
    if (!m_reason.isEmpty())
        return m_reason;
    return isListEmpty() ? emptyListHint() : QString();
}

bool EntryGrid::isListEmpty() const
{
    const db::DataSet* ds = m_grid ? m_grid->dataSet() : nullptr;
    // The Browse test makes the hint disappear as soon as a first line is being entered, although
    // the record count may still be 0.
    return ds && ds->active() && ds->state() == db::DataSetState::Browse && ds->recordCount() == 0;
}

// An empty reason withdraws the refusal, after which the hint for an empty list can come back.
void EntryGrid::setReason(const QString& reason)
{
    m_reason = reason;
    showMessage();
}

void EntryGrid::showMessage()
{
    const QString text = message();
    // Told only when it changes: every row the grid follows comes here.
    if (!m_setMessage || text == m_shownMessage)
        return;
    // Stored before the call, so that a setter which leads back here finds the text unchanged and
    // stops.
    m_shownMessage = text;
    m_setMessage(text);
}

bool EntryGrid::fitsInEditor(qsizetype extra) const
{
    const ui::DBGridInplaceEdit* editor = m_grid->inplaceEditor();
    // Without an open editor there is no text yet that could be full.
    if (!editor || !m_grid->editorMode())
        return true;
    const int limit = ui::characterLimit(editor);
    // Selected text is about to be replaced, so it does not count. With a limit of 50, 50
    // characters and 3 of them selected, 3 more fit (50 - 3 + 3 = 50) and 4 do not. A limit of 0
    // or less means no limit.
    return limit <= 0 || ui::characterCount(editor->text()) -
                                 ui::characterCount(editor->selectedText()) + extra <=
                             limit;
}

void EntryGrid::DBGrid_OntvRenteKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers); // Shift, Ctrl and Alt do not matter here
    // A refusal's reason goes with the next key; Shift, Ctrl and Alt alone
    // are only on their way to one.
    if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt &&
        key != Qt::Key_Meta && key != Qt::Key_AltGr && !m_reason.isEmpty())
        setReason(QString());
    if (ui::DBGridInplaceEdit* editor = m_grid->inplaceEditor())
        editor->setColor(QColor(255, 255, 0));
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // With three columns, index 2 is the last (2 + 1 == 3), so Enter there starts a new line; from
    // 0 or 1 it moves one column on.
    if (m_grid->selectedIndex() + 1 == m_grid->columnCount()) {
        db::DataSet* lines = m_grid->dataSet();
        if (lines && lines->active()) {
            // The cell's text belongs to the line that the append posts.
            m_grid->updateData();
            lines->append();
        }
    } else {
        m_grid->setSelectedIndex(m_grid->selectedIndex() + 1);
    }
}

// The key is passed in and out: the caller goes on with what is left in it, and QChar(0) means
// that the character is dropped.
void EntryGrid::DBGrid_OntvRenteKeyPress(QChar& key)
{
    const int column = m_grid->selectedIndex();
    if (m_setPanelText)
        m_setPanelText(1, columnName(column));
    // Asked before the filters below change the key, as the reason has to name what was typed. A 3
    // in the category column becomes QChar(0), yet the message still speaks of category 3.
    const QString reason = refusedKeyReason(column, key);
    if (column == 0 && !(key == QChar(8) || key == QLatin1Char('1') || key == QLatin1Char('2') ||
                         key == QLatin1Char('4')))
        key = QChar(0);
    // Amounts are whole euros: a comma or full stop is taken into the cell,
    // so that the amount field refuses "12,50" instead of it becoming 1250.
    const bool separator = key == QLatin1Char(',') || key == QLatin1Char('.');
    // A separator skips the filter and gets no reason here; the explanation follows from onRefused
    // when the whole amount is refused.
    if (column == 0 || (column == 2 && !separator))
        ui::FilterCijferToets(key);
    // Negative amounts count (they are summed and shown red), but a minus
    // sign stands only where the number starts.
    if (column == 2 && key == QLatin1Char('-') && !minusStartsAmount()) {
        key = QChar(0);
        setReason(misplacedMinusReason());
        return;
    }
    if (column == 1) {
        ui::HoofdletterAanBegin(m_grid->inplaceEditor(), key);
        ui::capitalIJAtStart(m_grid->inplaceEditor(), key);
        // Only tells the reason; the key itself is not dropped here. Backspace makes room, so it
        // is left out of the test.
        if (key != QChar(8) && !fitsInEditor(1)) {
            setReason(fullDescriptionReason(ui::characterLimit(m_grid->inplaceEditor())));
            return;
        }
    }
    if (!reason.isEmpty())
        setReason(reason);
}

void EntryGrid::DBGrid_OntvRentePaste(QString& text)
{
    // A description cut at the field's size says so.
    if (m_grid->selectedIndex() == 1) {
        // Sets the message only; the pasted text goes on unchanged.
        if (!fitsInEditor(ui::characterCount(text)))
            setReason(fullDescriptionReason(ui::characterLimit(m_grid->inplaceEditor())));
        return;
    }
    // A paste never passes the key handler, yet the category column must
    // hold only a code that counts in a total.
    if (m_grid->selectedIndex() != 0)
        return;
    QString kept;
    for (QChar c : text) {
        // A copy, because the key handler changes its argument. Pasting "1a2" keeps "12", and the
        // reason for the "a" stays on show since accepted characters do not clear it.
        QChar key = c;
        DBGrid_OntvRenteKeyPress(key);
        if (!key.isNull() && key != QChar(8))
            kept += key;
    }
    text = kept;
}

void EntryGrid::DBGrid_OntvRenteDrawColumnCell(const ui::DBGridCell& cell,
                                               ui::DBGridCellColors& colors)
{
    // Moving the cursor makes the grid draw cells, so the memo follows the column from here
    // without a signal of its own.
    if (m_memo) {
        const QString text = memoLines(m_grid->selectedIndex()).join(QLatin1Char('\n'));
        // Writing the same text again would only repaint the memo.
        if (m_memo->toPlainText() != text)
            m_memo->setPlainText(text);
    }

    // The lookup is by field name and works from any cell of the row; the test on the cell's own
    // field below limits the red to the amount.
    const QVariant amount = cell.value ? cell.value(AmountField) : QVariant();
    if (!amount.isNull() && amount.toLongLong() < 0 &&
        cell.fieldName.compare(AmountField, Qt::CaseInsensitive) == 0)
        colors.text = QColor(255, 0, 0);

    const bool editing = isEditing(m_grid->dataSet());
    const QColor currentRowColour = editing ? QColor(192, 192, 192) : KleurHuidigeRegel;
    const QColor currentCellColour = editing ? QColor(128, 128, 128) : KleurHuidigeCel;
    // Comes after the red on purpose: the current row overrides it. An amount of -250 is red in
    // another row and white in the current row while browsing.
    if (cell.currentRow) {
        colors.background = cell.focusedCell ? currentCellColour : currentRowColour;
        // White on the blues; on silver white reads at about 1.8:1, black
        // at about 10:1.
        colors.text = editing ? QColor(0, 0, 0) : QColor(255, 255, 255);
    } else {
        colors.background = QColor(255, 255, 255);
    }
}

void EntryGrid::Memo_GerestitueerdeEnter()
{
    if (m_grid)
        m_grid->setFocus(Qt::OtherFocusReason);
}

// For 1003 pixels the shares are 60.18, 501.5 and 140.42, rounded to 61, 502 and 141. Together
// that is 704, so the loop gives the missing 299 to the description, which ends at 801. The loop
// only adds: at a width of 1 the three ones stay, although they exceed it.
std::array<int, 3> EntryGrid::columnWidths(int width)
{
    std::array<int, 3> w{divideAwayFromZero(6LL * width, 100), divideAwayFromZero(width, 2),
                         divideAwayFromZero(14LL * width, 100)};
    while (w[0] + w[1] + w[2] < width)
        ++w[1];
    return w;
}

void EntryGrid::KolomBreedtes(ui::DBGrid* grid)
{
    const std::array<int, 3> w = columnWidths(grid->width());
    // Stops at the grid's own column count, so a grid with fewer columns is not addressed beyond
    // its end.
    for (int column = 0; column < 3 && column < grid->columnCount(); ++column)
        grid->setColumnWidth(column, w[std::size_t(column)]);
    ui::PasKolommenAan(grid);
}

// The draw handler joins these lines with line breaks. An unknown column gives no lines, which
// empties the memo.
QStringList EntryGrid::memoLines(int column)
{
    switch (column) {
    case 0:
        return {
            QStringLiteral(
                "Cat 1 = Alimentatie, uitgaven monumentenpand, Agaathlening en overige teruggaven"),
            QStringLiteral("Cat 2 = Premie arbeidsongeschiktheid, en / of premie lijfrente"),
            QStringLiteral("Cat 3 = Vervallen (was: Teruggave WAZ premies)"),
            QStringLiteral("Cat 4 = Afkoopsom lijfrente;"),
            // Twelve spaces, so that it continues the text of category 4.
            QStringLiteral("            óf waarde van lijfrente- of pensioenovereenkomst die niet "
                           "meer aan de voorwaarden voldoet."),
        };
    case 1:
        return {QStringLiteral("Omschrijving")};
    case 2:
        return {QStringLiteral("Bedrag")};
    default:
        return {};
    }
}

// Decides on the message only; DBGrid_OntvRenteKeyPress does the dropping with its own test for 1,
// 2 and 4, so a change to the accepted codes belongs in both.
QString EntryGrid::refusedKeyReason(int column, QChar key)
{
    const QString choose = QStringLiteral("kies 1, 2 of 4");
    if (key == QChar(8))
        return {};
    if (column == 0) {
        if (key == QLatin1Char('1') || key == QLatin1Char('2') || key == QLatin1Char('4'))
            return {};
        // Tested before the range of digits, which would otherwise say that category 3 does not
        // exist. A 7 does reach that range and gives "Categorie 7 bestaat niet; kies 1, 2 of 4".
        if (key == QLatin1Char('3'))
            return QStringLiteral("Categorie 3 is vervallen; ") + choose;
        if (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
            return QStringLiteral("Categorie %1 bestaat niet; ").arg(key) + choose;
        return QStringLiteral("Categorie: ") + choose;
    }
    if (column == 2) {
        // FilterCijferToets changes its argument, so it gets a copy; a null result means that it
        // refused the key.
        QChar filtered = key;
        ui::FilterCijferToets(filtered);
        if (!filtered.isNull() || key == QLatin1Char(',') || key == QLatin1Char('.'))
            return {};
        return QStringLiteral("Bedrag: alleen cijfers, in hele euro's");
    }
    return {};
}

QString EntryGrid::refusedAmountReason(const QString& text)
{
    const QString t = text.trimmed();
    // Looks for a separator first, so "12,50" gets the advice about whole euros and not the
    // general message.
    if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('.')))
        return QStringLiteral("Alleen hele euro's, zonder komma of punt");
    bool digitsOnly = !t.isEmpty();
    for (qsizetype i = 0; i < t.size() && digitsOnly; ++i) {
        const QChar c = t.at(i);
        // A sign counts only in front and with something after it: "-250" passes, "-" and "12-5"
        // do not. Empty text starts as false and ends at the general message.
        digitsOnly = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                     (i == 0 && t.size() > 1 && (c == QLatin1Char('-') || c == QLatin1Char('+')));
    }
    // Only digits, yet refused: beyond what 64 bits hold.
    if (digitsOnly)
        return QStringLiteral("Bedrag te groot");
    return QStringLiteral("Geen geldig bedrag; typ hele euro's, zoals 1250 of -250");
}

bool EntryGrid::minusStartsAmount() const
{
    const ui::DBGridInplaceEdit* editor = m_grid->inplaceEditor();
    if (!editor || !m_grid->editorMode())
        return true; // the typed key starts the cell's text afresh
    const QString text = editor->text();
    // A selection will be replaced by the typed minus, so its start and end count instead of the
    // cursor.
    const int start =
        editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
    const int end = editor->hasSelectedText() ? start + int(editor->selectedText().size()) : start;
    const QString after = text.mid(end);
    // In "250" a minus is accepted with the cursor at 0 but not at 2. In "-250" it is refused at
    // 0, since a second sign would follow, unless the old sign is part of the selection.
    return start == 0 && !after.startsWith(QLatin1Char('-')) && !after.startsWith(QLatin1Char('+'));
}

QString EntryGrid::misplacedMinusReason()
{
    return QStringLiteral("Bedrag: een minteken alleen aan het begin");
}

// The number comes from the editor's own limit, so the message follows a change of the field's
// size.
QString EntryGrid::fullDescriptionReason(int maxLength)
{
    return QStringLiteral("Omschrijving: ten hoogste %1 tekens").arg(maxLength);
}

QString EntryGrid::emptyListHint()
{
    return QStringLiteral("Druk op Insert voor een nieuwe regel");
}

// An unknown column gives an empty name, which clears the panel.
QString EntryGrid::columnName(int column)
{
    switch (column) {
    case 0:
        return QStringLiteral("Categorie");
    case 1:
        return QStringLiteral("Omschrijving");
    case 2:
        return QStringLiteral("Bedrag");
    default:
        return {};
    }
}

} // namespace ui
