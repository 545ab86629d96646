// A dataset: the rows of a table or a query, all fetched when it opens, with a
// current row, an edit buffer for one pending row, and the states and events
// that data-aware controls and the program's handlers follow. A table's rows
// without calculated fields are held packed as read (PackedRows) and each
// value made a QVariant when a control or field asks for it; where the
// connection's client library stores a read's result (Connection::
// holdsResults), a row stays in that result until it is first asked for,
// and is packed then. A row becomes a list of values when it is changed.
//
// Every change is written to the database when it is posted (or deleted) and
// committed at once; the dataset keeps no transaction open between calls.
//
// Failures are thrown as core::DatabaseError (database and state errors) or
// core::ConvertError / core::RangeError (values that do not fit a field).
// Handlers are called directly, so an exception thrown by a handler reaches
// the operation that ran it: a before-post handler that throws stops the post.
// Signals are for controls and never throw.
#pragma once

#include "db/Field.h"
#include "db/PackedRows.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Connection;
class DataSource;

enum class DataSetState {
    Inactive,   // closed
    Browse,     // open, no pending change
    Edit,       // the current row is being changed
    Insert,     // a new row is being made
    SetKey,     // key values for gotoKey() are being entered
    CalcFields, // inside the calc-fields handler
    Filter,     // the remaining states are named for completeness: the
    NewValue,   // dataset never enters them, but status texts cover them
    OldValue,
    CurValue,
    BlockRead,
    InternalCalc,
    Opening,
};

// The events a program may attach handlers to, each named for when it runs.
enum class DataSetEvent {
    BeforeOpen,
    AfterOpen,
    BeforeClose,
    AfterClose,
    BeforeInsert,
    NewRecord, // a new row was made; master-link values are already in it
    AfterInsert,
    BeforeEdit,
    AfterEdit,
    BeforePost,
    AfterPost,
    BeforeCancel,
    AfterCancel,
    BeforeDelete,
    AfterDelete,
    AfterScroll, // the current row moved
    CalcFields,  // compute the calculated fields of one row
};

// Options the program sets for every dataset; all rows are fetched on open
// whatever the fetch mode says.
enum class FetchMode { All, OnDemand };

class DataSet : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(DataSet&)>;

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    Connection* connection() const { return m_connection; }
    // Only while closed.
    void setConnection(Connection* connection);

    FetchMode fetchMode() const { return m_fetchMode; }
    void setFetchMode(FetchMode mode) { m_fetchMode = mode; }
    // Kept as the program sets it; the layer treats declared (persistent)
    // fields the same either way: they are checked against the catalog on
    // open, and a field the table lacks fails the open.
    bool updatePersistent() const { return m_updatePersistent; }
    void setUpdatePersistent(bool on) { m_updatePersistent = on; }

    // ---- opening and closing
    void open();
    void close();
    bool active() const { return m_state != DataSetState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    DataSetState state() const { return m_state; }
    // True while the pending row (edit or insert) holds a change.
    bool modified() const { return m_modified; }
    // True in edit or insert state.
    bool editing() const;

    // ---- fields. Without fields declared by the program, open() makes one
    // for every column of the result.
    const QList<Field*>& fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    Field* field(int index) const { return m_fields.value(index); }
    // Null when there is none; names compared without case.
    Field* findField(const QString& fieldName) const;
    // Throws core::DatabaseError when there is none.
    Field* fieldByName(const QString& fieldName) const;

    // ---- navigation over the rows as shown (filtered, in index order)
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    // 0-based; -1 when there is no row.
    int currentRow() const { return m_current; }
    // Moves to `row` (clamped to the rows there are). A pending row is
    // posted first when modified and dropped when not, as by checkBrowseMode.
    void setCurrentRow(int row);
    void first();
    void last();
    void next();
    void prior();
    bool bof() const { return m_bof; } // the last move tried to go before the first row
    bool eof() const { return m_eof; } // the last move tried to go past the last row

    // ---- changing rows
    // A new row after the last one / before the current one.
    void append();
    void insert();
    // Starts changing the current row; on an empty dataset starts a new row.
    void edit();
    // Writes the pending row. On failure the dataset stays in edit or
    // insert with every value the user entered, except when a new row was
    // stored and only what follows failed (reading it back): the row is then
    // the stored one, with its key, browsed, and the failure is thrown after
    // that, so that posting again never stores it twice.
    void post();
    // Drops the pending change.
    void cancel();
    // Deletes the current row (a pending new row is only dropped).
    void remove();
    // Posts a modified pending row, drops an unmodified one.
    void checkBrowseMode();
    // checkBrowseMode, re-reads all rows and stays on the row with the same
    // key (else on the same position).
    void refresh();

    // ---- filter: conditions of the form `Field = value` joined by AND, with
    // the value a number or a text in single quotes, e.g. "Aangever = 1".
    // Text compares without trailing spaces; a null never matches.
    QString filter() const { return m_filter; }
    void setFilter(const QString& filter);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool on);

    // ---- master-detail: the dataset shows only rows whose detail fields
    // equal the master fields of the master's current row, and a new row
    // receives those values. Detail fields are the leading columns of the
    // index when one is set, else fields named as the master fields. With a
    // master that is closed or has no row, the dataset holds no rows. When
    // the master moves while this dataset's pending row cannot be posted,
    // the failure goes to the failure reporter and the dataset stays, row
    // pending, on the old master's rows until the row is posted or cancelled.
    DataSource* masterSource() const { return m_masterSource; }
    void setMasterSource(DataSource* source);
    // Field names separated by ";".
    void setMasterFields(const QString& fields);

    // ---- range: the dataset reads only rows whose field equals the value
    // (in the statement, so other rows are never fetched); a null value reads
    // no rows. Applies from the next open or refresh, at once when open.
    void setRange(const QString& fieldName, const QVariant& value);
    void cancelRange();
    bool hasRange() const { return !m_rangeField.isEmpty(); }

    // ---- index: the rows' order and the key of setKey/gotoKey. The columns
    // of a named index come from the database's catalog when the dataset is
    // opened (names compared without case).
    QString indexName() const { return m_indexName; }
    void setIndexName(const QString& name);
    // The index's columns once known (after open); empty without an index.
    QStringList indexFields() const { return m_indexFields; }
    // Enters set-key state: fields then write a key buffer.
    void setKey();
    // Moves to the first row matching the key buffer's non-null fields;
    // leaves set-key state. False (and no move) when none matches.
    bool gotoKey();
    // Moves to the first row whose `fieldName` equals `value`.
    bool locate(const QString& fieldName, const QVariant& value);

    // ---- events
    void setHandler(DataSetEvent event, Handler handler);
    Handler handler(DataSetEvent event) const;

    // ---- controls holding typed text that is not yet in a field (a grid's
    // cell editor, an edit box) register a writer; post() and
    // checkBrowseMode() run every writer first, so that what the user typed
    // belongs to the row. A writer may throw (a value its field refuses):
    // the post then stops with the row still pending.
    using EditWriter = std::function<void()>;
    int addEditWriter(EditWriter writer);
    void removeEditWriter(int id);

    // ---- row access for fields and grids
    QVariant rowValue(int row, int fieldIndex) const;
    QVariant currentValue(int fieldIndex) const;
    void setCurrentValue(int fieldIndex, const QVariant& value);

