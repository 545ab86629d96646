/*
 * Keeps the rows of a query in memory behind a cursor, and moves between closed, browsing,
 * editing, inserting and key-entry states. reload() does the reading: it tries a held read, then a
 * packed one, then plain rows from fetchRows(), and a row's `packed` number tells which form it is
 * in. valueAt(), keyAt() and unpacked() hide that difference from the rest. Edits change the
 * current row in place, with m_original as the way back, and post() hands them to insertRow() or
 * updateRow(). Refreshing, moving away and following a master first settle a pending edit through
 * checkBrowseMode(), because reload() drops it.
 */
#include "db/DataSet.h"

#include "core/Errors.h"
#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/FailureReporter.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace db {
namespace {

// CalcFields has to stay the last enumerator: the handler table gets its size from it, and run()
// indexes that table without a bounds check.
constexpr int kEventCount = int(DataSetEvent::CalcFields) + 1;

// Does not return, so the code after a failed check may rely on the checked condition.
[[noreturn]] void dbError(const QString& message)
{
    throw core::DatabaseError(message.toStdString());
}

// Judges by the stored type alone: a text such as "12" is not numeric here, though sameValue()
// still compares it by value when the other side is a number.
bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Equality as a key lookup or filter sees it: numbers by value (a text that
// reads as the number counts), text without trailing spaces, null equal to
// nothing but null.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Nulls are settled before the conversions below, which could turn a typed null into 0 and let
    // it equal a real 0.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (isNumeric(a) || isNumeric(b)) {
        bool okA = false, okB = false;
        // Whole numbers are compared as qint64 because doubles merge neighbours beyond 2^53:
        // 9007199254740993 and 9007199254740992 become the same double. A text like "12.0" fails
        // the integer conversion and is compared with 12 as a double further down, where the two
        // are equal.
        const bool integral = a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double;
        if (integral) {
            const qint64 x = a.toLongLong(&okA);
            const qint64 y = b.toLongLong(&okB);
            if (okA && okB)
                return x == y;
        }
        const double x = a.toDouble(&okA);
        const double y = b.toDouble(&okB);
        return okA && okB && x == y;
    }
    return rightTrimmed(a.toString()) == rightTrimmed(b.toString());
}

// A value as it came from the driver, in the form the field keeps.
QVariant normalized(const Field* f, const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    switch (f->type()) {
    case FieldType::Integer: {
        if (v.typeId() == QMetaType::Double) {
            // A sum can come as a double (a driver that types DECIMAL so) and
            // exceed 64 bits; casting such a value (or NaN) would be undefined.
            const double d = v.toDouble();
            // The bounds differ on purpose: -2^63 fits into qint64, while 2^63 is the first value
            // that does not. NaN fails both comparisons, so the negated test catches it too.
            if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
                throw core::RangeError(
                    QStringLiteral("Value %1 is out of range for integer field '%2'")
                        .arg(d)
                        .arg(f->fieldName())
                        .toStdString());
            // The cast drops the fraction towards zero: 2.9 is kept as 2 and -2.9 as -2.
            return QVariant(qint64(d));
        }
        return QVariant(v.toLongLong());
    }
    case FieldType::Float:
        return QVariant(v.toDouble());
    case FieldType::String:
        // An engine may pad CHAR values to their length.
        return QVariant(rightTrimmed(v.toString()));
    case FieldType::Date:
        return QVariant(v.toDate());
    case FieldType::DateTime:
        return QVariant(v.toDateTime());
    default:
        return v;
    }
}

// As text.toLongLong(ok), with the common case (a few ASCII digits, no
// sign, no spaces) read without the general conversion's copy.
qint64 wholeNumber(QStringView text, bool* ok)
{
    // Eighteen digits give at most 999999999999999999, which is below the qint64 limit, so the
    // loop needs no overflow check.
    if (!text.isEmpty() && text.size() <= 18) {
        qint64 n = 0;
        qsizetype i = 0;
        for (; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                break;
            n = n * 10 + (c - u'0');
        }
        // Reaching the end means that the text was digits throughout. Otherwise the partial sum is
        // thrown away and the general conversion reads the text from its start, which covers
        // signs, spaces and longer numbers.
        if (i == text.size()) {
            *ok = true;
            return n;
        }
    }
    return text.toLongLong(ok);
}

// The text of a string field's value as normalized() keeps it, when the
// driver gave a text that is not null; false otherwise.
bool trimmedText(const Field* f, const QVariant& v, QStringView& text)
{
    // The type test is what makes the cast of constData() below valid. The view handed back points
    // into the variant's own string, so it may be used only while `v` lives unchanged.
    if (f->type() != FieldType::String || v.typeId() != QMetaType::QString || v.isNull())
        return false;
    const QString& s = *static_cast<const QString*>(v.constData());
    // A variant that holds a null string need not count as null itself, so the string is asked as
    // well.
    if (s.isNull())
        return false;
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    text = QStringView(s).left(end);
    return true;
}

// Puts normalized(f, v) into the row being packed. The values a driver
// gives most (whole numbers, texts, doubles, nulls) go in as that QVariant
// would, without making it; the rest go through normalized().
void putNormalized(PackedRows& packed, const Field* f, const QVariant& v)
{
    if (v.isNull() || !v.isValid()) {
        packed.addInvalid();
        return;
    }
    const int type = v.typeId();
    switch (f->type()) {
    case FieldType::Integer:
        // Other types, such as a sum that came as a double, leave the switch and go through
        // normalized(), whose range check they need.
        if (type == QMetaType::LongLong || type == QMetaType::Int) {
            packed.addLongLong(v.toLongLong());
            return;
        }
        break;
    case FieldType::Float:
        if (type == QMetaType::Double) {
            packed.addDouble(v.toDouble());
            return;
        }
        break;
    case FieldType::String:
        // As rightTrimmed: a text that is not null stays so, and only its
        // trailing spaces go; a null one is left to normalized().
        if (QStringView text; trimmedText(f, v, text)) {
            packed.addText(text);
            return;
        }
        break;
    default:
        break;
    }
    packed.add(normalized(f, v));
}

// Restores the state the dataset had before a temporary one.
class StateGuard
{
public:
    // Writes the state directly instead of through setState(), so passing states such as Opening
    // and CalcFields send no stateChanged signal.
    StateGuard(DataSetState& state, DataSetState temporary) : m_state(state), m_saved(state)
    {
        m_state = temporary;
    }
    // Runs during an exception as well, so a failed read or a throwing handler cannot leave the
    // temporary state behind.
    ~StateGuard() { m_state = m_saved; }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

private:
    // A reference into the dataset, which therefore has to outlive the guard.
    DataSetState& m_state;
    DataSetState m_saved;
};

} // namespace

