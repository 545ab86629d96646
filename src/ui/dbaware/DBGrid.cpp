#include "ui/dbaware/DBGrid.h"

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "ui/dbaware/BandedPainting.h"
#include "ui/dbaware/CharacterLimit.h"
#include "ui/dbaware/DBGridDelegate.h"
#include "ui/dbaware/DBGridHeader.h"
#include "ui/dbaware/DBGridInplaceEdit.h"
#include "ui/dbaware/DBGridModel.h"
#include "ui/dbaware/DataAwareFailures.h"
#include "ui/dbaware/DataSourceLink.h"
#include "ui/dbaware/FocusReturn.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <algorithm>

namespace ui {
namespace {

bool inEditModes(const db::DataSet* ds)
{
    return ds && (ds->state() == db::DataSetState::Edit || ds->state() == db::DataSetState::Insert);
}

// A scroll bar that keeps its size hint until something it depends on
// changes. The view asks for it some thirty times in each layout (every new
// line lays the view out again), and each time the style works it out anew.
// It is painted in bands (see BandedPainting.h): a grid's scroll bar is as
// tall as the grid. While the mouse is over it or a button holds it, the
// bar paints itself as Qt does, since only it knows which part is lit or
// pressed; otherwise no part is, and the bands draw it as it draws itself.
class SteadyScrollBar : public QScrollBar
{
public:
    SteadyScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
    {
    }

    QSize sizeHint() const override
    {
        if (!m_hint.isValid())
            m_hint = QScrollBar::sizeHint();
        return m_hint;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (m_held || underMouse()) {
            QScrollBar::paintEvent(event);
            return;
        }
        QPainter painter(this);
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        option.activeSubControls = QStyle::SC_None;
        paintInBands(painter, rect(), [&](QPainter& band) {
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &band, this);
        });
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        m_held = true;
        QScrollBar::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QScrollBar::mouseReleaseEvent(event);
        m_held = event->buttons() != Qt::NoButton;
    }

    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Hide:
            // Hidden, the bar lets go of what a button held.
            m_held = false;
            break;
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::EnabledChange:
            m_hint = QSize();
            break;
        default:
            break;
        }
        return QScrollBar::event(event);
    }

private:
    mutable QSize m_hint;
    bool m_held = false;
};

} // namespace

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), m_model(new DBGridModel(this)),
      m_options(Editing | Titles | ColumnResize | RowLines | ColumnLines | Tabs | ConfirmDelete |
                CancelOnExit)
{
    setHorizontalHeader(new DBGridHeader(this));
    // The headers are scroll areas too, laid out with the view, their scroll
    // bars never shown.
    for (QAbstractScrollArea* area :
         std::initializer_list<QAbstractScrollArea*>{this, horizontalHeader(), verticalHeader()}) {
        area->setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal, area));
        area->setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, area));
    }
    setModel(m_model);
    setItemDelegate(new DBGridDelegate(this));
    verticalHeader()->hide();
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    // Column widths are the program's to set, however narrow.
    horizontalHeader()->setMinimumSectionSize(0);
    setOptions(m_options);
    fitRowHeight();
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeEditor(); });
    // A header takes its texts from headerData, never from the cells, yet
    // drops its cached size at every change of cell data: then the next
    // layout (each new or posted line) measured every title again.
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()})
        disconnect(m_model, &QAbstractItemModel::dataChanged, header, nullptr);
    connect(qApp, &QApplication::focusChanged, this, &DBGrid::onFocusChanged);
}

DBGrid::~DBGrid() = default;

db::DataSet* DBGrid::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void DBGrid::setDataSource(db::DataSource* source)
{
    DataSourceHandlers handlers;
    handlers.changed = [this] { dataSetChanged(); };
    handlers.stateChanged = [this](db::DataSetState) { dataSetChanged(false); };
    handlers.withInsertsAndRemovals = true;
    bindDataSource(this, m_source, m_editWriter, source, handlers);
    m_editWriter.follow(dataSet());
    dataSetChanged();
}

