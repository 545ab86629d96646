#include "db/Connection.h"

#include "core/Errors.h"
#include "core/Text.h"
#include "db/Engine.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>

namespace db {
namespace {

std::atomic<int> g_serial{0};
std::atomic<unsigned long> g_openings{0};

// A TCP port: 1 to 65535, leading zeros allowed. A longer run of digits
// would overflow to a port nobody meant. 0 (the host's own saves write
// Port=0 when no port is set) stands for the driver's default.
bool isPort(const QString& s, uint& port)
{
    if (!isAsciiDigits(s))
        return false;
    if (s.count(QLatin1Char('0')) == s.size()) {
        port = 0;
        return true;
    }
    bool ok = false;
    port = s.toUInt(&ok);
    return ok && port >= 1 && port <= 65535;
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
    std::unique_ptr<Engine> engine = Engine::forDriverId(driver);
    if (!engine)
        fail(QStringLiteral("Unknown database driver \"%1\"").arg(driver), {});
    const QString qtDriver = engine->qtDriver();

    // The keys with a meaning of their own. Every other key is kept in the
    // list untouched; those the engine matches to a driver option are passed
    // on, as far as their value is of the expected form (a value is never
    // allowed to add options of its own: ";" and "=" are refused).
    const QStringList options =
        engine->connectOptions([this](const QString& key) { return param(key); }, m_autoReconnect);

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
    m_engine = std::move(engine);
    m_opening = ++g_openings;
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
    // As the catalog queries compare: table names with case where the
    // engine compares them so, index names never.
    return (m_engine && m_engine->tableNamesWithCase() ? table : table.toUpper()) +
           QLatin1Char('\n') + index.toUpper();
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    // Prepared statements belong to the attachment: freed before it ends.
    m_preparedInserts.clear();
    m_insertsViaQt.clear();
    m_keptStatements.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_engine.reset();
    m_password.clear();
    emit connectedChanged(false);
}

bool Connection::connected() const
{
    return m_engine && QSqlDatabase::contains(m_connectionName) &&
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
    return m_engine && m_engine->lostConnection(nativeCode);
}

// A lost connection of an engine whose client library reconnects stays
// "open" for Qt. With automatic reconnection the client library opens it
// again at the next command after it noticed the loss, so one cheap command
// (the engine's alive probe) that fails tells it, and the next one
// reconnects. The statement proper is then sent once only.
void Connection::ensureAlive()
{
    const QString alive = m_engine ? m_engine->aliveProbe() : QString();
    if (alive.isEmpty() || !m_autoReconnect)
        return;
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlQuery probe(database());
        if (probe.exec(alive))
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
    if (!m_autoReconnect || !lostConnection(query.lastError().nativeErrorCode().toInt()))
        return false;
    ensureAlive();
    return query.prepare(sql);
}

bool Connection::runQuery(const QString& sql, const QVariantList& binds, bool forwardOnly,
                          QSqlQuery* kept, const std::function<bool(QSqlQuery&)>& read,
                          StatementError& error)
{
    // The statement kept prepared on the connection (an engine that keeps a
    // session), run again; its rows are read here and let go, so the
    // connection is idle afterwards.
    if (kept) {
        bindAll(*kept, binds);
        const bool ok = kept->exec() && read(*kept);
        if (ok) {
            kept->finish();
            return true;
        }
        error.text = kept->lastError().text();
        error.nativeCode = kept->lastError().nativeErrorCode().toInt();
        // Sent, or maybe sent: a later statement prepares anew.
        m_keptStatements.erase(sql);
        return false;
    }
    // A statement's own query object lives only inside this call, so that
    // no driver keeps a statement or transaction handle of it afterwards.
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
    std::vector<QVariantList> rows;
    int count = 0;
    selectEach(
        sql, binds,
        [&] {
            rows.clear();
            count = -1;
        },
        [&](const QSqlQuery& query) {
            if (count < 0)
                count = query.record().count();
            QVariantList row;
            row.reserve(count);
            for (int i = 0; i < count; ++i)
                row.append(query.value(i));
            rows.push_back(std::move(row));
        },
        columns);
    return rows;
}

void Connection::selectEach(const QString& sql, const QVariantList& binds,
                            const std::function<void()>& restart,
                            const std::function<void(const QSqlQuery&)>& row, QStringList* columns)
{
    checkOpen();
    if (selectHook())
        selectHook()(sql);
    for (int attempt = 0;; ++attempt) {
        restart();
        std::exception_ptr refused;
        StatementError error;
        // Where the engine asks for it, a transaction of its own, committed
        // when all rows are read, so that every read sees what was
        // committed before it.
        QSqlQuery* kept = keptStatement(sql, true);
        const bool own = !kept && m_engine->transactionPerStatement() && database().transaction();
        bool ok = runQuery(
            sql, binds, true, kept,
            [&](QSqlQuery& query) {
                const QSqlRecord rec = query.record();
                if (columns) {
                    columns->clear();
                    for (int i = 0; i < rec.count(); ++i)
                        columns->append(rec.fieldName(i));
                }
                // What the caller refuses in a row ends the read; the
                // statement and its transaction still end as after any read.
                while (!refused && query.next()) {
                    try {
                        row(query);
                    } catch (...) {
                        refused = std::current_exception();
                    }
                }
                return !query.lastError().isValid() ||
                       query.lastError().type() == QSqlError::NoError;
            },
            error);
        if (own)
            ok = endOwnTransaction(ok, error);
        if (refused)
            std::rethrow_exception(refused);
        if (ok)
            return;
        // A read can be repeated safely.
        if (attempt == 0 && m_autoReconnect && lostConnection(error.nativeCode))
            continue;
        fail(QStringLiteral("Statement failed"), error.text);
    }
}

int Connection::execute(const QString& sql, const QVariantList& binds)
{
    checkOpen();
    QSqlQuery* kept = keptStatement(sql, false);
    const bool own = !kept && m_engine->transactionPerStatement() && database().transaction();
    int affected = 0;
    StatementError error;
    bool ok = runQuery(
        sql, binds, false, kept,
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
    // Without the driver's last inserted key the statement returns the key
    // itself.
    if (!database().driver()->hasFeature(QSqlDriver::LastInsertId)) {
        const QString returning = sql + QStringLiteral(" RETURNING ") + keyColumn;
        if (PreparedInsert* prepared = preparedInsert(returning)) {
            if (prepared->run(binds, key, error.text))
                return key;
            // The attachment may be gone with it; a later insert prepares anew.
            m_preparedInserts.erase(returning);
            fail(QStringLiteral("Insert failed"), error.text);
        }
        // INSERT ... RETURNING gives a row: where a statement that gives rows
        // keeps its transaction open while its query lives, it runs in one
        // of ours.
        QSqlQuery* kept = keptStatement(returning, true);
        const bool own = !kept && m_engine->transactionPerStatement();
        if (own && !database().transaction())
            fail(QStringLiteral("Cannot start a transaction"), database().lastError().text());
        ok = runQuery(
            returning, binds, false, kept,
            [&](QSqlQuery& query) {
                if (!query.next())
                    return false;
                key = query.value(0);
                return true;
            },
            error);
        if (own)
            ok = endOwnTransaction(ok, error);
    } else {
        ok = runQuery(
            sql, binds, false, keptStatement(sql, false),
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
QSqlQuery* Connection::keptStatement(const QString& sql, bool givesRows)
{
    if (givesRows && !m_engine->keepsStatementsGivingRows())
        return nullptr;
    const QSqlDatabase db = database();
    const unsigned long id = m_engine->sessionId(db);
    if (id == 0)
        return nullptr;
    const bool ended = m_engine->sessionEndedByServer(db);
    if (const auto it = m_keptStatements.find(sql); it != m_keptStatements.end()) {
        if (it->second.opening == m_opening && it->second.session == id && !ended)
            return it->second.query.get();
        m_keptStatements.erase(it);
    }
    if (ended)
        return nullptr;
    // The window's statements differ only in their tables and columns: a
    // few dozen cover them all.
    if (m_keptStatements.size() >= 64)
        m_keptStatements.clear();
    auto query = std::make_unique<QSqlQuery>(database());
    query->setForwardOnly(true);
    if (!prepareStatement(*query, sql))
        return nullptr; // the plain path prepares again and reports the error
    KeptStatement& kept = m_keptStatements[sql];
    kept.query = std::move(query);
    kept.opening = m_opening;
    kept.session = id;
    return kept.query.get();
}

PreparedInsert* Connection::preparedInsert(const QString& sql)
{
    if (const auto it = m_preparedInserts.find(sql); it != m_preparedInserts.end())
        return it->second.get();
    if (m_insertsViaQt.count(sql))
        return nullptr;
    // A table's inserts differ only in the columns left out; a few dozen
    // statements cover every table a window posts to.
    if (m_preparedInserts.size() >= 64)
        m_preparedInserts.clear();
    std::unique_ptr<PreparedInsert> prepared = m_engine->prepareInsert(database(), sql);
    if (!prepared) {
        m_insertsViaQt.insert(sql);
        return nullptr;
    }
    return m_preparedInserts.emplace(sql, std::move(prepared)).first->second.get();
}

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
    for (const QVariantList& r : select(m_engine->columnsSql(), {table}))
        result.push_back(m_engine->column(r));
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
    const std::vector<QVariantList> rows = select(m_engine->primaryKeySql(), {table});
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
    const std::vector<QVariantList> rows = select(m_engine->indexSql(), {table, index});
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
// matched as those compare (table names with case only where the engine
// says so), rows in the same order. A table found nowhere is left to the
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
        marks << m_engine->tableMark();
        names << t;
    }
    const QString in = marks.join(QStringLiteral(", "));
    // The catalog's own spelling of a table, as the caches are keyed.
    auto keyOf = [&](const QVariant& stored) {
        const QString name = stored.toString().trimmed();
        for (const QString& t : std::as_const(m_catalogTables))
            if (m_engine->tableNamesWithCase() ? t == name
                                               : t.compare(name, Qt::CaseInsensitive) == 0)
                return catalogKey(t);
        return QString();
    };
    try {
        std::map<QString, std::vector<ColumnInfo>> columns;
        std::map<QString, QStringList> keys;
        std::map<QString, QStringList> indexes;
        const int tableAt = m_engine->tableOfColumnRow();
        for (const QVariantList& r : select(m_engine->columnsOfTablesSql(in), names))
            if (const QString k = keyOf(r.value(tableAt)); !k.isEmpty())
                columns[k].push_back(m_engine->column(r));
        for (const QVariantList& r : select(m_engine->indexesOfTablesSql(in), names)) {
            const QString k = keyOf(r.value(0));
            if (k.isEmpty())
                continue;
            const QString column = r.value(2).toString().trimmed();
            indexes[k + r.value(1).toString().trimmed().toUpper()] << column;
            if (m_engine->isPrimaryIndexRow(r))
                keys[k] << column;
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