DataSet::DataSet(QObject* parent) : QObject(parent), m_handlers(kEventCount) {}

DataSet::~DataSet()
{
    // Makes removeField() and masterChanged() return at once, so that nothing works on the rows
    // while the object is being taken down.
    m_destroying = true;
    for (const auto& c : std::as_const(m_masterConnections))
        disconnect(c);
    // The fields go first, while the list they are taken from still exists.
    const QList<Field*> fields = m_fields;
    m_fields.clear();
    qDeleteAll(fields);
}

void DataSet::setConnection(Connection* connection)
{
    // Rows of an open dataset may still be held by the connection, and setHeld() listens to that
    // connection for its closing, so it cannot be exchanged underneath them.
    if (active())
        dbError(QStringLiteral("Cannot change the connection of an open dataset"));
    m_connection = connection;
}

// Opens a closed connection on demand. The result is not null, since a missing connection throws.
Connection* DataSet::requireConnection() const
{
    if (!m_connection)
        dbError(QStringLiteral("%1: no connection").arg(objectName()));
    if (!m_connection->connected())
        m_connection->open();
    return m_connection;
}

// Key entry does not count as editing: values set in that state go into m_keyBuffer and not into a
// row.
bool DataSet::editing() const
{
    return m_state == DataSetState::Edit || m_state == DataSetState::Insert;
}

void DataSet::addField(Field* field)
{
    // A row's values line up with m_fields by index, so a late field would have no column in rows
    // already read. During Opening the new rows are not in place yet, which is why fields may be
    // added then.
    if (active() && m_state != DataSetState::Opening)
        dbError(QStringLiteral("Cannot add a field to an open dataset"));
    m_fields.append(field);
}

// A field's index is also its column in the rows, so removing it shifts the later columns in the
// rows, in the copy kept for cancel() and in the key buffer.
void DataSet::removeField(Field* field)
{
    if (m_destroying)
        return;
    const qsizetype i = m_fields.indexOf(field);
    if (i < 0)
        return;
    // A packed row holds the values of the fields as they were: made plain
    // first, so that the column goes from it too.
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        unpacked(r);
    setHeld(nullptr);
    // Has to come after the rows were unpacked: unpacked() and takeHeld() count columns with
    // fieldCount(), and a shorter list would make them lose the last column.
    m_fields.removeAt(i);
    for (Row& r : m_rows)
        if (i < r.values.size())
            r.values.removeAt(i);
    // The copy and the key buffer are empty outside of an edit or key entry, so their sizes are
    // checked before the column is taken out.
    if (i < m_original.values.size())
        m_original.values.removeAt(i);
    if (i < m_keyBuffer.size())
        m_keyBuffer.removeAt(i);
}

void DataSet::clearFields()
{
    const QList<Field*> fields = m_fields;
    // The list is emptied before the fields are deleted, so a removeField() call made during their
    // destruction finds nothing and returns without touching the rows.
    m_fields.clear();
    qDeleteAll(fields);
}

// Ignores case and returns the first match, or null when there is none; fieldByName() turns that
// null into an exception.
Field* DataSet::findField(const QString& fieldName) const
{
    for (Field* f : m_fields)
        if (f->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

Field* DataSet::fieldByName(const QString& fieldName) const
{
    Field* f = findField(fieldName);
    if (!f)
        dbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), fieldName));
    return f;
}

void DataSet::setHandler(DataSetEvent event, Handler handler)
{
    m_handlers[std::size_t(event)] = std::move(handler);
}

DataSet::Handler DataSet::handler(DataSetEvent event) const
{
    return m_handlers[std::size_t(event)];
}

// An event without a handler does nothing. What a handler throws passes through to the caller, so
// a handler of a Before event can stop the operation: a throw in BeforePost leaves the row
// pending.
void DataSet::run(DataSetEvent event)
{
    const Handler& h = m_handlers[std::size_t(event)];
    if (h)
        h(*this);
}

void DataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    // Set before the signal, so that a slot asking for the state already sees the new one.
    m_state = state;
    emit stateChanged(state);
}

void DataSet::checkActive() const
{
    if (!active())
        dbError(QStringLiteral("%1: Cannot perform this operation on a closed dataset")
                    .arg(objectName()));
}

void DataSet::checkEditing() const
{
    if (!editing())
        dbError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
}

// ---- opening and closing

void DataSet::open()
{
    if (active())
        return;
    run(DataSetEvent::BeforeOpen);
    requireConnection();
    prepareOpen();
    // Needed before the read, because reload() orders by these columns and detailFieldNames()
    // pairs the master's fields with them.
    m_indexFields = m_indexName.isEmpty() ? QStringList() : indexColumns(m_indexName);
    // Parse before anything shows, so that a bad filter fails the open.
    if (m_filtered)
        setFilter(m_filter);
    m_rows.clear();
    m_current = -1;
    {
        // The Opening state lets addField() work during the read. The guard takes it back before
        // setState() runs, so listeners see one change, to Browse, and a read that throws leaves
        // the state as it was.
        StateGuard guard(m_state, DataSetState::Opening);
        reload(false);
    }
    m_bof = true;
    // An empty dataset is at its beginning and at its end at once.
    m_eof = m_rows.empty();
    setState(DataSetState::Browse);
    emit rowsReset();
    emit currentRowChanged(m_current, -1);
    run(DataSetEvent::AfterOpen);
    run(DataSetEvent::AfterScroll);
}

void DataSet::close()
{
    if (!active())
        return;
    run(DataSetEvent::BeforeClose);
    m_rows.clear();
    m_packed.clear();
    // With m_rows already empty, no row refers to the held read any more, so it can be dropped
    // without first copying values out as releaseHeld() does.
    setHeld(nullptr);
    m_original = {};
    // close() does not call checkBrowseMode(): an edit still pending here is given up, not posted.
    m_modified = false;
    const int previous = m_current;
    m_current = -1;
    m_lastMasterValues.clear();
    m_masterMovedMeanwhile = false;
    setState(DataSetState::Inactive);
    emit rowsReset();
    if (previous != -1)
        emit currentRowChanged(-1, previous);
    afterClose();
    run(DataSetEvent::AfterClose);
}

// ---- reading