void DBGrid::setOptions(Options options)
{
    m_options = options;
    horizontalHeader()->setVisible(options.testFlag(Titles));
    horizontalHeader()->setSectionResizeMode(
        options.testFlag(ColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    viewport()->update();
}

void DBGrid::setColumns(std::vector<DBGridColumn> columns)
{
    hideEditor();
    m_columns = std::move(columns);
    m_selectedIndex = std::clamp(m_selectedIndex, 0, std::max(0, columnCount() - 1));
    m_model->reset();
    syncCursor();
}

void DBGrid::setColumnAccessibleName(int column, const QString& name)
{
    if (column < 0 || column >= columnCount())
        return;
    m_accessibleNames.insert(column, name);
    m_model->titlesChanged();
    placeEditor();
}

QString DBGrid::columnAccessibleName(int column) const
{
    const QString name = m_accessibleNames.value(column);
    return name.isEmpty() ? m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()
                          : name;
}

void DBGrid::setColumns(const QStringList& fieldNames)
{
    std::vector<DBGridColumn> columns;
    for (const QString& name : fieldNames) {
        DBGridColumn column;
        column.fieldName = name;
        columns.push_back(column);
    }
    setColumns(std::move(columns));
}

db::Field* DBGrid::columnField(int column) const
{
    db::DataSet* ds = dataSet();
    if (!ds || !ds->active() || column < 0 || column >= columnCount())
        return nullptr;
    return ds->findField(m_columns[std::size_t(column)].fieldName);
}

void DBGrid::setTitleColor(const QColor& color)
{
    m_titleColor = color;
    m_model->titlesChanged();
}

void DBGrid::setSelectedIndex(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    moveToColumn(column);
}

db::Field* DBGrid::selectedField() const
{
    return columnField(m_selectedIndex);
}

bool DBGrid::editorMode() const
{
    return m_editor && m_editor->isVisible();
}

bool DBGrid::canEdit() const
{
    db::Field* field = selectedField();
    return m_options.testFlag(Editing) && field && !field->readOnly() && !field->isCalculated();
}

bool DBGrid::isInside(const QWidget* widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

// The grid's enter and exit follow the focus into and out of the grid with
// its editor together; moving between the two is neither. A message box or
// another window taking the focus is not an exit either: the focus comes
// back to where it was.
void DBGrid::onFocusChanged(QWidget* old, QWidget* now)
{
    Q_UNUSED(old);
    if (!m_focusInside && isInside(now)) {
        m_focusInside = true;
        runDataAware([&] {
            if (onEnter)
                onEnter();
        });
        viewport()->update();
    } else if (m_focusInside && now && !isInside(now) && now->window() == window()) {
        m_focusInside = false;
        try {
            db::DataSet* ds = dataSet();
            if (m_options.testFlag(CancelOnExit) && ds && ds->state() == db::DataSetState::Insert &&
                !ds->modified() && !m_editorModified) {
                hideEditor();
                ds->cancel();
            } else {
                updateData();
            }
        } catch (...) {
            // The cell's text was refused: the focus goes back to it, so that
            // the user can correct it and the failure is seen from there.
            m_focusInside = true;
            if (editorMode())
                m_editor->setFocus(Qt::OtherFocusReason);
            else
                setFocus(Qt::OtherFocusReason);
            db::reportFailure(std::current_exception());
            return;
        }
        runDataAware([&] {
            if (onExit)
                onExit();
        });
        viewport()->update();
    }
}

DBGrid::CursorPlace DBGrid::cursorPlace() const
{
    CursorPlace place;
    place.dataSet = dataSet();
    if (place.dataSet && place.dataSet->active()) {
        place.rows = place.dataSet->recordCount();
        place.row = place.dataSet->currentRow();
    }
    place.column = m_selectedIndex;
    place.columns = columnCount();
    return place;
}

void DBGrid::dataSetChanged(bool valuesChanged)
{
    db::DataSet* ds = dataSet();
    // Once the row is stored or dropped, or the cursor went elsewhere, what
    // the editor held is gone with it.
    if (!inEditModes(ds) && !m_editorModified && editorMode())
        hideEditor();
    // One step of the dataset sends several signals (a new line: the state,
    // the row, the cursor, the row's values; every field set: the row). The
    // first that finds the rows or the cursor moved puts the view's cursor
    // right; the others leave it where it is, which also spares the view's
    // layout and scrolling each time. Values still repaint.
    const CursorPlace now = cursorPlace();
    const bool moved = !(now == m_synced) || m_model->rowCount() != std::max(0, now.rows);
    if (moved || valuesChanged) {
        // The view moves its own cursor while rows come and go; the
        // dataset's cursor is the one that counts, set again just below.
        const bool wasSyncing = std::exchange(m_syncing, true);
        m_model->rowsChanged();
        m_syncing = wasSyncing;
    }
    if (moved)
        syncCursor();
    runDataAware([this] {
        if (onDataChange)
            onDataChange();
    });
}

void DBGrid::syncCursor()
{
    const bool wasSyncing = std::exchange(m_syncing, true);
    db::DataSet* ds = dataSet();
    if (ds && ds->active() && ds->recordCount() > 0 && columnCount() > 0) {
        const QModelIndex index = m_model->index(ds->currentRow(), m_selectedIndex);
        setCurrentIndex(index);
        scrollTo(index);
    } else {
        setCurrentIndex(QModelIndex());
    }
    m_syncing = wasSyncing;
    m_synced = cursorPlace();
    placeEditor();
    viewport()->update();
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_syncing || !current.isValid())
        return;
    runDataAware([&] {
        db::DataSet* ds = dataSet();
        if (ds && ds->active() && current.row() != ds->currentRow())
            moveToRow(current.row());
        if (current.column() != m_selectedIndex)
            moveToColumn(current.column());
    });
    syncCursor();
}

void DBGrid::placeEditor()
{
    if (!m_editor || !m_editor->isVisible())
        return;
    const QModelIndex index = currentIndex();
    if (!index.isValid()) {
        m_editor->hide();
        return;
    }
    m_editor->setGeometry(visualRect(index).adjusted(1, 1, -1, -1));
    // A screen reader names the cell being typed in by its column.
    const QString name = columnAccessibleName(index.column());
    if (m_editor->accessibleName() != name)
        m_editor->setAccessibleName(name);
}

void DBGrid::showEditor(const QString& text, bool selectAll)
{
    if (!m_editor) {
        m_editor = new DBGridInplaceEdit(this);
        connect(m_editor, &QLineEdit::textEdited, this, [this] {
            m_editorModified = true;
            // Keys that are not characters change the text too (Delete, a
            // paste): the row goes into edit then.
            runDataAware([this] {
                db::DataSet* ds = dataSet();
                if (ds && ds->active() && !inEditModes(ds))
                    ds->edit();
            });
        });
    }
    db::Field* field = selectedField();
    setCharacterLimit(m_editor, field && field->type() == db::FieldType::String && field->size() > 0
                                    ? field->size()
                                    : 0);
    m_editor->setAlignment(field && field->type() != db::FieldType::String ? Qt::AlignRight
                                                                           : Qt::AlignLeft);
    m_editor->setText(text);
    m_editorColumn = m_selectedIndex;
    m_editorModified = false;
    m_editor->show();
    placeEditor();
    if (selectAll)
        m_editor->selectAll();
    else
        m_editor->end(false);
    if (m_focusInside || hasFocus())
        m_editor->setFocus(Qt::OtherFocusReason);
}

void DBGrid::hideEditor()
{
    if (!m_editor || !m_editor->isVisible())
        return;
    m_editorModified = false;
    // The focus goes back to the grid before the editor hides: hiding a
    // focused widget would hand the focus to the next control of the
    // window, which is leaving the grid.
    if (m_editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    // A key that opens the editor again replaces the cell's text, so it
    // stands at the start: the hidden editor says so to whoever asks.
    m_editor->setCursorPosition(0);
    m_editor->hide();
}

void DBGrid::updateData()
{
    if (!m_editor || !m_editorModified)
        return;
    db::Field* field = columnField(m_editorColumn);
    if (!field)
        return;
    // The flag is cleared only once the field took the text, so that a
    // refused value is offered again at the next attempt.
    field->setText(m_editor->text());
    m_editorModified = false;
}

void DBGrid::cancelEditor()
{
    m_editorModified = false;
    hideEditor();
}

void DBGrid::startAfresh(Options options, const std::vector<int>& widths)
{
    setDataSource(nullptr);
    cancelEditor();
    // A new grid has no editor until its first cell is edited.
    delete m_editor;
    m_editor = nullptr;
    m_editorColumn = 0;
    m_editorModified = false;
    m_focusInside = false;
    m_keyFromEditor = nullptr;
    m_paintFailurePending = false;
    m_selectedIndex = 0;
    setOptions(options);
    for (int column = 0; column < int(widths.size()); ++column)
        setColumnWidth(column, widths[std::size_t(column)]);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    m_synced = CursorPlace{};
    syncCursor();
}

void DBGrid::moveToColumn(int column)
{
    if (column == m_selectedIndex) {
        syncCursor();
        return;
    }
    const bool wasEditing = editorMode();
    updateData();
    m_selectedIndex = column;
    if (wasEditing) {
        db::Field* field = selectedField();
        showEditor(field ? field->editText() : QString(), true);
    }
    syncCursor();
}

void DBGrid::checkBrowseMode()
{
    db::DataSet* ds = dataSet();
    if (!inEditModes(ds))
        return;
    updateData();
    ds->checkBrowseMode();
}

void DBGrid::moveToRow(int row)
{
    db::DataSet* ds = dataSet();
    if (!ds || !ds->active())
        return;
    const bool wasEditing = editorMode();
    checkBrowseMode();
    ds->setCurrentRow(std::clamp(row, 0, std::max(0, ds->recordCount() - 1)));
    if (wasEditing) {
        db::Field* field = selectedField();
        showEditor(field ? field->editText() : QString(), true);
    }
}

void DBGrid::nextRow()
{
    db::DataSet* ds = dataSet();
    if (!ds || !ds->active())
        return;
    const bool atEnd = ds->recordCount() == 0 || ds->currentRow() >= ds->recordCount() - 1;
    if (ds->state() == db::DataSetState::Insert && !ds->modified() && !m_editorModified) {
        // An untouched new row is not followed by another.
        if (atEnd)
            return;
        hideEditor();
        ds->cancel();
    } else if (!atEnd) {
        moveToRow(ds->currentRow() + 1);
        return;
    }
    if (atEnd && m_options.testFlag(Editing)) {
        checkBrowseMode();
        hideEditor();
        ds->append();
    }
}

void DBGrid::priorRow()
{
    db::DataSet* ds = dataSet();
    if (!ds || !ds->active())
        return;
    const bool atEnd = ds->currentRow() >= ds->recordCount() - 1;
    if (ds->state() == db::DataSetState::Insert && !ds->modified() && !m_editorModified && atEnd) {
        hideEditor();
        ds->cancel();
    } else if (ds->currentRow() > 0) {
        moveToRow(ds->currentRow() - 1);
    } else {
        checkBrowseMode();
    }
}

void DBGrid::tab(bool forward)
{
    if (columnCount() == 0)
        return;
    if (forward) {
        if (m_selectedIndex + 1 < columnCount()) {
            moveToColumn(m_selectedIndex + 1);
        } else {
            nextRow();
            moveToColumn(0);
        }
    } else {
        if (m_selectedIndex > 0) {
            moveToColumn(m_selectedIndex - 1);
        } else {
            db::DataSet* ds = dataSet();
            const int before = ds ? ds->currentRow() : 0;
            priorRow();
            if (ds && ds->currentRow() != before)
                moveToColumn(columnCount() - 1);
        }
    }
}

void DBGrid::deleteCurrentRow()
{
    db::DataSet* ds = dataSet();
    if (!ds || !ds->active() || ds->recordCount() == 0)
        return;
    if (m_options.testFlag(ConfirmDelete)) {
        bool agreed = false;
        if (confirmDelete) {
            agreed = confirmDelete();
        } else {
            const FocusReturn focusBack;
            agreed = QMessageBox::question(
                         this, QApplication::applicationDisplayName(), tr("Record verwijderen?"),
                         QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
        }
        if (!agreed)
            return;
    }
    hideEditor();
    if (ds->state() == db::DataSetState::Insert)
        ds->cancel();
    else
        ds->remove();
}

void DBGrid::cancelEdits()
{
    db::DataSet* ds = dataSet();
    if (editorMode() && m_editorModified) {
        // The first Escape takes back what was typed in the cell...
        db::Field* field = columnField(m_editorColumn);
        m_editor->setText(field ? field->editText() : QString());
        m_editorModified = false;
        hideEditor();
        return;
    }
    // ...the next one the changes of the row.
    hideEditor();
    if (inEditModes(ds))
        ds->cancel();
}

bool DBGrid::handleNavigationKey(QKeyEvent* event, bool fromEditor)
{
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    const bool alt = event->modifiers().testFlag(Qt::AltModifier);
    db::DataSet* ds = dataSet();
    // The rows one screen holds, less one, so that a page keeps a line.
    const int page =
        std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) - 1);
    switch (event->key()) {
    case Qt::Key_Up:
        priorRow();
        return true;
    case Qt::Key_Down:
        nextRow();
        return true;
    case Qt::Key_PageUp:
        if (ds && ds->active())
            moveToRow(ds->currentRow() - page);
        return true;
    case Qt::Key_PageDown:
        if (ds && ds->active())
            moveToRow(ds->currentRow() + page);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!m_options.testFlag(Tabs) || alt)
            return false;
        tab(event->key() == Qt::Key_Tab && !event->modifiers().testFlag(Qt::ShiftModifier));
        return true;
    case Qt::Key_Left:
        if (fromEditor)
            return false;
        if (m_selectedIndex > 0)
            moveToColumn(m_selectedIndex - 1);
        return true;
    case Qt::Key_Right:
        if (fromEditor)
            return false;
        if (m_selectedIndex + 1 < columnCount())
            moveToColumn(m_selectedIndex + 1);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (fromEditor && !ctrl)
            return false;
        if (ctrl) {
            if (ds && ds->active())
                moveToRow(event->key() == Qt::Key_Home ? 0 : ds->recordCount() - 1);
        } else {
            moveToColumn(event->key() == Qt::Key_Home ? 0 : std::max(0, columnCount() - 1));
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens the cell's editor, or closes it after handing its text
        // to the field.
        if (editorMode()) {
            updateData();
            hideEditor();
        } else if (canEdit()) {
            db::Field* field = selectedField();
            showEditor(field ? field->editText() : QString(), true);
        }
        return true;
    case Qt::Key_Escape:
        cancelEdits();
        return true;
    case Qt::Key_F2:
        if (!editorMode() && canEdit()) {
            db::Field* field = selectedField();
            showEditor(field ? field->editText() : QString(), false);
        }
        return true;
    case Qt::Key_Delete:
        if (ctrl) {
            deleteCurrentRow();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void DBGrid::typeCharacter(QKeyEvent* event, bool fromEditor)
{
    const QString typed = event->text();
    // A character outside the Basic Multilingual Plane arrives as a pair of
    // surrogates, neither of which is printable on its own.
    const bool pair = typed.size() > 1 && typed[0].isHighSurrogate() && typed[1].isLowSurrogate();
    const bool printable = pair ? QChar::isPrint(QChar::surrogateToUcs4(typed[0], typed[1]))
                                : !typed.isEmpty() && (typed[0].isPrint() || typed[0] == QChar(8));
    const bool character = printable && !event->modifiers().testFlag(Qt::ControlModifier) &&
                           !event->modifiers().testFlag(Qt::AltModifier);
    if (!character) {
        if (fromEditor)
            m_editor->lineEditKeyPress(event);
        else
            event->ignore();
        return;
    }
    QChar key = typed[0];
    if (onKeyPress)
        onKeyPress(key);
    if (key.isNull() || !canEdit())
        return;

    db::DataSet* ds = dataSet();
    if (!inEditModes(ds)) {
        // The first change of a cell puts the row into edit; a grid without
        // rows gets a new one to type into.
        if (ds->recordCount() == 0)
            ds->append();
        else
            ds->edit();
    }
    if (!editorMode()) {
        db::Field* field = selectedField();
        showEditor(field ? field->editText() : QString(), true);
    }
    QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(key));
    m_editor->lineEditKeyPress(key == typed[0] ? event : &replaced);
}

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    if (std::exchange(m_keyFromEditor, nullptr) == event) {
        // A key the editor left, passed up to the grid (its parent's
        // parent): the handlers have seen it already; it goes on to the
        // window.
        event->ignore();
        return;
    }
    event->accept();
    runDataAware([&] {
        if (onKeyDown)
            onKeyDown(event->key(), event->modifiers());
        if (!handleNavigationKey(event, false))
            typeCharacter(event, false);
    });
}

void DBGrid::editorKeyPress(DBGridInplaceEdit* editor, QKeyEvent* event)
{
    Q_UNUSED(editor);
    event->accept();
    m_keyFromEditor = event;
    runDataAware([&] {
        if (onKeyDown)
            onKeyDown(event->key(), event->modifiers());
        if (!handleNavigationKey(event, true))
            typeCharacter(event, true);
    });
    if (event->isAccepted())
        m_keyFromEditor = nullptr;
}

bool DBGrid::editorPaste(QString& text)
{
    return runDataAware([&] {
        if (onPaste)
            onPaste(text);
    });
}

bool DBGrid::event(QEvent* event)
{
    // Tab and Shift+Tab walk the columns instead of leaving the grid.
    if (event->type() == QEvent::KeyPress && m_options.testFlag(Tabs)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !key->modifiers().testFlag(Qt::AltModifier) &&
            !key->modifiers().testFlag(Qt::ControlModifier)) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTableView::event(event);
}

void DBGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
}

// A line is as high as its text and a small margin, as in a classic grid.
void DBGrid::fitRowHeight()
{
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    runDataAware([&] {
        if (!editorMode() && canEdit()) {
            db::Field* field = selectedField();
            showEditor(field ? field->editText() : QString(), true);
        }
    });
}

void DBGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeEditor();
}

void DBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    placeEditor();
}

