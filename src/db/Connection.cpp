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

// What a failed statement says, before the driver's own message.
constexpr const char* kStatementFailed = "Databaseopdracht mislukt";
constexpr const char* kInsertFailed = "Toevoegen aan de database mislukt";
constexpr const char* kConnectionLost = "De verbinding met de database is verbroken";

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
    if (m_engine) {
        // Found lost before, and not made anew then: open to the layers
        // above all along, so no signal.
        StatementError error;
        if (!reopen(error))
            fail(QLatin1String(kConnectionLost), error.text);
        return;
    }
    openDatabase();
    emit connectedChanged(true);
}

void Connection::openDatabase()
{
    const QString driver = driverId();
    std::unique_ptr<Engine> engine = Engine::forDriverId(driver);
    if (!engine)
        fail(QStringLiteral(
                 "Onbekend databasestuurprogramma \"%1\" (DriverID moet FB of MySQL zijn)")
                 .arg(driver),
             {});
    const QString qtDriver = engine->qtDriver();
    // Where the client library's own attach would wait far longer for a
    // server that takes the network connection but does not answer.
    if (!engine->serverAnswers([this](const QString& key) { return param(key); }))
        fail(QStringLiteral("Kan geen verbinding maken met database \"%1\"")
                 .arg(param(QStringLiteral("Database"))),
             QStringLiteral("de server antwoordt niet"));

    // The keys with a meaning of their own. Every other key is kept in the
    // list untouched; those the engine matches to a driver option are passed
    // on, as far as their value is of the expected form (a value is never
    // allowed to add options of its own: ";" and "=" are refused).
    const QStringList options = engine->connectOptions(
        [this](const QString& key) { return param(key); }, libraryReconnects());

    loadClientLibrary(engine->clientLibraryFile());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(qtDriver, m_connectionName);
        if (!db.isValid()) {
            QSqlDatabase::removeDatabase(m_connectionName);
            fail(QStringLiteral(
                     "Databasestuurprogramma %1 niet gevonden: het Qt-stuurprogramma in de "
                     "map sqldrivers of de clientbibliotheek die het laadt ontbreekt")
                     .arg(qtDriver),
                 {});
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
            fail(QStringLiteral("Kan geen verbinding maken met database \"%1\"")
                     .arg(param(QStringLiteral("Database"))),
                 text);
        }
    }
    m_engine = std::move(engine);
    m_opening = ++g_openings;
    m_lost = false;
    if (!m_watch)
        m_watch = m_engine->statementWatch([this](const QString& key) { return param(key); });
    if (m_catalogParams != m_params) {
        m_columnsCache.clear();
        m_primaryKeyCache.clear();
        m_indexCache.clear();
        m_catalogTogetherRead = false;
        m_catalogParams = m_params;
    }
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
    // A connection that was lost and could not be opened again has no Qt
    // connection left, but is still open to the layers above.
    if (!m_engine && !QSqlDatabase::contains(m_connectionName))
        return;
    closeDatabase();
    m_engine.reset();
    m_watch.reset();
    m_password.clear();
    m_lost = false;
    emit connectedChanged(false);
}

