#include "db/Connection.h"

#include "core/Errors.h"
#include "core/Text.h"
#include "db/FirebirdInsert.h"
#include "db/MySqlSession.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>
#include <utility>

namespace db {
namespace {

std::atomic<int> g_serial{0};

// MariaDB Connector/C: the server went away before the statement was sent,
// or the connection broke while waiting for its answer.
constexpr int kServerGone = 2006;
constexpr int kServerLost = 2013;

// ASCII digits only: QChar::isDigit also takes the digits of other scripts
// (Arabic-Indic, fullwidth), which are no number to a driver.
bool isDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A TCP port: 1 to 65535, leading zeros allowed. A longer run of digits
// would overflow to a port nobody meant. 0 (the host's own saves write
// Port=0 when no port is set) stands for the driver's default.
bool isPort(const QString& s, uint& port)
{
    if (!isDigits(s))
        return false;
    if (s.count(QLatin1Char('0')) == s.size()) {
        port = 0;
        return true;
    }
    bool ok = false;
    port = s.toUInt(&ok);
    return ok && port >= 1 && port <= 65535;
}

bool isTrue(const QString& s)
{
    return s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1") ||
           s.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
}

void bindAll(QSqlQuery& query, const QVariantList& binds)
{
    for (int i = 0; i < binds.size(); ++i)
        query.bindValue(i, binds.at(i));
}

} // namespace

Connection::Connection(QObject* parent) : QObject(parent)
{
    m_connectionName = QStringLiteral("gr_db_connection_%1").arg(g_serial++);
}

Connection::~Connection()
{
    close();
}

void Connection::setParams(const QStringList& entries)
{
    m_params.clear();
    for (const QString& e : entries)
        m_params.push_back(e.toStdString());
}

QStringList Connection::paramList() const
{
    QStringList list;
    for (const std::string& e : m_params)
        list << QString::fromStdString(e);
    return list;
}

const std::string* Connection::entry(const QString& key) const
{
    // The last entry of a key counts, as the last line of a key does in the file.
    const std::string wanted = key.toStdString();
    const std::string* found = nullptr;
    for (const std::string& e : m_params) {
        const std::size_t eq = e.find('=');
        if (eq != std::string::npos && core::equalFoldingAscii(e.substr(0, eq), wanted))
            found = &e;
    }
    return found;
}

QString Connection::param(const QString& key) const
{
    const std::string* e = entry(key);
    return e ? QString::fromStdString(e->substr(e->find('=') + 1)) : QString();
}

bool Connection::hasParam(const QString& key) const
{
    return entry(key) != nullptr;
}

bool Connection::isPlainIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(name).hasMatch();
}

QString Connection::scrub(QString text) const
{
    if (!m_password.isEmpty())
        text.replace(m_password, QStringLiteral("******"));
    const QString given = param(QStringLiteral("Password"));
    if (!given.isEmpty())
        text.replace(given, QStringLiteral("******"));
    return text;
}

void Connection::fail(const QString& what, const QString& driverText) const
{
    QString message = what;
    if (!driverText.trimmed().isEmpty())
        message += QStringLiteral(": ") + driverText.trimmed();
    throw core::DatabaseError(scrub(message).toStdString());
}