signals:
    void stateChanged(db::DataSetState state);
    // All rows were re-read or dropped (open, close, refresh, filter or
    // master change): counts and values may all differ.
    void rowsReset();
    // A row appeared at `row` (a new pending row, or a row that was posted
    // into view).
    void rowInserted(int row);
    // The row at `row` went away (deleted, or a new row cancelled).
    void rowRemoved(int row);
    // Values of the row at `row` changed (a field set, a post, a cancel).
    void rowChanged(int row);
    // The current row moved.
    void currentRowChanged(int current, int previous);

protected:
    struct Row
    {
        QVariantList values; // one per field, calculated ones included
        QVariantList key;    // the stored row's key, empty for a new row
        // A row as read and not changed since is held packed (its number
        // in the dataset's packed rows, values and key empty) until it is
        // changed: DataSet::valueAt reads it either way.
        // A row of a held read not yet taken from it (DataSet::fetchHeld)
        // has -2 - its number in that read; it is packed when first asked
        // for.
        mutable qsizetype packed = -1;
    };

    // What a table or query does underneath.
    // Reads all rows restricted to `masterValues` for `detailFields` (none
    // when detailFields is empty), ordered by `orderFields`. Columns are
    // matched to data fields by name.
    struct FetchRequest
    {
        QStringList detailFields;
        QVariantList masterValues;
        QStringList orderFields;
        // The filter's conditions while filtered (field, value of the
        // filter). A table may put those it can say in SQL with the same or a
        // wider match into its statement, so that rows the filter drops are
        // not read; the filter itself still decides which rows show.
        QStringList filterFields;
        QVariantList filterValues;
    };
    virtual void prepareOpen() = 0; // check settings, make default fields
    virtual std::vector<Row> fetchRows(const FetchRequest& request) = 0;
    // The same read, each row handed to `sink` as it comes (values one per
    // field, calculated ones null, and the `keyCount` values of the key, as
    // the driver gives them) instead of gathered; the sink keeps what it
    // needs of them before it returns. A read that starts again (a lost
    // connection) calls `restart` first, as the first does. False when the
    // dataset reads through fetchRows only.
    using RowSink =
        std::function<void(const QVariant* values, const QVariant* key, qsizetype keyCount)>;
    virtual bool fetchEach(const FetchRequest& /*request*/,
                           const std::function<void()>& /*restart*/, const RowSink& /*sink*/)
    {
        return false;
    }
    // A read whose rows stay where the connection's client library stored
    // them (Connection::selectHeld) and are taken one by one when asked
    // for: `read` hands row `index` of the read (0 the first the statement
    // gave) to its sink as fetchEach does; false when the result is gone.
    class HeldRows
    {
    public:
        virtual ~HeldRows() = default;
        virtual qsizetype keyCount() const = 0;
        // The number of rows of the read when the statement itself kept
        // exactly the rows the filter shows (the sink then saw none), or -1.
        virtual qsizetype allShown() const = 0;
        virtual bool read(qsizetype index, const RowSink& sink) = 0;
    };
    // The read held so, each row handed to `sink` as it comes with the
    // values of `fields` only (the rest null, no key), or to none where the
    // statement keeps exactly what the filter shows (allShown); null, with
    // nothing run, where the dataset cannot hold it: then fetchEach reads
    // it. A held read may hold only values that normalizing cannot refuse.
    virtual std::unique_ptr<HeldRows> fetchHeld(const FetchRequest& /*request*/,
                                                const std::vector<int>& /*fields*/,
                                                const std::function<void()>& /*restart*/,
                                                const RowSink& /*sink*/)
    {
        return nullptr;
    }
    virtual QStringList indexColumns(const QString& indexName) = 0;
    virtual bool canModify() const = 0;
    // Write one row; insertRow sets row.key (and may re-read row.values).
    virtual void insertRow(Row& row) = 0;
    virtual void updateRow(const Row& before, Row& after) = 0;
    virtual void deleteRow(const Row& row) = 0;
    virtual void afterClose() {}

    void addField(Field* field);
    void removeField(Field* field);
    friend class Field;

    Connection* requireConnection() const;
    void clearFields();

