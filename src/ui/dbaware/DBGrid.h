// A data-aware grid: the rows of a DataSource's dataset, one column per field
// named, with one in-place cell editor. The grid follows the dataset (its
// current row, its state, a refresh) and drives it the way a keyboard user
// expects: typing puts the row into edit, leaving a modified row posts it,
// moving down past the last row appends one, leaving the grid cancels an
// untouched new row, Tab and Shift+Tab walk the columns, Ctrl+Delete deletes
// the current row after a confirmation.
//
// Failures that the dataset raises while the grid drives it (a value its
// field refuses, a database error while posting) are not handled here: they
// go to the application-wide handler (see DataAwareFailures.h), and the row stays in
// edit so that the user can correct it.
#pragma once

#include "db/DataSource.h"
#include "db/Field.h"
#include "ui/dbaware/EditWriterLink.h"

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <QVariant>

#include <functional>
#include <vector>

namespace ui {

class DBGridInplaceEdit;
class DBGridModel;

struct DBGridColumn
{
    QString fieldName;
    QString title; // empty: the field name
    Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont titleFont;
    QColor titleColor; // invalid: the palette's text colour
};

// What a cell-painting handler is told about the cell being painted.
struct DBGridCell
{
    int row = 0;              // row of the dataset being painted
    int column = 0;           // grid column being painted
    bool currentRow = false;  // the dataset's current row
    bool focusedCell = false; // the cursor's cell while the grid has the focus
    QString fieldName;
    // The value of any field of the row being painted.
    std::function<QVariant(const QString& fieldName)> value;
};

// The colours a cell is painted with; a handler may change them.
struct DBGridCellColors
{
    QColor background;
    QColor text;
};

class DBGrid : public QTableView
{
    Q_OBJECT

public:
    enum Option {
        Editing = 0x1,
        Titles = 0x2,
        ColumnResize = 0x4,
        RowLines = 0x8,
        ColumnLines = 0x10,
        Tabs = 0x20,
        ConfirmDelete = 0x40,
        CancelOnExit = 0x80,
    };
    Q_DECLARE_FLAGS(Options, Option)

    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return m_source; }
    db::DataSet* dataSet() const;

    Options options() const { return m_options; }
    void setOptions(Options options);
    // The grid has no indicator column and a single-line border with a
    // three-dimensional look; column fitting needs to know.
    bool hasIndicator() const { return false; }

    void setColumns(std::vector<DBGridColumn> columns);
    // One column per field, each titled with its field's label.
    void setColumns(const QStringList& fieldNames);
    const std::vector<DBGridColumn>& columns() const { return m_columns; }
    // What assistive technology calls a column: the name given, else its
    // title. Giving one leaves the columns as they are.
    void setColumnAccessibleName(int column, const QString& name);
    QString columnAccessibleName(int column) const;
    int columnCount() const { return int(m_columns.size()); }
    // The field of a column, or null when the dataset is closed or lacks it.
    db::Field* columnField(int column) const;

    // Background of the title row.
    void setTitleColor(const QColor& color);
    QColor titleColor() const { return m_titleColor; }

    // The column of the cursor.
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int column);
    db::Field* selectedField() const;

    // Null until the first cell has been edited.
    DBGridInplaceEdit* inplaceEditor() const { return m_editor; }
    bool editorMode() const;
    // True while the editor holds text not yet written into its field.
    bool editorModified() const { return m_editorModified; }

    // Writes the editor's pending text into its field (which may refuse it
    // with a conversion error).
    void updateData();
    // Ends the cell editor and drops what was typed in it, as the first
    // Escape does; the row itself stays as it is.
    void cancelEditor();
    // Unbound, it is put back as a new grid stands before its first cell was
    // edited: no cell editor, the cursor in the first column, both scroll
    // bars at their start, `options` and the columns' `widths`. A later
    // window takes the grid over this way.
    void startAfresh(Options options, const std::vector<int>& widths);

    // Handlers, in the manner of the window library's events. Each runs
    // before the grid's own handling; KeyPress may change the character or
    // discard it by setting it to QChar(0).
    std::function<void()> onEnter;
    std::function<void()> onExit;
    std::function<void(int key, Qt::KeyboardModifiers modifiers)> onKeyDown;
    std::function<void(QChar& key)> onKeyPress;
    std::function<void(const DBGridCell& cell, DBGridCellColors& colors)> onDrawColumnCell;
    // Text about to be pasted or dropped into the cell editor, which never
    // passes KeyPress; the handler may change it. Text it empties is not
    // pasted at all, so that the editor's selection stays.
    std::function<void(QString& text)> onPaste;
    // Asked before Ctrl+Delete deletes a row; without it, a plain question box.
    std::function<bool()> confirmDelete;
    // Told the text a cell's field refused, before the editor is cleared
    // (see TOwnError::CheckForError), so that the user can be told why.
    std::function<void(const QString& refusedText)> onRefused;
    // After every change of the dataset the grid follows: its state, its
    // rows, another dataset.
    std::function<void()> onDataChange;

    // Used by the in-place editor for every key typed into it.
    void editorKeyPress(DBGridInplaceEdit* editor, QKeyEvent* event);
    // Used by the in-place editor for text pasted or dropped into it: runs
    // onPaste; false when the handler failed (the failure is reported) and
    // nothing is to be pasted.
    bool editorPaste(QString& text);
    // Used by the cell painter.
    DBGridCellColors cellColors(int row, int column) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitRowHeight();
    friend class DBGridModel;

    void onFocusChanged(QWidget* old, QWidget* now);
    bool isInside(const QWidget* widget) const;
    // `valuesChanged`: a row's values may differ (not only the state).
    void dataSetChanged(bool valuesChanged = true);
    void syncCursor();
    void placeEditor();
    void showEditor(const QString& text, bool selectAll);
    void hideEditor();
    bool handleNavigationKey(QKeyEvent* event, bool fromEditor);
    void typeCharacter(QKeyEvent* event, bool fromEditor);
    void moveToColumn(int column);
    void moveToRow(int row);
    void nextRow();
    void priorRow();
    void tab(bool forward);
    void checkBrowseMode();
    void deleteCurrentRow();
    void cancelEdits();
    bool canEdit() const;

    QPointer<db::DataSource> m_source;
    EditWriterLink m_editWriter{[this] { updateData(); }};
    DBGridModel* m_model = nullptr;
    std::vector<DBGridColumn> m_columns;
    QHash<int, QString> m_accessibleNames;
    Options m_options;
    QColor m_titleColor;
    int m_selectedIndex = 0;
    DBGridInplaceEdit* m_editor = nullptr;
    int m_editorColumn = 0;
    bool m_editorModified = false;
    bool m_focusInside = false;
    bool m_syncing = false;
    // Where syncCursor last put the view's cursor, over how many rows: a
    // signal that finds all of it unchanged has nothing to move.
    struct CursorPlace
    {
        const db::DataSet* dataSet = nullptr;
        int rows = -1; // -1: not active
        int row = -1;
        int column = -1;
        int columns = -1;
        bool operator==(const CursorPlace&) const = default;
    };
    CursorPlace cursorPlace() const;
    CursorPlace m_synced;
    // The editor's key being handled, while it travels up to the grid.
    const QKeyEvent* m_keyFromEditor = nullptr;
    mutable bool m_paintFailurePending = false;
};

} // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::DBGrid::Options)