void Connection::open()
{
    if (connected())
        return;
    const QString driver = driverId();
    QString qtDriver;
    Kind kind = Kind::None;
    if (driver == QLatin1String("FB")) {
        qtDriver = QStringLiteral("QIBASE");
        kind = Kind::Firebird;
    } else if (driver == QLatin1String("MySQL")) {
        qtDriver = QStringLiteral("QMYSQL");
        kind = Kind::MySql;
    } else {
        fail(QStringLiteral("Unknown database driver \"%1\"").arg(driver), {});
    }

    // The keys with a meaning of their own. Every other key is kept in the
    // list untouched; those below with a matching driver option are passed
    // on, as far as their value is of the expected form (a value is never
    // allowed to add options of its own: ";" and "=" are refused).
    //   Firebird: RoleName -> ISC_DPB_SQL_ROLE_NAME. CharacterSet is not
    //     passed: Qt reads and writes text as UTF8 and the module's
    //     databases are UTF8.
    //   MySQL: LoginTimeout -> MYSQL_OPT_CONNECT_TIMEOUT, ReadTimeout ->
    //     MYSQL_OPT_READ_TIMEOUT, WriteTimeout -> MYSQL_OPT_WRITE_TIMEOUT
    //     (seconds), Compress=True -> CLIENT_COMPRESS.
    QStringList options;
    if (kind == Kind::Firebird) {
        const QString role = param(QStringLiteral("RoleName"));
        if (!role.isEmpty() && isPlainIdentifier(role))
            options << QStringLiteral("ISC_DPB_SQL_ROLE_NAME=") + role;
    } else {
        // Changed rows count the rows found, so that an update that writes
        // the same values still reports its row.
        options << QStringLiteral("CLIENT_FOUND_ROWS");
        if (m_autoReconnect)
            options << QStringLiteral("MYSQL_OPT_RECONNECT=1");
        const std::pair<const char*, const char*> timeouts[] = {
            {"LoginTimeout", "MYSQL_OPT_CONNECT_TIMEOUT"},
            {"ReadTimeout", "MYSQL_OPT_READ_TIMEOUT"},
            {"WriteTimeout", "MYSQL_OPT_WRITE_TIMEOUT"}};
        for (const auto& [key, option] : timeouts) {
            const QString v = param(QLatin1String(key));
            if (isDigits(v))
                options << QLatin1String(option) + QLatin1Char('=') + v;
        }
        if (isTrue(param(QStringLiteral("Compress"))))
            options << QStringLiteral("CLIENT_COMPRESS");
    }

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(qtDriver, m_connectionName);
        if (!db.isValid()) {
            QSqlDatabase::removeDatabase(m_connectionName);
            fail(QStringLiteral("The Qt driver %1 is not available").arg(qtDriver), {});
        }
        const QString server = param(QStringLiteral("Server"));
        if (!server.isEmpty())
            db.setHostName(server);
        const QString port = param(QStringLiteral("Port"));
        uint portNumber = 0;
        if (!port.isEmpty() && !isPort(port, portNumber)) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            fail(QStringLiteral("Ongeldige poort: %1").arg(port), {});
        }
        if (portNumber != 0)
            db.setPort(int(portNumber));
        db.setDatabaseName(param(QStringLiteral("Database")));
        db.setUserName(param(QStringLiteral("User_Name")));
        m_password = param(QStringLiteral("Password"));
        db.setPassword(m_password);
        m_options = options.join(QLatin1Char(';'));
        db.setConnectOptions(m_options);
        if (!db.open()) {
            const QString text = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            fail(QStringLiteral("Cannot connect to database \"%1\"")
                     .arg(param(QStringLiteral("Database"))),
                 text);
        }
    }
    m_kind = kind;
    if (m_catalogParams != m_params) {
        m_columnsCache.clear();
        m_primaryKeyCache.clear();
        m_indexCache.clear();
        m_catalogTogetherRead = false;
        m_catalogParams = m_params;
    }
    emit connectedChanged(true);
}

QString Connection::catalogKey(const QString& table, const QString& index) const
{
    // As the catalog queries compare: Firebird's names without case,
    // MariaDB's table names with case and index names without.
    return (m_kind == Kind::Firebird ? table.toUpper() : table) + QLatin1Char('\n') +
           index.toUpper();
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    // Prepared statements belong to the attachment: freed before it ends.
    m_firebirdInserts.clear();
    m_insertsViaQt.clear();
    m_mysqlStatements.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_kind = Kind::None;
    m_password.clear();
    emit connectedChanged(false);
}