private:
    // One condition of the filter: the field's value equals `value`.
    struct Condition
    {
        QString field;
        QVariant value;
    };
    void run(DataSetEvent event);
    void setState(DataSetState state);
    void checkActive() const;
    void checkEditing() const;
    void startNewRow(int position);
    void reload(bool keepPosition);
    void calculate(Row& row);
    // `conditionFields` holds the field index of each filter condition.
    bool matchesFilter(const QVariantList& values, const std::vector<int>& conditionFields) const;
    bool matchesCondition(const Condition& condition, const QVariant& value) const;
    static bool matchesText(const Condition& condition, QStringView text);
    // A row's value and key whether it is held packed or not, and the row
    // made a plain one (to be changed, or handed to a write).
    QVariant valueAt(const Row& row, int fieldIndex) const;
    QVariant keyAt(const Row& row, int keyIndex) const;
    qsizetype keySize(const Row& row) const;
    Row& unpacked(std::size_t row);
    bool readPacked(const FetchRequest& request, const std::vector<int>& conditionFields,
                    std::vector<Row>& rows, PackedRows& packed);
    bool readHeld(const FetchRequest& request, const std::vector<int>& conditionFields,
                  std::vector<Row>& rows, std::unique_ptr<HeldRows>& held);
    // Whether a row's values pass the filter (values of the condition
    // fields as the driver gave them).
    bool shownByFilter(const QVariant* values, const std::vector<int>& conditionFields) const;
    // Packs a held row that was not yet taken from its read.
    void takeHeld(const Row& row) const;
    void setHeld(std::unique_ptr<HeldRows> held);
    // Takes every held row not yet taken, and lets the read go.
    void releaseHeld();
    QStringList detailFieldNames() const;
    QVariantList masterValues() const;
    void masterChanged();
    void connectMaster();
    void moveTo(int row, bool checkBrowse);
    int findRowByKey(const QVariantList& key) const;

    Connection* m_connection = nullptr;
    FetchMode m_fetchMode = FetchMode::All;
    bool m_updatePersistent = false;

    DataSetState m_state = DataSetState::Inactive;
    QList<Field*> m_fields;
    std::vector<Row> m_rows;
    // The packed rows of the last read, each row holding its key's values
    // and then one value per field.
    mutable PackedRows m_packed;
    qsizetype m_packedKeySize = 0;
    // The held read the rows not yet taken are in, and its tie to the
    // connection's closing.
    std::unique_ptr<HeldRows> m_held;
    QMetaObject::Connection m_heldClosing;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;

    // While editing: the row as it was, for cancel and for finding the
    // stored row. The pending values themselves are in m_rows[m_current].
    Row m_original;
    bool m_modified = false;
    // Set-key state: the values entered, one per field.
    QVariantList m_keyBuffer;
    DataSetState m_stateBeforeKey = DataSetState::Browse;
    // The row being calculated, inside the calc-fields handler.
    Row* m_calcRow = nullptr;
    bool m_destroying = false;

    QString m_filter;
    bool m_filtered = false;
    std::vector<Condition> m_conditions;

    DataSource* m_masterSource = nullptr;
    QString m_masterFields;
    QVariantList m_lastMasterValues;
    // The master moved while a pending row could not be posted: the detail
    // stays on the rows of the master that row belongs to, and follows once
    // the row is stored or dropped.
    bool m_masterMovedMeanwhile = false;
    void followMasterIfItMoved();
    QList<QMetaObject::Connection> m_masterConnections;

    QString m_indexName;
    QStringList m_indexFields;

    QString m_rangeField;
    QVariant m_rangeValue;

    std::vector<Handler> m_handlers;

    void writePendingEdits();
    std::vector<std::pair<int, EditWriter>> m_editWriters;
    int m_nextEditWriter = 1;
};

} // namespace db