QStringList DataSet::detailFieldNames() const
{
    if (!m_masterSource || m_masterFields.trimmed().isEmpty())
        return {};
    const QStringList masters = m_masterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList details;
    for (int i = 0; i < masters.size(); ++i) {
        // Pairs by position: master fields "ID;LINE" with an index on CUST alone give the detail
        // columns CUST and LINE. A master field beyond the index's columns is taken to have the
        // same name in the detail.
        if (i < m_indexFields.size())
            details << m_indexFields.at(i);
        else
            details << masters.at(i).trimmed();
    }
    return details;
}

QVariantList DataSet::masterValues() const
{
    QVariantList values;
    if (!m_masterSource)
        return values;
    DataSet* master = m_masterSource->dataSet();
    // An empty list stands for "no master row". reload() notices that its size differs from the
    // list of detail columns and then shows nothing.
    if (!master || !master->active() || master->currentRow() < 0)
        return values;
    for (const QString& name : m_masterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const Field* f = master->findField(name.trimmed());
        // A name the master lacks gives a null instead of being skipped, which keeps the values
        // lined up with the detail columns; reload() treats a null as matching no row.
        values << (f ? f->value() : QVariant());
    }
    return values;
}

void DataSet::reload(bool keepPosition)
{
    // The read goes into local variables and reaches the members only once it has succeeded, so a
    // failed read leaves the old rows and the cursor in place. No signal is sent from here: the
    // callers emit rowsReset and currentRowChanged afterwards. The key is copied now because it
    // lives in a row that is about to be replaced.
    QVariantList key;
    int position = m_current;
    if (keepPosition && m_current >= 0) {
        const Row& current = m_rows[std::size_t(m_current)];
        for (qsizetype j = 0; j < keySize(current); ++j)
            key << keyAt(current, int(j));
    }

    std::vector<Row> rows;
    PackedRows packed;
    std::unique_ptr<HeldRows> held;
    bool readAsPacked = false;
    // The filter's fields are looked up once for all rows of the read.
    std::vector<int> conditionFields;
    if (m_filtered)
        for (const Condition& c : m_conditions)
            conditionFields.push_back(fieldByName(c.field)->index());
    const QStringList details = detailFieldNames();
    const QVariantList masters = masterValues();
    m_lastMasterValues = masters;
    bool restrictedToNothing = false;
    if (!details.isEmpty()) {
        // A detail with no master row shows nothing, and never the table.
        restrictedToNothing = masters.size() != details.size() ||
                              std::any_of(masters.begin(), masters.end(),
                                          [](const QVariant& v) { return v.isNull(); });
    }
    // In SQL a comparison with null is not true for any row, so the query is spared.
    if (hasRange() && m_rangeValue.isNull())
        restrictedToNothing = true;
    if (!restrictedToNothing) {
        FetchRequest request;
        request.detailFields = details;
        request.masterValues = masters;
        if (hasRange()) {
            // A range is passed on as one more equality next to the master link. Both lists grow
            // together, since a column and its value are matched by position.
            request.detailFields << m_rangeField;
            request.masterValues << m_rangeValue;
        }
        request.orderFields = m_indexFields;
        if (m_filtered) {
            // The rows that come back are tested against the conditions here as well, so the fetch
            // does not have to apply them.
            for (const Condition& c : m_conditions) {
                request.filterFields << c.field;
                request.filterValues << c.value;
            }
        }
        // The cheapest form is tried first. A reader that returns false leaves the work to the
        // next one, and fetchRows() takes what neither can do, such as datasets with calculated
        // fields.
        readAsPacked = readHeld(request, conditionFields, rows, held) ||
                       readPacked(request, conditionFields, rows, packed);
        if (!readAsPacked)
            rows = fetchRows(request);
    }
    if (readAsPacked) {
        // These three belong together: a row's `packed` number is a position in m_packed or in the
        // held read. After a held read m_packed starts empty, and takeHeld() fills it as rows are
        // asked for.
        m_rows = std::move(rows);
        m_packed = std::move(packed);
        setHeld(std::move(held));
    } else {
        std::vector<Row> kept;
        kept.reserve(rows.size());
        for (Row& r : rows) {
            for (int i = 0; i < fieldCount(); ++i)
                r.values[i] = normalized(m_fields.at(i), r.values.at(i));
            // The values are normalized first, so the filter compares the form the fields keep.
            // Calculated fields come after it, so rows that do not show cost no handler call.
            if (m_filtered && !matchesFilter(r.values, conditionFields))
                continue;
            calculate(r);
            kept.push_back(std::move(r));
        }
        m_rows = std::move(kept);
        m_packed.clear();
        setHeld(nullptr);
    }
    // Whatever edit was pending is gone from here on, which is why refresh(), setIndexName() and
    // masterChanged() settle it before they call this.
    m_original = {};
    m_modified = false;

    int found = -1;
    if (keepPosition && !key.isEmpty()) {
        // A key is one row's: the row where the old one stood, when it has
        // the key, is the one a search from the first row finds, without
        // taking every row before it from a held read.
        if (position >= 0 && position < recordCount()) {
            const Row& r = m_rows[std::size_t(position)];
            bool same = keySize(r) == key.size();
            for (int j = 0; j < key.size() && same; ++j)
                same = sameValue(keyAt(r, j), key.at(j));
            if (same)
                found = position;
        }
        if (found < 0)
            found = findRowByKey(key);
    }
    // When the old row has gone, the cursor keeps its position number, or takes the last row: from
    // position 7 with 5 rows left it goes to 4.
    if (found < 0)
        found = keepPosition ? std::min(position, recordCount() - 1) : 0;
    // The maximum covers a refresh that began without a current row: a position of -1 becomes the
    // first row as soon as there are rows.
    m_current = m_rows.empty() ? -1 : std::max(found, 0);
}