bool Connection::connected() const
{
    return m_kind != Kind::None && QSqlDatabase::contains(m_connectionName) &&
           QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase Connection::database() const
{
    if (!QSqlDatabase::contains(m_connectionName))
        return {};
    return QSqlDatabase::database(m_connectionName, false);
}

void Connection::checkOpen() const
{
    if (!connected())
        throw core::DatabaseError("The connection is not open");
}

bool Connection::lostConnection(int nativeCode) const
{
    return m_kind == Kind::MySql && (nativeCode == kServerGone || nativeCode == kServerLost);
}

// A MySQL connection that was lost stays "open" for Qt. With automatic
// reconnection the client library opens it again at the next command after
// it noticed the loss, so one cheap command that fails tells it, and the
// next one reconnects. The statement proper is then sent once only.
void Connection::ensureAlive()
{
    if (m_kind != Kind::MySql || !m_autoReconnect)
        return;
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlQuery probe(database());
        if (probe.exec(QStringLiteral("DO 1")))
            return;
        if (!lostConnection(probe.lastError().nativeErrorCode().toInt()))
            return; // not a lost connection: the statement reports its own error
    }
}

bool Connection::prepareStatement(QSqlQuery& query, const QString& sql)
{
    if (query.prepare(sql))
        return true;
    // A connection lost since the last statement shows here, before anything
    // ran: the probe opens it again, and preparing once more sends nothing
    // twice. A live connection is never probed, so a statement costs no
    // extra round trip.
    if (m_kind != Kind::MySql || !m_autoReconnect ||
        !lostConnection(query.lastError().nativeErrorCode().toInt()))
        return false;
    ensureAlive();
    return query.prepare(sql);
}

bool Connection::runQuery(const QString& sql, const QVariantList& binds, bool forwardOnly,
                          const std::function<bool(QSqlQuery&)>& read, StatementError& error)
{
    // MySQL: the statement kept prepared on the connection, run again; its
    // rows are read here and let go, so the connection is idle afterwards.
    if (QSqlQuery* kept = mysqlStatement(sql)) {
        bindAll(*kept, binds);
        const bool ok = kept->exec() && read(*kept);
        if (ok) {
            kept->finish();
            return true;
        }
        error.text = kept->lastError().text();
        error.nativeCode = kept->lastError().nativeErrorCode().toInt();
        // Sent, or maybe sent: a later statement prepares anew.
        m_mysqlStatements.erase(sql);
        return false;
    }
    // A statement's own query object lives only inside this call, so that
    // QIBASE's statement and transaction handles never outlive it.
    QSqlQuery query(database());
    query.setForwardOnly(forwardOnly);
    bool ok = prepareStatement(query, sql);
    if (ok) {
        bindAll(query, binds);
        ok = query.exec() && read(query);
    }
    if (!ok) {
        error.text = query.lastError().text();
        error.nativeCode = query.lastError().nativeErrorCode().toInt();
    }
    return ok;
}

bool Connection::endOwnTransaction(bool ok, StatementError& error)
{
    QSqlDatabase db = database();
    if (ok && !db.commit()) {
        ok = false;
        error.text = db.lastError().text();
    }
    if (!ok)
        db.rollback();
    return ok;
}

namespace {

Connection::SelectHook& selectHook()
{
    static Connection::SelectHook hook;
    return hook;
}

} // namespace

Connection::SelectHook Connection::setSelectHook(SelectHook hook)
{
    return std::exchange(selectHook(), std::move(hook));
}

std::vector<QVariantList> Connection::select(const QString& sql, const QVariantList& binds,
                                             QStringList* columns)
{
    checkOpen();
    if (selectHook())
        selectHook()(sql);
    for (int attempt = 0;; ++attempt) {
        std::vector<QVariantList> rows;
        StatementError error;
        // Firebird: a transaction of its own, committed when all rows are
        // read, so that every read sees what was committed before it.
        const bool own = m_kind == Kind::Firebird && database().transaction();
        bool ok = runQuery(
            sql, binds, true,
            [&](QSqlQuery& query) {
                const QSqlRecord rec = query.record();
                if (columns) {
                    columns->clear();
                    for (int i = 0; i < rec.count(); ++i)
                        columns->append(rec.fieldName(i));
                }
                while (query.next()) {
                    QVariantList row;
                    row.reserve(rec.count());
                    for (int i = 0; i < rec.count(); ++i)
                        row.append(query.value(i));
                    rows.push_back(std::move(row));
                }
                return !query.lastError().isValid() ||
                       query.lastError().type() == QSqlError::NoError;
            },
            error);
        if (own)
            ok = endOwnTransaction(ok, error);
        if (ok)
            return rows;
        // A read can be repeated safely.
        if (attempt == 0 && m_autoReconnect && lostConnection(error.nativeCode))
            continue;
        fail(QStringLiteral("Statement failed"), error.text);
    }
}

