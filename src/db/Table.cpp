#include "db/Table.h"

#include "core/Errors.h"
#include "db/Connection.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <algorithm>
#include <climits>
#include <memory>

namespace db {
namespace {

[[noreturn]] void dbError(const QString& message)
{
    throw core::DatabaseError(message.toStdString());
}

bool identical(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace

Table::Table(QObject* parent) : DataSet(parent) {}

Table::~Table() = default;

void Table::setTableName(const QString& name)
{
    if (active())
        dbError(
            QStringLiteral("%1: Cannot change the table name of an open table").arg(objectName()));
    // An index belongs to its table: another table starts without one.
    if (name.compare(m_tableName, Qt::CaseInsensitive) != 0)
        setIndexName(QString());
    m_tableName = name;
}

void Table::prepareOpen()
{
    if (!Connection::isPlainIdentifier(m_tableName))
        dbError(QStringLiteral("%1: \"%2\" is not a table name").arg(objectName(), m_tableName));
    Connection* conn = requireConnection();
    m_columns = conn->columns(m_tableName);
    m_keyFields = conn->primaryKey(m_tableName);

    if (fields().isEmpty()) {
        // No fields declared: one for every column, dropped again on close.
        for (const ColumnInfo& c : m_columns)
            if (Connection::isPlainIdentifier(c.name))
                new Field(this, c.name, c.type, c.type == FieldType::String ? c.length : 0);
        m_defaultFields = true;
    } else {
        for (const Field* f : fields()) {
            if (f->isCalculated())
                continue;
            if (!Connection::isPlainIdentifier(f->fieldName()))
                dbError(QStringLiteral("%1: \"%2\" is not a column name")
                            .arg(objectName(), f->fieldName()));
            const bool found =
                std::any_of(m_columns.begin(), m_columns.end(), [&](const ColumnInfo& c) {
                    return c.name.compare(f->fieldName(), Qt::CaseInsensitive) == 0;
                });
            if (!found)
                dbError(QStringLiteral("%1: Field '%2' not found in table %3")
                            .arg(objectName(), f->fieldName(), m_tableName));
        }
    }
    m_hiddenKeys.clear();
    for (const QString& k : std::as_const(m_keyFields)) {
        const Field* f = findField(k);
        if (!f || f->isCalculated())
            m_hiddenKeys << k;
    }
}

void Table::afterClose()
{
    m_columns.clear();
    if (m_defaultFields) {
        clearFields();
        m_defaultFields = false;
    }
}

QString Table::selectList() const
{
    QStringList names;
    for (const Field* f : fields())
        if (!f->isCalculated())
            names << f->fieldName();
    names << m_hiddenKeys;
    return names.join(QStringLiteral(", "));
}

QString Table::selectStatement(const FetchRequest& request, QVariantList& binds, bool* exact) const
{
    bool allExact = true;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList(), m_tableName);
    if (!request.detailFields.isEmpty()) {
        QStringList conditions;
        for (int i = 0; i < request.detailFields.size(); ++i) {
            const QString& d = request.detailFields.at(i);
            if (!Connection::isPlainIdentifier(d))
                dbError(QStringLiteral("%1: \"%2\" is not a column name").arg(objectName(), d));
            conditions << d + QStringLiteral(" = ?");
            binds << request.masterValues.value(i);
        }
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    }
    QStringList narrowing;
    for (int i = 0; i < request.filterFields.size(); ++i) {
        bool same = false;
        const QString condition = narrowingCondition(request.filterFields.at(i),
                                                     request.filterValues.value(i), binds, same);
        if (!condition.isEmpty())
            narrowing << condition;
        allExact = allExact && same;
    }
    if (exact)
        *exact = allExact;
    if (!narrowing.isEmpty())
        sql +=
            (request.detailFields.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
            narrowing.join(QStringLiteral(" AND "));
    // The index's order, then the key so that equal index values keep one
    // order from one read to the next.
    QStringList order;
    for (const QString& c : request.orderFields)
        if (Connection::isPlainIdentifier(c))
            order << c;
    for (const QString& k : std::as_const(m_keyFields)) {
        bool listed = false;
        for (const QString& o : std::as_const(order))
            listed = listed || o.compare(k, Qt::CaseInsensitive) == 0;
        if (!listed)
            order << k;
    }
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    return sql;
}

std::vector<DataSet::Row> Table::fetchRows(const FetchRequest& request)
{
    std::vector<Row> rows;
    const int dataCount = fieldCount();
    fetchEach(
        request, [&] { rows.clear(); },
        [&](const QVariant* values, const QVariant* key, qsizetype keyCount) {
            Row& row = rows.emplace_back();
            row.values = QVariantList(values, values + dataCount);
            row.key = QVariantList(key, key + keyCount);
        });
    return rows;
}

// Where each value of a row comes from in the statement of selectList():
// the data fields (calculated fields take no column), then the hidden key
// columns. A key column that is a field's is taken from that field's value,
// not asked of the driver again.
struct Table::Columns
{
    std::vector<int> ofField; // -1: a calculated field
    std::vector<int> ofKey;   // a column, or -1 - the field it is taken from
    std::vector<QVariant> values;
    std::vector<QVariant> key;

    // The values of `fields` (all when null) of the row `query` is on.
    void read(const QSqlQuery& query, const std::vector<int>* fields)
    {
        if (fields) {
            for (const int i : *fields)
                if (ofField[std::size_t(i)] >= 0)
                    values[std::size_t(i)] = query.value(ofField[std::size_t(i)]);
            return;
        }
        for (std::size_t i = 0; i < values.size(); ++i)
            if (ofField[i] >= 0)
                values[i] = query.value(ofField[i]);
        for (std::size_t j = 0; j < key.size(); ++j)
            key[j] = ofKey[j] < 0 ? values[std::size_t(-1 - ofKey[j])] : query.value(ofKey[j]);
    }
};

Table::Columns Table::columnsOfRead() const
{
    Columns c;
    const int dataCount = fieldCount();
    c.ofField.assign(std::size_t(dataCount), -1);
    int column = 0;
    for (int i = 0; i < dataCount; ++i)
        if (!field(i)->isCalculated())
            c.ofField[std::size_t(i)] = column++;
    for (const QString& k : std::as_const(m_keyFields)) {
        const Field* f = findField(k);
        if (f && !f->isCalculated())
            c.ofKey.push_back(-1 - f->index());
        else
            c.ofKey.push_back(column + int(m_hiddenKeys.indexOf(k)));
    }
    c.values.resize(std::size_t(dataCount));
    c.key.resize(c.ofKey.size());
    return c;
}

bool Table::fetchEach(const FetchRequest& request, const std::function<void()>& restart,
                      const RowSink& sink)
{
    Connection* conn = requireConnection();
    QVariantList binds;
    const QString sql = selectStatement(request, binds);
    // One set of values for every row: the sink takes what it keeps.
    Columns c = columnsOfRead();
    conn->selectEach(sql, binds, restart, [&](const QSqlQuery& query) {
        c.read(query, nullptr);
        sink(c.values.data(), c.key.data(), qsizetype(c.key.size()));
    });
    return true;
}

// A read held in its query's stored result.
class Table::HeldQuery final : public DataSet::HeldRows
{
public:
    HeldQuery(std::unique_ptr<QSqlQuery> query, std::function<void(const QSqlQuery&)> read,
              std::function<void(const DataSet::RowSink&)> hand, qsizetype keyCount, qsizetype all)
        : m_query(std::move(query)), m_read(std::move(read)), m_hand(std::move(hand)),
          m_keyCount(keyCount), m_all(all)
    {
    }
    qsizetype keyCount() const override { return m_keyCount; }
    qsizetype allShown() const override { return m_all; }
    bool read(qsizetype index, const DataSet::RowSink& sink) override
    {
        if (!m_query || index > INT_MAX || !m_query->seek(int(index)))
            return false;
        m_read(*m_query);
        m_hand(sink);
        return true;
    }

private:
    std::unique_ptr<QSqlQuery> m_query;
    std::function<void(const QSqlQuery&)> m_read;
    std::function<void(const DataSet::RowSink&)> m_hand;
    qsizetype m_keyCount;
    qsizetype m_all;
};

std::unique_ptr<DataSet::HeldRows> Table::fetchHeld(const FetchRequest& request,
                                                    const std::vector<int>& wanted,
                                                    const std::function<void()>& restart,
                                                    const RowSink& sink)
{
    Connection* conn = requireConnection();
    if (!conn->holdsResults())
        return nullptr;
    // Normalizing refuses only a double for an integer field: such a
    // value must fail the read itself, so an integer field is held only
    // over a column of whole numbers.
    for (const Field* f : fields()) {
        if (f->isCalculated() || f->type() != FieldType::Integer)
            continue;
        const auto column =
            std::find_if(m_columns.begin(), m_columns.end(), [&](const ColumnInfo& c) {
                return c.name.compare(f->fieldName(), Qt::CaseInsensitive) == 0;
            });
        if (column == m_columns.end() || column->type != FieldType::Integer)
            return nullptr;
    }
    QVariantList binds;
    bool exact = false;
    const QString sql = selectStatement(request, binds, &exact);
    // Where the statement keeps what the filter shows, its rows are only
    // counted.
    exact = exact && conn->database().driver()->hasFeature(QSqlDriver::QuerySize);
    auto c = std::make_shared<Columns>(columnsOfRead());
    std::unique_ptr<QSqlQuery> query =
        conn->selectHeld(sql, binds, restart,
                         exact ? std::function<void(const QSqlQuery&)>()
                               : std::function<void(const QSqlQuery&)>([&](const QSqlQuery& q) {
                                     c->read(q, &wanted);
                                     sink(c->values.data(), nullptr, 0);
                                 }));
    const auto keyCount = qsizetype(c->key.size());
    const qsizetype all = exact ? qsizetype(std::max(query->size(), 0)) : -1;
    return std::make_unique<HeldQuery>(
        std::move(query), [c](const QSqlQuery& q) { c->read(q, nullptr); },
        [c](const RowSink& s) { s(c->values.data(), c->key.data(), qsizetype(c->key.size())); },
        keyCount, all);
}

// The filter compares a number with a text column by reading the text as a
// number, so "1", "01" and "+1" all match 1: no SQL comparison says that in
// general. In a column of one character only the digit itself reads as a
// one-digit number, and an integer column compares by value in SQL too.
// Every other condition is left to the filter alone. The match is the
// filter's own for an integer field over an integer column, and for a text
// field over a one-character column where the engine can compare the text
// byte for byte (a collation's "=" may take another digit for the same).
QString Table::narrowingCondition(const QString& fieldName, const QVariant& value,
                                  QVariantList& binds, bool& exact) const
{
    exact = false;
    const Field* f = findField(fieldName);
    if (!f || f->isCalculated() || value.typeId() != QMetaType::LongLong)
        return {};
    const auto column = std::find_if(m_columns.begin(), m_columns.end(), [&](const ColumnInfo& c) {
        return c.name.compare(f->fieldName(), Qt::CaseInsensitive) == 0;
    });
    if (column == m_columns.end() || !Connection::isPlainIdentifier(column->name))
        return {};
    const qint64 number = value.toLongLong();
    QString condition = column->name + QStringLiteral(" = ?");
    if (column->type == FieldType::Integer) {
        binds << number;
        exact = f->type() == FieldType::Integer;
        return condition;
    }
    if (column->type != FieldType::String || column->length != 1 || number < 0 || number > 9)
        return {};
    const QString digit = QString::number(number);
    binds << digit;
    const QString same = f->type() == FieldType::String
                             ? requireConnection()->engine()->sameTextSql(column->name)
                             : QString();
    if (same.isEmpty())
        return condition;
    binds << digit;
    exact = true;
    return condition + QStringLiteral(" AND ") + same;
}

QStringList Table::indexColumns(const QString& indexName)
{
    return requireConnection()->indexColumns(m_tableName, indexName);
}

const QString& Table::insertText(const QStringList& columns)
{
    if (m_insertSql.isEmpty() || m_insertTable != m_tableName || m_insertColumns != columns) {
        m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(m_tableName, columns.join(QStringLiteral(", ")),
                               placeholders(int(columns.size())));
        m_insertTable = m_tableName;
        m_insertColumns = columns;
    }
    return m_insertSql;
}

void Table::insertRow(Row& row)
{
    if (m_keyFields.isEmpty())
        dbError(QStringLiteral("%1: table %2 has no primary key").arg(objectName(), m_tableName));
    Connection* conn = requireConnection();
    QStringList columns;
    QVariantList binds;
    columns.reserve(fieldCount());
    binds.reserve(fieldCount());
    for (int i = 0; i < fieldCount(); ++i) {
        const Field* f = field(i);
        if (f->isCalculated() || row.values.at(i).isNull())
            continue;
        columns << f->fieldName();
        binds << row.values.at(i);
    }
    // The form without columns is the engine's, and rare: not kept.
    const QString sql =
        columns.isEmpty() ? conn->engine()->emptyInsert(m_tableName) : insertText(columns);

    // The key: given by the program, or generated by the database (one
    // column only) and read back.
    QVariantList key;
    bool given = true;
    for (const QString& k : std::as_const(m_keyFields)) {
        const Field* f = findField(k);
        const QVariant v = f && !f->isCalculated() ? row.values.at(f->index()) : QVariant();
        given = given && !v.isNull();
        key << v;
    }
    if (given) {
        conn->execute(sql, binds);
    } else {
        if (m_keyFields.size() != 1)
            dbError(QStringLiteral("%1: the key of table %2 must be given")
                        .arg(objectName(), m_tableName));
        key = {conn->insertReturningKey(sql, binds, m_keyFields.first())};
    }
    // The row is stored from here on; the key is in it before anything
    // else can fail.
    row.key = key;
    for (int j = 0; j < m_keyFields.size(); ++j)
        if (Field* f = findField(m_keyFields.at(j)); f && !f->isCalculated())
            row.values[f->index()] = key.at(j);

    // Read the stored row back: the database may have filled columns the
    // program left empty. When the program gave every column but the
    // generated key, there is nothing to read but that key.
    bool allGiven = true;
    for (int i = 0; i < fieldCount() && allGiven; ++i) {
        const Field* f = field(i);
        allGiven =
            f->isCalculated() || !row.values.at(i).isNull() ||
            (!given && f->fieldName().compare(m_keyFields.first(), Qt::CaseInsensitive) == 0);
    }
    if (allGiven && m_hiddenKeys.isEmpty())
        return;
    QStringList conditions;
    for (const QString& k : std::as_const(m_keyFields))
        conditions << k + QStringLiteral(" = ?");
    const auto stored =
        conn->select(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                         .arg(selectList(), m_tableName, conditions.join(QStringLiteral(" AND "))),
                     key);
    if (!stored.empty()) {
        int column = 0;
        for (int i = 0; i < fieldCount(); ++i)
            if (!field(i)->isCalculated())
                row.values[i] = stored.front().value(column++);
    }
}

void Table::updateRow(const Row& before, Row& after)
{
    if (m_keyFields.isEmpty() || before.key.size() != m_keyFields.size())
        dbError(QStringLiteral("%1: table %2 has no primary key").arg(objectName(), m_tableName));
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field* f = field(i);
        if (f->isCalculated() || identical(before.values.value(i), after.values.value(i)))
            continue;
        sets << f->fieldName() + QStringLiteral(" = ?");
        binds << after.values.at(i);
    }
    if (sets.isEmpty())
        return; // nothing changed: nothing to write
    QStringList conditions;
    for (int j = 0; j < m_keyFields.size(); ++j) {
        conditions << m_keyFields.at(j) + QStringLiteral(" = ?");
        binds << before.key.at(j);
    }
    const int affected =
        requireConnection()->execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                         .arg(m_tableName, sets.join(QStringLiteral(", ")),
                                              conditions.join(QStringLiteral(" AND "))),
                                     binds);
    if (affected == 0)
        dbError(QStringLiteral("%1: the row to update is no longer in table %2")
                    .arg(objectName(), m_tableName));
    // A changed key column moves the row's key with it.
    QVariantList key;
    for (int j = 0; j < m_keyFields.size(); ++j) {
        const Field* f = findField(m_keyFields.at(j));
        key << (f && !f->isCalculated() ? after.values.at(f->index()) : before.key.at(j));
    }
    after.key = key;
}

void Table::deleteRow(const Row& row)
{
    if (m_keyFields.isEmpty() || row.key.size() != m_keyFields.size())
        dbError(QStringLiteral("%1: table %2 has no primary key").arg(objectName(), m_tableName));
    QStringList conditions;
    for (const QString& k : std::as_const(m_keyFields))
        conditions << k + QStringLiteral(" = ?");
    const int affected = requireConnection()->execute(
        QStringLiteral("DELETE FROM %1 WHERE %2")
            .arg(m_tableName, conditions.join(QStringLiteral(" AND "))),
        row.key);
    if (affected == 0)
        dbError(QStringLiteral("%1: the row to delete is no longer in table %2")
                    .arg(objectName(), m_tableName));
}

} // namespace db