// A read without calculated fields is held packed: the values are put in
// as the eager read would keep them (normalized, filtered), and each comes
// out again, as the same QVariant, only when asked for.
bool DataSet::readPacked(const FetchRequest& request, const std::vector<int>& conditionFields,
                         std::vector<Row>& rows, PackedRows& packed)
{
    // calculate() writes its results into a row's own value list, which a packed row does not
    // have, so calculated fields rule this form out. readHeld() declines for the same reason.
    for (const Field* f : std::as_const(m_fields))
        if (f->isCalculated())
            return false;
    qsizetype keySize = -1;
    const int count = fieldCount();
    const bool read = fetchEach(
        request,
        [&] {
            // Forgets what was put in so far, so that a read that starts over does not show its
            // first rows twice.
            rows.clear();
            packed.clear();
        },
        [&](const QVariant* values, const QVariant* key, qsizetype keyCount) {
            if (m_filtered) {
                // A value its field cannot hold fails the read whether or not
                // its row shows, and before the filter looks at the row.
                for (int i = 0; i < count; ++i)
                    if (values[i].typeId() == QMetaType::Double)
                        normalized(m_fields.at(i), values[i]);
                if (!shownByFilter(values, conditionFields))
                    return;
            }
            if (keySize < 0)
                keySize = keyCount;
            // One key size, m_packedKeySize, serves the whole read. A row with another size would
            // have its field values looked up at the wrong place.
            if (keyCount != keySize)
                dbError(QStringLiteral("%1: a row's key differs in size").arg(objectName()));
            // The key stands before the fields: with a key of two values, field 3 is item 5 of the
            // packed row.
            packed.startRow(keyCount + count);
            for (qsizetype j = 0; j < keyCount; ++j)
                packed.add(key[j]);
            for (int i = 0; i < count; ++i)
                putNormalized(packed, m_fields.at(i), values[i]);
        });
    if (!read)
        return false;
    // Made once the count is known: a list that grew row by row would
    // hold itself and its larger copy at once.
    rows.resize(std::size_t(packed.size()));
    // A number from 0 up is the row's position in the packed values.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].packed = qsizetype(i);
    // Stays -1 when no row was added, and an empty read counts as having no key columns.
    m_packedKeySize = std::max<qsizetype>(keySize, 0);
    return true;
}

bool DataSet::shownByFilter(const QVariant* values, const std::vector<int>& conditionFields) const
{
    // The conditions are joined by AND, so the first that fails decides, and without conditions
    // the row shows.
    for (std::size_t c = 0; c < m_conditions.size(); ++c) {
        const Field* f = m_fields.at(conditionFields[c]);
        const QVariant& v = values[conditionFields[c]];
        QStringView text;
        // A text that is not null is compared as a view, without a copy. Anything else takes the
        // same way as a plain row, through normalized() and matchesCondition(), so both kinds of
        // read show the same rows.
        if (trimmedText(f, v, text) ? !matchesText(m_conditions[c], text)
                                    : !matchesCondition(m_conditions[c], normalized(f, v)))
            return false;
    }
    return true;
}

// A read the connection's client library holds (a stored result) is read
// through once for the filter's fields alone; each row's values are taken
// from it when first asked for, as the packed read would have put them.
bool DataSet::readHeld(const FetchRequest& request, const std::vector<int>& conditionFields,
                       std::vector<Row>& rows, std::unique_ptr<HeldRows>& held)
{
    for (const Field* f : std::as_const(m_fields))
        if (f->isCalculated())
            return false;
    std::vector<qsizetype> shown;
    qsizetype at = 0;
    // Without a filter no field is asked for while the rows are counted.
    held = fetchHeld(
        request, m_filtered ? conditionFields : std::vector<int>(),
        [&] {
            shown.clear();
            at = 0;
        },
        [&](const QVariant* values, const QVariant*, qsizetype) {
            // Counts the rows that the filter drops too, because the held read is later addressed
            // by the position in its full result.
            const qsizetype row = at++;
            if (!m_filtered || shownByFilter(values, conditionFields))
                shown.push_back(row);
        });
    if (!held)
        return false;
    // A count of 0 or more means that the rows show one to one, so row i is held row i. A negative
    // one means that the positions gathered in `shown` apply.
    const qsizetype all = held->allShown();
    rows.resize(all >= 0 ? std::size_t(all) : shown.size());
    // Held row n is written as -2 - n, which keeps -1 free for plain rows. If rows 1 and 3 of the
    // result pass the filter, the two rows get -3 and -5.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].packed = -2 - (all >= 0 ? qsizetype(i) : shown[i]);
    m_packedKeySize = held->keyCount();
    return true;
}

void DataSet::takeHeld(const Row& row) const
{
    // The reverse of the number given in readHeld(): -5 is held row 3.
    const qsizetype index = -2 - row.packed;
    const int count = fieldCount();
    const bool taken = m_held && m_held->read(index, [&](const QVariant* values,
                                                         const QVariant* key, qsizetype keyCount) {
        // The row now points into m_packed, so its next access does not come here again. Packed
        // rows stand in the order in which they were asked for, not in the order of m_rows.
        row.packed = m_packed.startRow(keyCount + count);
        for (qsizetype j = 0; j < keyCount; ++j)
            m_packed.add(key[j]);
        for (int i = 0; i < count; ++i)
            putNormalized(m_packed, m_fields.at(i), values[i]);
    });
    if (taken)
        return;
    // Not to be met: the read is let go only after every row was taken.
    qWarning("%s: a held row could not be read", qPrintable(objectName()));
    // The row gets a place filled with invalid values, so the callers, which go on to read from
    // m_packed, still have a valid position.
    row.packed = m_packed.startRow(m_packedKeySize + count);
    for (qsizetype i = 0; i < m_packedKeySize + count; ++i)
        m_packed.addInvalid();
}

void DataSet::setHeld(std::unique_ptr<HeldRows> held)
{
    // The link to the previous read goes first, so that at most one is kept for closing.
    disconnect(m_heldClosing);
    m_held = std::move(held);
    // The connection's closing would take the client library's result away, so releaseHeld() has
    // to copy the remaining rows before that.
    if (m_held && m_connection)
        m_heldClosing =
            connect(m_connection, &Connection::aboutToClose, this, &DataSet::releaseHeld);
}

// Takes over the rows nobody has asked for yet; it has to run while the held read can still be
// read. Afterwards the dataset works without it.
void DataSet::releaseHeld()
{
    if (m_held)
        for (const Row& r : m_rows)
            if (r.packed < -1)
                takeHeld(r);
    setHeld(nullptr);
}

QVariant DataSet::valueAt(const Row& row, int fieldIndex) const
{
    if (row.packed < -1)
        takeHeld(row);
    // A held row was given a number from 0 up just above, so a negative one can only be -1 here: a
    // plain row with its own values.
    if (row.packed < 0)
        return row.values.value(fieldIndex);
    // Packed items are one run of key and fields, so the index is checked first: -1 would
    // otherwise read the last key value.
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return QVariant();
    return m_packed.value(row.packed, m_packedKeySize + fieldIndex);
}