void Connection::closeDatabase()
{
    // Held results go first, while their statements can still be read.
    if (QSqlDatabase::contains(m_connectionName))
        emit aboutToClose();
    // Prepared statements belong to the attachment: freed before it ends.
    m_preparedInserts.clear();
    m_insertsViaQt.clear();
    m_keptStatements.clear();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

// The Qt connection is made anew, not only opened again: a driver whose
// connection broke may still hold the handle of a transaction it could not
// end, and would refuse the next one.
bool Connection::reopen(StatementError& error)
{
    closeDatabase();
    try {
        openDatabase();
        return true;
    } catch (const core::DatabaseError& e) {
        m_lost = true;
        error.text = QString::fromUtf8(e.what());
        return false;
    }
}

void Connection::ensureOpen()
{
    // Found lost before and not opened again: opened now, before anything
    // is sent, so that the server's return is noticed at the next use.
    if (m_lost && m_engine && m_reopenWhenLost) {
        StatementError error;
        if (!reopen(error))
            fail(QLatin1String(kConnectionLost), error.text);
    }
    checkOpen();
}

bool Connection::recover(StatementError& error, bool repeatable)
{
    if (!lostConnection(error.nativeCode))
        return false;
    // A statement that may have done its work is not sent again: the
    // connection is opened again at the next statement instead.
    const bool again = repeatable || !error.mayHaveTakenEffect;
    m_lost = true;
    m_keptStatements.clear();
    if (m_reopenWhenLost)
        return again && reopen(error);
    // The client library reconnects by itself at the next command.
    return again && libraryReconnects();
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
        throw core::DatabaseError(m_lost ? kConnectionLost : "De verbinding is niet open");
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
    if (alive.isEmpty() || !libraryReconnects())
        return;
    // The session the statements were kept in is gone. Its id cannot tell:
    // a restarted server gives out the same ids again.
    m_keptStatements.clear();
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
    if (!libraryReconnects() || m_inTransaction ||
        !lostConnection(query.lastError().nativeErrorCode().toInt()))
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
        setError(error, kept->lastError(), true);
        // Sent, or maybe sent: a later statement prepares anew.
        m_keptStatements.erase(sql);
        return false;
    }
    // A statement's own query object lives only inside this call, so that
    // no driver keeps a statement or transaction handle of it afterwards.
    QSqlQuery query(database());
    query.setForwardOnly(forwardOnly);
    if (!prepareStatement(query, sql)) {
        setError(error, query.lastError(), false);
        return false;
    }
    bindAll(query, binds);
    const bool ok = query.exec() && read(query);
    if (!ok)
        setError(error, query.lastError(), true);
    return ok;
}

void Connection::setError(StatementError& error, const QSqlError& sqlError, bool sent)
{
    error.text = sqlError.text();
    error.nativeCode = sqlError.nativeErrorCode().toInt();
    error.mayHaveTakenEffect = sent;
}