DBGridCellColors DBGrid::cellColors(int row, int column) const
{
    db::DataSet* ds = dataSet();
    const bool current = ds && ds->active() && row == ds->currentRow();
    const bool focused = current && column == m_selectedIndex && m_focusInside;
    DBGridCellColors colors{current ? palette().color(QPalette::Highlight) : QColor(Qt::white),
                            current ? palette().color(QPalette::HighlightedText)
                                    : QColor(Qt::black)};
    if (onDrawColumnCell) {
        DBGridCell cell;
        cell.row = row;
        cell.column = column;
        cell.currentRow = current;
        cell.focusedCell = focused;
        cell.fieldName =
            column < columnCount() ? m_columns[std::size_t(column)].fieldName : QString();
        cell.value = [ds, row](const QString& name) {
            db::Field* field = ds ? ds->findField(name) : nullptr;
            return field ? field->value(row) : QVariant();
        };
        try {
            onDrawColumnCell(cell, colors);
        } catch (...) {
            // No box may be shown from inside painting: the failure is
            // reported from the event loop, once for a burst of paints.
            if (!m_paintFailurePending) {
                m_paintFailurePending = true;
                auto* self = const_cast<DBGrid*>(this);
                QMetaObject::invokeMethod(
                    self,
                    [self, failure = std::current_exception()] {
                        self->m_paintFailurePending = false;
                        db::reportFailure(failure);
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    return colors;
}

} // namespace ui