QVariant DataSet::keyAt(const Row& row, int keyIndex) const
{
    if (row.packed < -1)
        takeHeld(row);
    if (row.packed < 0)
        return row.key.value(keyIndex);
    // An index past the key would otherwise return a field's value.
    if (keyIndex < 0 || keyIndex >= m_packedKeySize)
        return QVariant();
    return m_packed.value(row.packed, keyIndex);
}

qsizetype DataSet::keySize(const Row& row) const
{
    // Answers for a held row without taking it, so comparing sizes costs no read.
    return row.packed == -1 ? row.key.size() : m_packedKeySize;
}

DataSet::Row& DataSet::unpacked(std::size_t row)
{
    // Gives a row its own key and values so that they can be changed; packed values are only read.
    // The reference holds until m_rows is resized or replaced.
    Row& r = m_rows[row];
    if (r.packed < -1)
        takeHeld(r);
    if (r.packed >= 0) {
        r.key = m_packed.values(r.packed, 0, m_packedKeySize);
        r.values = m_packed.values(r.packed, m_packedKeySize, fieldCount());
        r.packed = -1;
    }
    return r;
}

int DataSet::findRowByKey(const QVariantList& key) const
{
    // Searches from the front, and comparing the keys takes the held rows on the way. reload()
    // therefore tries the old position before it comes here.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows[i];
        if (keySize(r) != key.size())
            continue;
        bool same = true;
        for (int j = 0; j < key.size() && same; ++j)
            same = sameValue(keyAt(r, j), key.at(j));
        if (same)
            return int(i);
    }
    return -1;
}

void DataSet::calculate(Row& row)
{
    bool any = false;
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_fields.at(i)->isCalculated()) {
            // Cleared before the handler runs, so that a field it leaves unset shows null and not
            // the value of an earlier calculation.
            row.values[i] = QVariant();
            any = true;
        }
    }
    const Handler& h = m_handlers[std::size_t(DataSetEvent::CalcFields)];
    if (!any || !h)
        return;
    Row* saved = m_calcRow;
    // Points the field accessors at this row, which need not be the current one: during reload()
    // it is not in m_rows yet. The row has to be plain, as its value list is used directly. The
    // former pointer is kept for a calculation started within another.
    m_calcRow = &row;
    StateGuard guard(m_state, DataSetState::CalcFields);
    try {
        h(*this);
    } catch (...) {
        // Without this a throwing handler would leave the accessors pointing at a row that may
        // soon be gone.
        m_calcRow = saved;
        throw;
    }
    m_calcRow = saved;
}

QVariant DataSet::rowValue(int row, int fieldIndex) const
{
    // An empty or closed dataset has -1 as its current row, so reading a field then gives an
    // invalid value and does not throw.
    if (row < 0 || row >= recordCount() || fieldIndex < 0 || fieldIndex >= fieldCount())
        return QVariant();
    return valueAt(m_rows[std::size_t(row)], fieldIndex);
}

QVariant DataSet::currentValue(int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return QVariant();
    // The order matters: a calculation looks at its own row whatever else goes on, and key entry
    // reads the key typed so far, not the row under the cursor.
    if (m_calcRow)
        return m_calcRow->values.value(fieldIndex);
    if (m_state == DataSetState::SetKey)
        return m_keyBuffer.value(fieldIndex);
    return rowValue(m_current, fieldIndex);
}

void DataSet::setCurrentValue(int fieldIndex, const QVariant& value)
{
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        dbError(QStringLiteral("%1: no such field").arg(objectName()));
    Field* f = m_fields.at(fieldIndex);
    if (m_calcRow) {
        // A CalcFields handler may set calculated fields alone; stored values stay out of its
        // reach.
        if (!f->isCalculated())
            dbError(QStringLiteral("Field '%1' cannot be modified").arg(f->fieldName()));
        m_calcRow->values[fieldIndex] = f->convert(value);
        return;
    }
    if (m_state == DataSetState::SetKey) {
        m_keyBuffer[fieldIndex] = f->convert(value);
        return;
    }
    if (f->isCalculated() || f->readOnly())
        dbError(QStringLiteral("Field '%1' cannot be modified").arg(f->fieldName()));
    checkEditing();
    // Converted before the row is touched, so a value the field refuses leaves the row and
    // m_modified unchanged.
    const QVariant converted = f->convert(value);
    Row& row = unpacked(std::size_t(m_current));
    row.values[fieldIndex] = converted;
    m_modified = true;
    // Calculated fields may depend on the value just set, so they are worked out again before the
    // change is announced.
    calculate(row);
    emit rowChanged(m_current);
}

// ---- navigation

void DataSet::moveTo(int row, bool checkBrowse)
{
    checkActive();
    if (checkBrowse && (editing() || m_state == DataSetState::SetKey)) {
        // Settling drops an untouched new row and moves the rows behind it up by one: with the new
        // row at 2, a request for row 5 becomes one for row 4. The state is noted first because
        // checkBrowseMode() changes it.
        const bool droppingNewRow = m_state == DataSetState::Insert && !m_modified;
        const int pending = m_current;
        checkBrowseMode();
        if (droppingNewRow && row > pending)
            --row;
    }
    const int previous = m_current;
    if (m_rows.empty()) {
        m_current = -1;
    } else {
        // Positions outside the rows are pulled to the nearest end rather than refused.
        m_current = std::clamp(row, 0, recordCount() - 1);
    }
    // Staying on the same row sends no signal and runs no AfterScroll.
    if (m_current != previous) {
        emit currentRowChanged(m_current, previous);
        run(DataSetEvent::AfterScroll);
    }
}

void DataSet::setCurrentRow(int row)
{
    moveTo(row, true);
    // Landing on the first or last row this way does not set the flags: both are false unless
    // there are no rows.
    m_bof = m_rows.empty();
    m_eof = m_rows.empty();
}

void DataSet::first()
{
    moveTo(0, true);
    m_bof = true;
    m_eof = m_rows.empty();
}

void DataSet::last()
{
    moveTo(recordCount() - 1, true);
    m_eof = true;
    m_bof = m_rows.empty();
}

void DataSet::next()
{
    checkActive();
    // Settled here rather than in moveTo(), because posting or cancelling can change m_current and
    // the row count, and both are read next.
    if (editing())
        checkBrowseMode();
    // The end is reported only by a step beyond the last row: of three rows, arriving at row 2
    // leaves m_eof false, and the next call sets it without moving. A loop that runs until m_eof
    // thus sees the last row too.
    if (m_current >= recordCount() - 1) {
        m_eof = true;
        m_bof = m_rows.empty();
        return;
    }
    moveTo(m_current + 1, false);
    m_bof = false;
    m_eof = false;
}