int Connection::execute(const QString& sql, const QVariantList& binds)
{
    checkOpen();
    const bool own = m_kind == Kind::Firebird && database().transaction();
    int affected = 0;
    StatementError error;
    bool ok = runQuery(
        sql, binds, false,
        [&](QSqlQuery& query) {
            affected = query.numRowsAffected();
            return true;
        },
        error);
    if (own)
        ok = endOwnTransaction(ok, error);
    if (!ok)
        fail(QStringLiteral("Statement failed"), error.text);
    return affected;
}

QVariant Connection::insertReturningKey(const QString& sql, const QVariantList& binds,
                                        const QString& keyColumn)
{
    checkOpen();
    if (!isPlainIdentifier(keyColumn))
        fail(QStringLiteral("Not a column name: %1").arg(keyColumn), {});
    QVariant key;
    StatementError error;
    bool ok = true;
    if (m_kind == Kind::Firebird) {
        const QString returning = sql + QStringLiteral(" RETURNING ") + keyColumn;
        if (FirebirdInsert* prepared = firebirdInsert(returning)) {
            if (prepared->run(binds, key, error.text))
                return key;
            // The attachment may be gone with it; a later insert prepares anew.
            m_firebirdInserts.erase(returning);
            fail(QStringLiteral("Insert failed"), error.text);
        }
        // INSERT ... RETURNING counts as a select for QIBASE and would keep
        // its transaction open while the query lives: run it in one of ours.
        if (!database().transaction())
            fail(QStringLiteral("Cannot start a transaction"), database().lastError().text());
        ok = runQuery(
            returning, binds, false,
            [&](QSqlQuery& query) {
                if (!query.next())
                    return false;
                key = query.value(0);
                return true;
            },
            error);
        ok = endOwnTransaction(ok, error);
    } else {
        ok = runQuery(
            sql, binds, false,
            [&](QSqlQuery& query) {
                key = query.lastInsertId();
                return true;
            },
            error);
    }
    if (!ok)
        fail(QStringLiteral("Insert failed"), error.text);
    return key;
}

// Preparing is a round trip of its own, as long as running the statement.
// A statement kept prepared is used only while the session it was prepared
// in stands: after the client library reconnected it is gone on the server,
// and a socket the server closed while idle means the next command would
// meet a lost connection. Either way nothing kept is used: the statement
// goes through the path that notices the loss before anything is sent.
QSqlQuery* Connection::mysqlStatement(const QString& sql)
{
    if (m_kind != Kind::MySql)
        return nullptr;
    const MySqlSession session(database());
    const unsigned long id = session.id();
    if (id == 0)
        return nullptr;
    const bool ended = session.endedByServer();
    if (const auto it = m_mysqlStatements.find(sql); it != m_mysqlStatements.end()) {
        if (it->second.session == id && !ended)
            return it->second.query.get();
        m_mysqlStatements.erase(it);
    }
    if (ended)
        return nullptr;
    // The window's statements differ only in their tables and columns: a
    // few dozen cover them all.
    if (m_mysqlStatements.size() >= 64)
        m_mysqlStatements.clear();
    auto query = std::make_unique<QSqlQuery>(database());
    query->setForwardOnly(true);
    if (!prepareStatement(*query, sql))
        return nullptr; // the plain path prepares again and reports the error
    MySqlStatement& kept = m_mysqlStatements[sql];
    kept.query = std::move(query);
    kept.session = session.id();
    return kept.query.get();
}

FirebirdInsert* Connection::firebirdInsert(const QString& sql)
{
    if (const auto it = m_firebirdInserts.find(sql); it != m_firebirdInserts.end())
        return it->second.get();
    if (m_insertsViaQt.count(sql))
        return nullptr;
    // A table's inserts differ only in the columns left out; a few dozen
    // statements cover every table a window posts to.
    if (m_firebirdInserts.size() >= 64)
        m_firebirdInserts.clear();
    std::unique_ptr<FirebirdInsert> prepared = FirebirdInsert::prepare(database(), sql);
    if (!prepared) {
        m_insertsViaQt.insert(sql);
        return nullptr;
    }
    return m_firebirdInserts.emplace(sql, std::move(prepared)).first->second.get();
}

