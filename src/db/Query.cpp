/*
 * Turns a statement with named parameters into one with "?" placeholders and runs it on the
 * connection, either for a count of changed rows or for a result copied into dataset rows. The
 * text is translated anew at each use, so names and places follow the current lines. Values live
 * apart in a map under upper-cased names and outlast a change of text. Both ways of running build
 * their binds from the translated names, one value per placeholder. When no fields are defined,
 * fetching makes them from the result and closing drops them again.
 */
#include "db/Query.h"

#include "core/Errors.h"
#include "db/Connection.h"

namespace db {
namespace {

[[noreturn]] void dbError(const QString& message)
{
    throw core::DatabaseError(message.toStdString());
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The statement with every ":NAME" outside quotes and comments turned into
// "?", the names in the order of their places, and comments left out (so
// that no driver takes a ":word" in one for a placeholder).
struct Translated
{
    QString sql;
    QStringList names; // upper case, one per "?"
};

// Scans once from left to right, each branch leaving i past what it consumed. "a = :id OR b = ':x'
// OR c = :Id" gives "a = ? OR b = ':x' OR c = ?" with the names ID, ID: a repeated name is listed
// again because each "?" needs its own value.
Translated translate(const QString& text)
{
    Translated out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (text.at(j) == c) {
                    // A doubled quote stays inside the text: in 'it''s' the scan steps over both
                    // middle quotes and ends at the last one.
                    if (j + 1 < n && text.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With no closing quote j equals n: mid() stops at the end of the text, and i = n + 1
            // ends the loop.
            out.sql += text.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = text.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            // The space keeps the words around a comment apart. The line break is not consumed
            // here; the next round copies it.
            out.sql += QLatin1Char(' ');
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = text.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += QLatin1Char(' ');
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(text.at(i + 1))) {
            // A colon before a digit, as in 12:30, starts no name and is copied as it stands.
            qsizetype j = i + 1;
            while (j < n && isNameChar(text.at(j)))
                ++j;
            out.names << text.mid(i + 1, j - i - 1).toUpper();
            out.sql += QLatin1Char('?');
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace

Query::Query(QObject* parent) : DataSet(parent) {}

Query::~Query() = default;

void Query::setSql(const QStringList& lines)
{
    // Closed before the text changes, since the open rows belong to the old statement.
    if (active())
        close();
    m_sql = lines;
}

void Query::clearSql()
{
    setSql({});
}

void Query::addSql(const QString& line)
{
    if (active())
        close();
    m_sql << line;
}

QString Query::sqlText() const
{
    return m_sql.join(QLatin1Char('\n'));
}

QStringList Query::paramNames() const
{
    QStringList names;
    for (const QString& name : translate(sqlText()).names)
        if (!names.contains(name))
            names << name;
    return names;
}

void Query::setParam(const QString& name, const QVariant& value)
{
    // ":id", "id" and "ID" all lead to the key ID, the form translate() produces.
    const QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1).toUpper() : name.toUpper();
    // Checked against the text as it stands now, so the statement must be set before its
    // parameters.
    if (!paramNames().contains(key))
        dbError(QStringLiteral("%1: Parameter '%2' not found").arg(objectName(), name));
    m_params.insert(key, value);
}

QVariant Query::param(const QString& name) const
{
    const QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1).toUpper() : name.toUpper();
    // A name without a value gives an invalid QVariant; unlike setParam(), this does not throw.
    return m_params.value(key);
}

int Query::execute()
{
    Connection* conn = requireConnection();
    const Translated t = translate(sqlText());
    // Tested after translation, so a text of nothing but comments, which becomes blanks, is
    // refused too.
    if (t.sql.trimmed().isEmpty())
        dbError(QStringLiteral("%1: no statement").arg(objectName()));
    QVariantList binds;
    // A name never set still adds an invalid QVariant, which keeps the binds in step with the
    // placeholders.
    for (const QString& name : t.names)
        binds << m_params.value(name);
    return conn->execute(t.sql, binds);
}

void Query::prepareOpen()
{
    if (sqlText().trimmed().isEmpty())
        dbError(QStringLiteral("%1: no statement").arg(objectName()));
}

std::vector<DataSet::Row> Query::fetchRows(const FetchRequest&)
{
    Connection* conn = requireConnection();
    const Translated t = translate(sqlText());
    QVariantList binds;
    for (const QString& name : t.names)
        binds << m_params.value(name);
    QStringList columns;
    const std::vector<QVariantList> result = conn->select(t.sql, binds, &columns);
    if (fields().isEmpty()) {
        // One field per column, typed from the first value that is not null.
        for (int c = 0; c < columns.size(); ++c) {
            // Stays String when the column holds only nulls or the result has no rows.
            FieldType type = FieldType::String;
            for (const QVariantList& r : result) {
                const QVariant v = r.value(c);
                if (v.isNull())
                    continue;
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::ULongLong:
                    type = FieldType::Integer;
                    break;
                case QMetaType::Double:
                    type = FieldType::Float;
                    break;
                case QMetaType::QDate:
                    type = FieldType::Date;
                    break;
                case QMetaType::QDateTime:
                    type = FieldType::DateTime;
                    break;
                case QMetaType::QByteArray:
                    type = FieldType::Blob;
                    break;
                default:
                    break;
                }
                // Leaves the loop over the rows, not the switch: the first value that is not null
                // decides, whatever later rows hold.
                break;
            }
            new Field(this, columns.at(c).trimmed(), type);
        }
        m_defaultFields = true;
    }
    std::vector<Row> rows;
    rows.reserve(result.size());
    for (const QVariantList& r : result) {
        Row row;
        // Starts with an invalid value per field; calculated fields and those without a matching
        // column keep it.
        row.values = QVariantList(fieldCount());
        for (int i = 0; i < fieldCount(); ++i) {
            if (field(i)->isCalculated())
                continue;
            // An exact name wins; otherwise the first column equal after trimming and without
            // regard to case is taken, so field "Id" finds column "ID ".
            const qsizetype c = columns.indexOf(field(i)->fieldName());
            qsizetype found = c;
            if (found < 0)
                for (qsizetype k = 0; k < columns.size() && found < 0; ++k)
                    if (columns.at(k).trimmed().compare(field(i)->fieldName(),
                                                        Qt::CaseInsensitive) == 0)
                        found = k;
            if (found >= 0)
                row.values[i] = r.value(found);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void Query::afterClose()
{
    // Only fields made by fetchRows() go, so the next open can type them from its own result;
    // fields defined beforehand stay.
    if (m_defaultFields) {
        clearFields();
        m_defaultFields = false;
    }
}

QStringList Query::indexColumns(const QString& indexName)
{
    // No return value is needed, as dbError() never returns.
    dbError(QStringLiteral("%1: a query has no index \"%2\"").arg(objectName(), indexName));
}

void Query::insertRow(Row&)
{
    dbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
}

void Query::updateRow(const Row&, Row&)
{
    dbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
}

void Query::deleteRow(const Row&)
{
    dbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
}

} // namespace db