void DataSet::prior()
{
    checkActive();
    if (editing())
        checkBrowseMode();
    // The mirror image of next(): the beginning is reported when a step before row 0 is tried, not
    // on reaching row 0.
    if (m_current <= 0) {
        m_bof = true;
        m_eof = m_rows.empty();
        return;
    }
    moveTo(m_current - 1, false);
    m_bof = false;
    m_eof = false;
}

// ---- changing rows

void DataSet::startNewRow(int position)
{
    checkActive();
    if (!canModify())
        dbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
    checkBrowseMode();
    run(DataSetEvent::BeforeInsert);
    // Clamped after settling, which may have dropped an earlier new row and left the requested
    // position one too far. recordCount() itself is allowed and means the end.
    position = std::clamp(position, 0, recordCount());
    Row row;
    row.values = QVariantList(fieldCount());
    // The master link's values come first, so that the new-row handler
    // already sees them.
    const QStringList details = detailFieldNames();
    const QVariantList masters = masterValues();
    for (int i = 0; i < details.size() && i < masters.size(); ++i)
        if (Field* f = findField(details.at(i)))
            row.values[f->index()] = normalized(f, masters.at(i));
    m_rows.insert(m_rows.begin() + position, std::move(row));
    const int previous = m_current;
    m_current = position;
    m_original = {};
    m_modified = false;
    // Done before the row is announced, so that listeners find its calculated values in place.
    calculate(m_rows[std::size_t(position)]);
    setState(DataSetState::Insert);
    emit rowInserted(position);
    emit currentRowChanged(m_current, previous);
    try {
        run(DataSetEvent::NewRecord);
    } catch (...) {
        // A new-row handler that fails leaves no half-made row behind.
        m_rows.erase(m_rows.begin() + m_current);
        const int removed = m_current;
        // The cursor goes back to where it stood before the insert, as far as that row number
        // still exists.
        m_current = m_rows.empty() ? -1 : std::min(previous, recordCount() - 1);
        setState(DataSetState::Browse);
        emit rowRemoved(removed);
        emit currentRowChanged(m_current, removed);
        throw;
    }
    // What the handler set is the new row's starting point, not a change.
    m_modified = false;
    emit rowChanged(m_current);
    run(DataSetEvent::AfterInsert);
}

void DataSet::append()
{
    checkActive();
    startNewRow(recordCount());
}

void DataSet::insert()
{
    checkActive();
    // The new row takes the current row's place and pushes it down by one.
    startNewRow(m_current < 0 ? 0 : m_current);
}

void DataSet::edit()
{
    checkActive();
    if (editing())
        return;
    if (m_state == DataSetState::SetKey)
        checkBrowseMode();
    // There is no row to edit, so an edit of an empty dataset begins a new row.
    if (m_rows.empty()) {
        append();
        return;
    }
    if (!canModify())
        dbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
    run(DataSetEvent::BeforeEdit);
    // The whole row with its key is copied in plain form: cancel() puts it back, and updateRow()
    // receives it next to the changed row.
    m_original = unpacked(std::size_t(m_current));
    m_modified = false;
    setState(DataSetState::Edit);
    run(DataSetEvent::AfterEdit);
}

void DataSet::post()
{
    checkActive();
    if (!editing())
        return;
    // Values still in the editors have to reach the row before the BeforePost handler looks at it.
    writePendingEdits();
    run(DataSetEvent::BeforePost);
    // The reference is taken after the writers and the handler have run, as both may change the
    // dataset.
    Row& row = unpacked(std::size_t(m_current));
    // Written to a copy, so that a failure leaves the pending row as it was.
    Row written = row;
    // A new row whose key came back is stored: a failure after that (reading
    // it back) must not leave it pending, or the next post would store it
    // again. The post then completes and the failure is reported after it.
    std::exception_ptr unread;
    if (m_state == DataSetState::Insert) {
        try {
            insertRow(written);
        } catch (...) {
            // No key means that the row was not stored, so the failure goes out at once and the
            // row stays pending for another try.
            if (written.key.isEmpty())
                throw;
            unread = std::current_exception();
        }
    } else {
        updateRow(m_original, written);
    }
    // Brings edited values, and those the store may have filled in, to the form a freshly read row
    // has.
    for (int i = 0; i < fieldCount(); ++i)
        written.values[i] = normalized(m_fields.at(i), written.values.at(i));
    calculate(written);
    row = std::move(written);
    m_original = {};
    m_modified = false;
    setState(DataSetState::Browse);
    emit rowChanged(m_current);
    run(DataSetEvent::AfterPost);
    // Catches up with a master that moved while this row could not be posted.
    followMasterIfItMoved();
    // Reported last, when the dataset is back in Browse: the caller learns of the failure, and
    // calling post() again does nothing instead of storing the row twice.
    if (unread) {
        try {
            std::rethrow_exception(unread);
        } catch (const std::exception& e) {
            dbError(QStringLiteral("%1: the row was stored, but reading it back failed: %2")
                        .arg(objectName(), QString::fromStdString(core::innermostMessage(e))));
        }
    }
}

void DataSet::cancel()
{
    if (m_state == DataSetState::SetKey) {
        m_keyBuffer.clear();
        setState(m_stateBeforeKey);
        return;
    }
    if (!editing())
        return;
    run(DataSetEvent::BeforeCancel);
    if (m_state == DataSetState::Insert) {
        const int removed = m_current;
        m_rows.erase(m_rows.begin() + removed);
        // The cursor takes the row that moved into the gap, or the last one: dropping row 3 of
        // four leaves it on row 2.
        m_current = m_rows.empty() ? -1 : std::min(removed, recordCount() - 1);
        m_modified = false;
        setState(DataSetState::Browse);
        emit rowRemoved(removed);
        emit currentRowChanged(m_current, removed);
    } else {
        m_rows[std::size_t(m_current)] = m_original;
        m_original = {};
        m_modified = false;
        setState(DataSetState::Browse);
        emit rowChanged(m_current);
    }
    run(DataSetEvent::AfterCancel);
    followMasterIfItMoved();
}