namespace {

// A column of RDB$RELATION_FIELDS / RDB$FIELDS: name, field type, character
// length, scale and sub-type. Field types: 7 smallint,
// 8 integer, 16 bigint (or numeric with a scale), 10 float, 27 double,
// 12 date, 13 time, 35 timestamp, 14 char, 37 varchar, 261 blob.
ColumnInfo firebirdColumn(const QVariantList& r)
{
    ColumnInfo c;
    c.name = r.at(0).toString().trimmed();
    const int type = r.at(1).toInt();
    const int scale = r.at(3).toInt();
    switch (type) {
    case 7:
    case 8:
    case 16:
        if (scale == 0) {
            c.isInteger = true;
            c.typeName = type == 16 ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
        } else {
            c.isFloat = true;
            c.typeName = QStringLiteral("NUMERIC");
        }
        break;
    case 10:
    case 27:
        c.isFloat = true;
        c.typeName = QStringLiteral("DOUBLE PRECISION");
        break;
    case 12:
        c.isDate = true;
        c.typeName = QStringLiteral("DATE");
        break;
    case 35:
        c.isDateTime = true;
        c.typeName = QStringLiteral("TIMESTAMP");
        break;
    case 14:
    case 37:
        c.isText = true;
        c.length = r.at(2).toInt();
        c.typeName = type == 14 ? QStringLiteral("CHAR") : QStringLiteral("VARCHAR");
        break;
    case 261:
        if (r.at(4).toInt() == 1) {
            c.isText = true;
            c.typeName = QStringLiteral("BLOB SUB_TYPE TEXT");
        } else {
            c.isBlob = true;
            c.typeName = QStringLiteral("BLOB");
        }
        break;
    default:
        c.typeName = QStringLiteral("OTHER");
        break;
    }
    return c;
}

// A column of information_schema.COLUMNS: name, data type and character
// length.
ColumnInfo mySqlColumn(const QVariantList& r)
{
    ColumnInfo c;
    c.name = r.at(0).toString();
    c.typeName = r.at(1).toString().toUpper();
    const QString t = c.typeName;
    if (t == QLatin1String("TINYINT") || t == QLatin1String("SMALLINT") ||
        t == QLatin1String("MEDIUMINT") || t == QLatin1String("INT") ||
        t == QLatin1String("BIGINT")) {
        c.isInteger = true;
    } else if (t == QLatin1String("FLOAT") || t == QLatin1String("DOUBLE") ||
               t == QLatin1String("DECIMAL")) {
        c.isFloat = true;
    } else if (t == QLatin1String("DATE")) {
        c.isDate = true;
    } else if (t == QLatin1String("DATETIME") || t == QLatin1String("TIMESTAMP")) {
        c.isDateTime = true;
    } else if (t == QLatin1String("CHAR") || t == QLatin1String("VARCHAR") ||
               t.endsWith(QLatin1String("TEXT"))) {
        c.isText = true;
        c.length = int(qMin<qint64>(r.at(2).toLongLong(), 1 << 30));
    } else if (t.endsWith(QLatin1String("BLOB")) || t.endsWith(QLatin1String("BINARY"))) {
        c.isBlob = true;
    }
    return c;
}

} // namespace