bool Connection::runInOwnTransaction(bool own, StatementError& error,
                                     const std::function<bool()>& statement)
{
    // Under underRowLock every statement runs in the transaction it holds.
    own = own && !m_inTransaction;
    QSqlDatabase db = database();
    // The transaction's start is the first command: where the client
    // library reconnects by itself, it would do so there without a word, and
    // the statements kept in the session before must be known gone first.
    if (own && !m_keptStatements.empty() && m_engine->sessionEndedByServer(db))
        m_keptStatements.clear();
    if (own && !db.transaction()) {
        setError(error, db.lastError(), false);
        return false;
    }
    bool ok = statement();
    if (!own)
        return ok;
    // Not committed: whatever it did is rolled back, here or by the server
    // when the connection went.
    if (!ok)
        error.mayHaveTakenEffect = false;
    if (ok && !db.commit()) {
        ok = false;
        setError(error, db.lastError(), true);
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

void Connection::runRecovering(bool repeatable, const char* failure,
                               const std::function<bool(StatementError&)>& once)
{
    ensureOpen();
    for (int attempt = 0;; ++attempt) {
        StatementError error;
        if (m_watch)
            m_watch->arm(database());
        const bool ok = once(error);
        if (m_watch && m_watch->disarm())
            error.text = QStringLiteral("de server antwoordde niet binnen de tijd; ") + error.text;
        if (ok) {
            m_lost = false;
            return;
        }
        // Inside underRowLock's transaction nothing is sent again: a new
        // connection would run it outside the transaction and its lock. The
        // loss is noted, and the connection opened again at the next use.
        if (m_inTransaction) {
            if (lostConnection(error.nativeCode)) {
                m_lost = true;
                m_keptStatements.clear();
            }
        } else if (attempt == 0 && recover(error, repeatable)) {
            continue;
        }
        fail(QLatin1String(m_lost ? kConnectionLost : failure), error.text);
    }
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
    ensureOpen();
    if (selectHook())
        selectHook()(sql);
    // What the caller refuses in a row ends the read; the statement and its
    // transaction still end as after any read, and the refusal is passed on
    // once the statement is done with.
    std::exception_ptr refused;
    // A read can be repeated safely.
    runRecovering(true, kStatementFailed, [&](StatementError& error) {
        restart();
        // Where the engine asks for it, a transaction of its own, committed
        // when all rows are read, so that every read sees what was
        // committed before it.
        // A statement kept prepared runs in the transaction its driver
        // starts for it at each run (see Engine::keepsStatementsGivingRows).
        QSqlQuery* kept = keptStatement(sql, true);
        return runInOwnTransaction(!kept && m_engine->transactionPerStatement(), error, [&] {
            return runQuery(
                sql, binds, true, kept,
                [&](QSqlQuery& query) {
                    const QSqlRecord rec = query.record();
                    if (columns) {
                        columns->clear();
                        for (int i = 0; i < rec.count(); ++i)
                            columns->append(rec.fieldName(i));
                    }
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
        });
    });
    if (refused)
        std::rethrow_exception(refused);
}

bool Connection::holdsResults() const
{
    return m_engine && m_engine->storesResults() && !libraryReconnects();
}

std::unique_ptr<QSqlQuery> Connection::selectHeld(const QString& sql, const QVariantList& binds,
                                                  const std::function<void()>& restart,
                                                  const std::function<void(const QSqlQuery&)>& row)
{
    ensureOpen();
    if (!holdsResults())
        fail(QStringLiteral("Deze verbinding houdt geen resultaten vast"), {});
    if (selectHook())
        selectHook()(sql);
    std::exception_ptr refused;
    std::unique_ptr<QSqlQuery> held;
    runRecovering(true, kStatementFailed, [&](StatementError& error) {
        restart();
        // Its own query, never a kept one: a kept statement runs again
        // for the next read while this one's rows are still wanted.
        held = std::make_unique<QSqlQuery>(database());
        QSqlQuery& query = *held;
        if (!prepareStatement(query, sql)) {
            setError(error, query.lastError(), false);
            held.reset();
            return false;
        }
        bindAll(query, binds);
        bool ok = query.exec();
        while (ok && row && !refused && query.next()) {
            try {
                row(query);
            } catch (...) {
                refused = std::current_exception();
            }
        }
        ok = ok && (!query.lastError().isValid() || query.lastError().type() == QSqlError::NoError);
        if (!ok) {
            setError(error, query.lastError(), true);
            held.reset();
        }
        return ok;
    });
    if (refused)
        std::rethrow_exception(refused);
    return held;
}

int Connection::execute(const QString& sql, const QVariantList& binds)
{
    int affected = 0;
    // Sent again only when it did nothing the first time.
    runRecovering(false, kStatementFailed, [&](StatementError& error) {
        QSqlQuery* kept = keptStatement(sql, false);
        return runInOwnTransaction(!kept && m_engine->transactionPerStatement(), error, [&] {
            return runQuery(
                sql, binds, false, kept,
                [&](QSqlQuery& query) {
                    affected = query.numRowsAffected();
                    return true;
                },
                error);
        });
    });
    return affected;
}

// An insert runs in a transaction of its own on every engine: one whose
// answer never came (the server ended, or stopped answering past the read
// timeout) was never committed, and the server rolls it back when the
// connection goes, so it may be sent again on the reopened connection
// without being stored twice. Only an insert whose commit got no answer may
// stand without the module knowing it; that one is not sent again.
QVariant Connection::insertReturningKey(const QString& sql, const QVariantList& binds,
                                        const QString& keyColumn)
{
    ensureOpen();
    if (!isPlainIdentifier(keyColumn))
        fail(QStringLiteral("Geen kolomnaam: %1").arg(keyColumn), {});
    QVariant key;
    runRecovering(false, kInsertFailed, [&](StatementError& error) {
        // Without the driver's last inserted key the statement returns the
        // key itself.
        if (database().driver()->hasFeature(QSqlDriver::LastInsertId)) {
            QSqlQuery* kept = keptStatement(sql, false);
            return runInOwnTransaction(!(kept && m_engine->transactionPerStatement()), error, [&] {
                return runQuery(
                    sql, binds, false, kept,
                    [&](QSqlQuery& query) {
                        key = query.lastInsertId();
                        return true;
                    },
                    error);
            });
        }
        const QString returning = sql + QStringLiteral(" RETURNING ") + keyColumn;
        // A prepared insert commits in a transaction of its own: inside
        // underRowLock the insert runs in the open one instead.
        if (PreparedInsert* prepared = m_inTransaction ? nullptr : preparedInsert(returning)) {
            if (prepared->run(binds, key, error))
                return true;
            // The attachment may be gone with it; a later insert prepares
            // anew.
            m_preparedInserts.erase(returning);
            return false;
        }
        // INSERT ... RETURNING gives a row, and a statement that gives rows
        // may keep its transaction open while its query lives: ours is
        // ended here.
        QSqlQuery* kept = keptStatement(returning, true);
        return runInOwnTransaction(!(kept && m_engine->transactionPerStatement()), error, [&] {
            return runQuery(
                returning, binds, false, kept,
                [&](QSqlQuery& query) {
                    if (!query.next())
                        return false;
                    key = query.value(0);
                    return true;
                },
                error);
        });
    });
    return key;
}

void Connection::underRowLock(const QString& table, const QString& column, const QVariant& key,
                              const std::function<void()>& work)
{
    ensureOpen();
    if (!isPlainIdentifier(table) || !isPlainIdentifier(column))
        fail(QStringLiteral("Geen tabel- of kolomnaam: %1.%2").arg(table, column), {});
    if (m_inTransaction) {
        work();
        return;
    }
    const QString lock = m_engine->rowLockSql(table, column);
    // A conflict is met only by a transaction that started while another
    // held the lock and then committed; the next attempt starts after it.
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        QSqlDatabase db = database();
        if (!db.transaction()) {
            StatementError error;
            setError(error, db.lastError(), false);
            // Nothing ran yet: a connection found lost is opened again and
            // the transaction started once more.
            if (attempt == 1 && recover(error, true))
                continue;
            fail(QLatin1String(m_lost ? kConnectionLost : "Kon transactie niet starten"),
                 error.text);
        }
        m_inTransaction = true;
        StatementError error;
        bool found = false;
        const bool locked = runQuery(
            lock, {key}, true, nullptr,
            [&](QSqlQuery& query) {
                while (query.next())
                    found = true;
                return !query.lastError().isValid() ||
                       query.lastError().type() == QSqlError::NoError;
            },
            error);
        if (!locked || !found) {
            m_inTransaction = false;
            db.rollback();
            if (!locked && attempt < kAttempts && m_engine->lockConflict(error.nativeCode))
                continue;
            if (!locked && lostConnection(error.nativeCode)) {
                m_lost = true;
                m_keptStatements.clear();
                fail(QLatin1String(kConnectionLost), error.text);
            }
            if (!locked)
                fail(QStringLiteral("Kon de rij van %1 niet vergrendelen").arg(table), error.text);
            fail(QStringLiteral("De rij van %1 met %2 = %3 bestaat niet")
                     .arg(table, column, key.toString()),
                 {});
        }
        try {
            work();
        } catch (...) {
            m_inTransaction = false;
            db.rollback();
            throw;
        }
        m_inTransaction = false;
        if (!db.commit()) {
            const QString text = db.lastError().text();
            db.rollback();
            fail(QStringLiteral("Kon transactie niet vastleggen"), text);
        }
        return;
    }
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
    // Where each statement runs in a transaction of its own, a kept one would
    // run beside the one under the row lock, not in it.
    if (m_inTransaction && m_engine->transactionPerStatement())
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
    if (ended) {
        // Every statement kept belongs to the session that ended; the
        // client library's next session may have the same id.
        m_keptStatements.clear();
        return nullptr;
    }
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