void DataSet::remove()
{
    checkActive();
    // A new row is not stored yet, so taking it out of memory is enough and no delete handler
    // runs.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty())
        dbError(QStringLiteral("%1: Cannot perform this operation on an empty dataset")
                    .arg(objectName()));
    if (!canModify())
        dbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
    // Pending changes are undone first, so that deleteRow() gets the row as it was before the
    // edit.
    if (m_state == DataSetState::Edit)
        cancel();
    run(DataSetEvent::BeforeDelete);
    // Comes before the row leaves m_rows, so a delete that throws keeps it on display.
    deleteRow(unpacked(std::size_t(m_current)));
    const int removed = m_current;
    m_rows.erase(m_rows.begin() + removed);
    m_current = m_rows.empty() ? -1 : std::min(removed, recordCount() - 1);
    emit rowRemoved(removed);
    emit currentRowChanged(m_current, removed);
    run(DataSetEvent::AfterDelete);
    run(DataSetEvent::AfterScroll);
}

void DataSet::checkBrowseMode()
{
    if (m_state == DataSetState::SetKey) {
        cancel();
        return;
    }
    if (!editing())
        return;
    // Has to precede the test of m_modified: a writer that sets a field turns it on, and without
    // this step a value still in an editor would be cancelled instead of posted.
    writePendingEdits();
    if (m_modified)
        post();
    else
        cancel();
}

int DataSet::addEditWriter(EditWriter writer)
{
    // Numbers are counted up and not handed out again, so an outdated one passed to
    // removeEditWriter() does not hit another writer.
    const int id = m_nextEditWriter++;
    m_editWriters.emplace_back(id, std::move(writer));
    return id;
}

void DataSet::removeEditWriter(int id)
{
    std::erase_if(m_editWriters, [id](const auto& entry) { return entry.first == id; });
}

void DataSet::writePendingEdits()
{
    // Copied: a writer may register or remove writers while it runs.
    const auto writers = m_editWriters;
    for (const auto& [id, writer] : writers)
        if (writer)
            writer();
}

void DataSet::refresh()
{
    checkActive();
    checkBrowseMode();
    // Read after settling, since dropping a new row moves the cursor.
    const int previous = m_current;
    reload(true);
    emit rowsReset();
    emit currentRowChanged(m_current, previous);
}

// ---- filter

void DataSet::setFilter(const QString& filter)
{
    // Collected aside, so that a filter that cannot be read throws and leaves the former text and
    // conditions in force.
    std::vector<Condition> conditions;
    static const QRegularExpression andSplit(QStringLiteral("\\s+AND\\s+"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Equality is the one comparison understood: "QTY = 5" is split into QTY and 5, while "QTY >
    // 5" does not match and is refused.
    static const QRegularExpression condition(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_$]*)\\s*=\\s*(.*?)\\s*$"));
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    if (!filter.trimmed().isEmpty()) {
        for (const QString& part : filter.split(andSplit)) {
            const QRegularExpressionMatch m = condition.match(part);
            if (!m.hasMatch())
                dbError(QStringLiteral("%1: Cannot read filter \"%2\"").arg(objectName(), filter));
            const QString literal = m.captured(2);
            Condition c;
            c.field = m.captured(1);
            if (literal.size() >= 2 && literal.startsWith(QLatin1Char('\'')) &&
                literal.endsWith(QLatin1Char('\''))) {
                QString text = literal.mid(1, literal.size() - 2);
                // Two quotes within a quoted text stand for one: 'it''s' becomes it's. A quoted
                // number such as '12' stays a text and is compared as one.
                text.replace(QStringLiteral("''"), QStringLiteral("'"));
                c.value = text;
            } else if (number.match(literal).hasMatch()) {
                bool whole = true;
                // The type chosen here steers matchesText(): 15 is kept as a 64-bit integer and
                // can be compared exactly, 15.0 as a double.
                if (literal.contains(QLatin1Char('.')))
                    c.value = literal.toDouble();
                else
                    c.value = literal.toLongLong(&whole);
                // A whole number beyond 64 bits would otherwise read as 0.
                if (!whole)
                    dbError(
                        QStringLiteral("%1: Cannot read filter \"%2\"").arg(objectName(), filter));
            } else {
                dbError(QStringLiteral("%1: Cannot read filter \"%2\"").arg(objectName(), filter));
            }
            conditions.push_back(c);
        }
    }
    m_filter = filter;
    m_conditions = std::move(conditions);
    // While filtering is off the conditions are just kept; setFiltered() reads the rows again when
    // it is switched on.
    if (active() && m_filtered)
        refresh();
}

void DataSet::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (active())
        refresh();
}

bool DataSet::matchesFilter(const QVariantList& values,
                            const std::vector<int>& conditionFields) const
{
    for (std::size_t i = 0; i < m_conditions.size(); ++i)
        if (!matchesCondition(m_conditions[i], values.value(conditionFields[i])))
            return false;
    return true;
}

bool DataSet::matchesCondition(const Condition& c, const QVariant& v) const
{
    // As in SQL, a null does not equal any literal.
    if (v.isNull())
        return false;
    return matchesText(c, rightTrimmed(v.toString()));
}

// `text`: the value as text, without trailing spaces.
bool DataSet::matchesText(const Condition& c, QStringView text)
{
    if (isNumeric(c.value)) {
        // Whole numbers compare exactly: as doubles, 64-bit amounts that
        // differ only in their last digits would count as equal.
        bool whole = false;
        const qint64 n = wholeNumber(text, &whole);
        if (whole && c.value.typeId() == QMetaType::LongLong)
            return n == c.value.toLongLong();
        // Reached by fractions on either side: a value "12.0" still equals the condition 12. A
        // text that is not a number matches no numeric condition.
        bool ok = false;
        const double x = text.toDouble(&ok);
        return ok && x == c.value.toDouble();
    }
    // Text is compared with regard to case; trailing spaces do not count on either side.
    return text == rightTrimmed(c.value.toString());
}

// ---- master-detail

void DataSet::setMasterSource(DataSource* source)
{
    if (source == m_masterSource)
        return;
    if (source && source->dataSet() == this)
        dbError(QStringLiteral("%1: a dataset cannot be its own master").arg(objectName()));
    m_masterSource = source;
    connectMaster();
    masterChanged();
}

void DataSet::setMasterFields(const QString& fields)
{
    if (fields == m_masterFields)
        return;
    m_masterFields = fields;
    // The remembered values belong to the former fields and must not be compared with those of the
    // new ones.
    m_lastMasterValues.clear();
    if (active()) {
        checkBrowseMode();
        refresh();
    }
}