std::vector<ColumnInfo> Connection::columns(const QString& table)
{
    checkOpen();
    const QString key = catalogKey(table);
    if (const auto it = m_columnsCache.find(key); it != m_columnsCache.end())
        return it->second;
    std::vector<ColumnInfo> result;
    readCatalogTogether(table);
    if (const auto it = m_columnsCache.find(key); it != m_columnsCache.end())
        return it->second;
    if (m_kind == Kind::Firebird) {
        const auto rows = select(
            QStringLiteral("SELECT rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH, "
                           "f.RDB$FIELD_SCALE, f.RDB$FIELD_SUB_TYPE "
                           "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                           "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                           "WHERE UPPER(rf.RDB$RELATION_NAME) = UPPER(?) "
                           "ORDER BY rf.RDB$FIELD_POSITION"),
            {table});
        for (const QVariantList& r : rows)
            result.push_back(firebirdColumn(r));
    } else {
        const auto rows =
            select(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH "
                                  "FROM information_schema.COLUMNS "
                                  "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                                  "ORDER BY ORDINAL_POSITION"),
                   {table});
        for (const QVariantList& r : rows)
            result.push_back(mySqlColumn(r));
    }
    if (result.empty())
        fail(QStringLiteral("Table \"%1\" does not exist").arg(table), {});
    m_columnsCache[key] = result;
    return result;
}

QStringList Connection::primaryKey(const QString& table)
{
    checkOpen();
    const QString cacheKey = catalogKey(table);
    if (const auto it = m_primaryKeyCache.find(cacheKey); it != m_primaryKeyCache.end())
        return it->second;
    readCatalogTogether(table);
    if (const auto it = m_primaryKeyCache.find(cacheKey); it != m_primaryKeyCache.end())
        return it->second;
    std::vector<QVariantList> rows;
    if (m_kind == Kind::Firebird) {
        rows = select(
            QStringLiteral("SELECT s.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS c "
                           "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                           "WHERE c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                           "AND UPPER(c.RDB$RELATION_NAME) = UPPER(?) "
                           "ORDER BY s.RDB$FIELD_POSITION"),
            {table});
    } else {
        rows = select(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.STATISTICS "
                                     "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                                     "AND INDEX_NAME = 'PRIMARY' ORDER BY SEQ_IN_INDEX"),
                      {table});
    }
    QStringList key;
    for (const QVariantList& r : rows)
        key << r.at(0).toString().trimmed();
    // A table without a key may be one that does not exist (yet): asked again.
    if (!key.isEmpty())
        m_primaryKeyCache[cacheKey] = key;
    return key;
}

QStringList Connection::indexColumns(const QString& table, const QString& index)
{
    checkOpen();
    const QString key = catalogKey(table, index);
    if (const auto it = m_indexCache.find(key); it != m_indexCache.end())
        return it->second;
    readCatalogTogether(table);
    if (const auto it = m_indexCache.find(key); it != m_indexCache.end())
        return it->second;
    std::vector<QVariantList> rows;
    if (m_kind == Kind::Firebird) {
        rows = select(
            QStringLiteral("SELECT s.RDB$FIELD_NAME FROM RDB$INDICES i "
                           "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                           "WHERE UPPER(i.RDB$RELATION_NAME) = UPPER(?) "
                           "AND UPPER(i.RDB$INDEX_NAME) = UPPER(?) "
                           "ORDER BY s.RDB$FIELD_POSITION"),
            {table, index});
    } else {
        rows = select(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.STATISTICS "
                                     "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                                     "AND UPPER(INDEX_NAME) = UPPER(?) ORDER BY SEQ_IN_INDEX"),
                      {table, index});
    }
    QStringList cols;
    for (const QVariantList& r : rows)
        cols << r.at(0).toString().trimmed();
    if (cols.isEmpty())
        fail(QStringLiteral("Table \"%1\" has no index \"%2\"").arg(table, index), {});
    m_indexCache[key] = cols;
    return cols;
}

void Connection::addCatalogTables(const QStringList& tables)
{
    for (const QString& t : tables)
        if (isPlainIdentifier(t) && !m_catalogTables.contains(t))
            m_catalogTables << t;
    m_catalogTogetherRead = false;
}

// The columns, the primary keys and the named indexes of every table named
// by addCatalogTables, as the per-table questions would answer them: names
// matched as those compare (Firebird without case, MariaDB's table names
// with case), rows in the same order. A table found nowhere is left to the
// per-table question, which reports it; so is everything when a statement
// fails here.
void Connection::readCatalogTogether(const QString& table)
{
    if (m_catalogTogetherRead || m_catalogTables.isEmpty())
        return;
    const QString asked = catalogKey(table);
    const bool listed = std::any_of(m_catalogTables.begin(), m_catalogTables.end(),
                                    [&](const QString& t) { return catalogKey(t) == asked; });
    if (!listed)
        return;
    m_catalogTogetherRead = true;
    QStringList marks;
    QVariantList names;
    for (const QString& t : std::as_const(m_catalogTables)) {
        marks << (m_kind == Kind::Firebird ? QStringLiteral("UPPER(?)") : QStringLiteral("?"));
        names << t;
    }
    const QString in = marks.join(QStringLiteral(", "));
    // The catalog's own spelling of a table, as the caches are keyed.
    auto keyOf = [&](const QVariant& stored) {
        const QString name = stored.toString().trimmed();
        for (const QString& t : std::as_const(m_catalogTables))
            if (m_kind == Kind::Firebird ? t.compare(name, Qt::CaseInsensitive) == 0 : t == name)
                return catalogKey(t);
        return QString();
    };
    try {
        std::map<QString, std::vector<ColumnInfo>> columns;
        std::map<QString, QStringList> keys;
        std::map<QString, QStringList> indexes;
        if (m_kind == Kind::Firebird) {
            for (const QVariantList& r :
                 select(QStringLiteral(
                            "SELECT rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH, "
                            "f.RDB$FIELD_SCALE, f.RDB$FIELD_SUB_TYPE, rf.RDB$RELATION_NAME "
                            "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                            "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                            "WHERE UPPER(rf.RDB$RELATION_NAME) IN (%1) "
                            "ORDER BY rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION")
                            .arg(in),
                        names))
                if (const QString k = keyOf(r.value(5)); !k.isEmpty())
                    columns[k].push_back(firebirdColumn(r));
            for (const QVariantList& r :
                 select(QStringLiteral(
                            "SELECT i.RDB$RELATION_NAME, i.RDB$INDEX_NAME, "
                            "s.RDB$FIELD_NAME, c.RDB$CONSTRAINT_TYPE FROM RDB$INDICES i "
                            "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                            "LEFT JOIN RDB$RELATION_CONSTRAINTS c "
                            "ON c.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                            "WHERE UPPER(i.RDB$RELATION_NAME) IN (%1) "
                            "ORDER BY i.RDB$RELATION_NAME, i.RDB$INDEX_NAME, "
                            "s.RDB$FIELD_POSITION")
                            .arg(in),
                        names)) {
                const QString k = keyOf(r.value(0));
                if (k.isEmpty())
                    continue;
                const QString column = r.value(2).toString().trimmed();
                indexes[k + r.value(1).toString().trimmed().toUpper()] << column;
                if (r.value(3).toString().trimmed() == QLatin1String("PRIMARY KEY"))
                    keys[k] << column;
            }
        } else {
            for (const QVariantList& r :
                 select(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, "
                                       "TABLE_NAME FROM information_schema.COLUMNS "
                                       "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN (%1) "
                                       "ORDER BY TABLE_NAME, ORDINAL_POSITION")
                            .arg(in),
                        names))
                if (const QString k = keyOf(r.value(3)); !k.isEmpty())
                    columns[k].push_back(mySqlColumn(r));
            for (const QVariantList& r :
                 select(QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, COLUMN_NAME "
                                       "FROM information_schema.STATISTICS "
                                       "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN (%1) "
                                       "ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX")
                            .arg(in),
                        names)) {
                const QString k = keyOf(r.value(0));
                if (k.isEmpty())
                    continue;
                const QString index = r.value(1).toString();
                const QString column = r.value(2).toString();
                indexes[k + index.toUpper()] << column;
                if (index == QLatin1String("PRIMARY"))
                    keys[k] << column;
            }
        }
        // catalogKey(table) ends with the line break an index name follows.
        for (auto& [k, c] : columns)
            m_columnsCache.emplace(k, std::move(c));
        for (auto& [k, c] : keys)
            m_primaryKeyCache.emplace(k, std::move(c));
        for (auto& [k, c] : indexes)
            m_indexCache.emplace(k, std::move(c));
    } catch (const core::DatabaseError&) {
        // Each question is then asked on its own, and reports its own failure.
    }
}

} // namespace db