void DataSet::connectMaster()
{
    for (const auto& c : std::as_const(m_masterConnections))
        disconnect(c);
    m_masterConnections.clear();
    if (!m_masterSource)
        return;
    // One slot can serve these signals because masterChanged() compares the master's values first:
    // a reset followed by a row change leads to one read, not two.
    auto changed = [this]() { masterChanged(); };
    m_masterConnections << connect(m_masterSource, &DataSource::currentRowChanged, this, changed)
                        << connect(m_masterSource, &DataSource::rowsReset, this, changed)
                        << connect(m_masterSource, &DataSource::rowChanged, this, changed)
                        << connect(m_masterSource, &DataSource::stateChanged, this, changed)
                        << connect(m_masterSource, &DataSource::dataSetChanged, this, changed)
                        << connect(m_masterSource, &QObject::destroyed, this, [this]() {
                               // Cleared before masterChanged() runs, which would otherwise use
                               // the source while it is being destroyed.
                               m_masterSource = nullptr;
                               m_masterConnections.clear();
                               masterChanged();
                           });
}

void DataSet::followMasterIfItMoved()
{
    if (!m_masterMovedMeanwhile)
        return;
    // Reset before the call, because masterChanged() sets it again when the pending row still
    // cannot be posted.
    m_masterMovedMeanwhile = false;
    masterChanged();
}

// Runs from the master's signals, so nothing may escape: when the pending
// row of this dataset cannot be posted, the failure is reported like any
// failed post and the detail stays as it is, never taking the unsaved row
// to the new master.
void DataSet::masterChanged()
{
    // A closed detail need not follow, as open() asks for the master's values itself.
    if (!active() || m_destroying)
        return;
    // A key being entered on the master is no row it stands on: the detail
    // follows once the master has gone to a row (or stayed where it was),
    // instead of fetching for the empty key and again for the one typed.
    if (m_masterSource && m_masterSource->dataSet() &&
        m_masterSource->dataSet()->state() == DataSetState::SetKey)
        return;
    const QVariantList values = masterValues();
    // Without a source the comparison does not count: the list is then empty and may equal the
    // last one, yet the rows have to be read again without the restriction.
    if (values == m_lastMasterValues && m_masterSource)
        return;
    try {
        checkBrowseMode();
    } catch (...) {
        // Remembered so that post() or cancel() brings the detail to the new master later.
        // m_lastMasterValues still holds the old values, so the difference is found then.
        m_masterMovedMeanwhile = true;
        reportFailure(std::current_exception());
        return;
    }
    m_masterMovedMeanwhile = false;
    try {
        const int previous = m_current;
        // The rows belong to another master now, so there is no position worth keeping and the
        // cursor starts at the first one.
        reload(false);
        m_bof = true;
        m_eof = m_rows.empty();
        emit rowsReset();
        emit currentRowChanged(m_current, previous);
    } catch (...) {
        reportFailure(std::current_exception());
    }
}

// ---- range

void DataSet::setRange(const QString& fieldName, const QVariant& value)
{
    // Only the form of the name is checked, so the column need not be one of the dataset's fields.
    // The name goes into the fetch request as a column.
    if (!Connection::isPlainIdentifier(fieldName))
        dbError(QStringLiteral("%1: \"%2\" is not a column name").arg(objectName(), fieldName));
    m_rangeField = fieldName;
    m_rangeValue = value;
    if (active())
        refresh();
}

void DataSet::cancelRange()
{
    if (!hasRange())
        return;
    m_rangeField.clear();
    m_rangeValue = QVariant();
    if (active())
        refresh();
}

// ---- index and keys

void DataSet::setIndexName(const QString& name)
{
    // The index's columns are not looked up while closed; open() does that, and a wrong name shows
    // itself there.
    if (!active()) {
        m_indexName = name;
        m_indexFields.clear();
        return;
    }
    // Index names are compared without case: the same index needs nothing.
    if (name.compare(m_indexName, Qt::CaseInsensitive) == 0) {
        m_indexName = name;
        return;
    }
    checkBrowseMode();
    // Looked up before the members change, so that a failing lookup keeps the former index.
    const QStringList columns = name.isEmpty() ? QStringList() : indexColumns(name);
    m_indexName = name;
    m_indexFields = columns;
    const int previous = m_current;
    reload(true);
    emit rowsReset();
    emit currentRowChanged(m_current, previous);
}

void DataSet::setKey()
{
    checkActive();
    checkBrowseMode();
    // Taken after settling. A second setKey() during key entry first cancels the running one, so
    // the state to return to is not SetKey itself, and the buffer starts empty.
    m_stateBeforeKey = m_state;
    m_keyBuffer = QVariantList(fieldCount());
    setState(DataSetState::SetKey);
}

bool DataSet::gotoKey()
{
    if (m_state != DataSetState::SetKey)
        dbError(QStringLiteral("%1: Dataset not in set-key mode").arg(objectName()));
    QList<int> compared;
    // With an index, its columns alone are compared, and those left null are passed over, so part
    // of a key is enough. Without one, every field that was given a value counts.
    if (!m_indexFields.isEmpty()) {
        for (const QString& name : std::as_const(m_indexFields))
            if (const Field* f = findField(name); f && !m_keyBuffer.value(f->index()).isNull())
                compared << f->index();
    } else {
        for (int i = 0; i < m_keyBuffer.size(); ++i)
            if (!m_keyBuffer.at(i).isNull())
                compared << i;
    }
    const QVariantList key = m_keyBuffer;
    m_keyBuffer.clear();
    // Key entry ends before the search, whatever its outcome, so that listeners and handlers
    // called by moveTo() read rows and not the key buffer.
    setState(m_stateBeforeKey);
    for (int r = 0; r < recordCount(); ++r) {
        const Row& row = m_rows[std::size_t(r)];
        // A key with nothing entered finds no row, rather than the first one.
        bool match = !compared.isEmpty();
        for (int i : std::as_const(compared))
            match = match && sameValue(valueAt(row, i), key.at(i));
        if (match) {
            moveTo(r, false);
            return true;
        }
    }
    // Nothing was found, and the cursor stays where it was.
    return false;
}

bool DataSet::locate(const QString& fieldName, const QVariant& value)
{
    checkActive();
    // Settled before the search, as posting or dropping a row may change the values and row
    // numbers it goes by.
    checkBrowseMode();
    const Field* f = fieldByName(fieldName);
    for (int r = 0; r < recordCount(); ++r) {
        // The first match from the top wins. The comparison is that of sameValue(), so the text
        // "7" finds the number 7, and a null finds a null. In a held read, rows behind the match
        // are not taken.
        if (sameValue(valueAt(m_rows[std::size_t(r)], f->index()), value)) {
            moveTo(r, false);
            return true;
        }
    }
    return false;
}

} // namespace db
