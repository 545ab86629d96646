/*
 * Creates a database for one test, opens a Qt connection to it and removes it afterwards. The
 * constructor picks the place and the credentials by engine, creates the database, connects
 * through configure() and runs the schema script; the destructor undoes this in reverse. An empty
 * m_host marks the embedded engine for the methods that hand out connection settings. Errors
 * travel as exceptions up to the fixture's SetUp, which turns them into a test failure. The
 * statement helpers share m_db, and on Firebird some of them also end its transaction.
 */
#include "support/TestDatabase.h"

#include "dbtools/HostDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <atomic>
#include <stdexcept>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace testsupport {
namespace {

// Numbers the databases of this process, so that two of them alive together get different
// connection names.
std::atomic<int> g_counter{0};

QString requiredEnv(const char* name, const char* what)
{
    const QString value = qEnvironmentVariable(name);
    // Unset and empty count alike as missing.
    if (value.isEmpty())
        throw std::runtime_error(std::string(what) + " is not running (" + name +
                                 " is not set): run the tests through scripts/test, or start the "
                                 "servers with scripts/test-servers start DIR and source DIR/env");
    return value;
}

// Has to run before Firebird is first used in the process. The setting holds for the whole
// process, so a later call finds it and changes nothing. With user id 1000 the folder name ends in
// "fblock-1000", which keeps users of one machine apart.
void ensureFirebirdLockFolder()
{
    // Embedded Firebird keeps its lock files in /tmp/firebird unless told
    // otherwise, and that folder belongs to whoever made it first.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
#if defined(_WIN32)
        const QString owner = qEnvironmentVariable("USERNAME");
#else
        const QString owner = QString::number(getuid());
#endif
        const QString folder =
            QDir::tempPath() + QStringLiteral("/gerestitueerde-fblock-%1").arg(owner);
        QDir().mkpath(folder);
        qputenv("FIREBIRD_LOCK", folder.toLocal8Bit());
    }
}

QString failureText(const QSqlQuery& query, const QString& statement)
{
    return statement + QStringLiteral("\n") + query.lastError().text();
}

// Prepares `statement` on `query`, binds each value to its :name, runs it.
void prepareBindExec(QSqlQuery& query, const QString& statement, const QVariantMap& binds)
{
    if (!query.prepare(statement))
        throw std::runtime_error(failureText(query, statement).toStdString());
    // The keys come without the colon: an entry NR with value 5 is bound to :NR.
    for (auto it = binds.begin(); it != binds.end(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!query.exec())
        throw std::runtime_error(failureText(query, statement).toStdString());
}

} // namespace

const std::vector<Engine>& allEngines()
{
    // The order here is the order in which a parameterised test meets the engines.
    static const std::vector<Engine> engines{Engine::FirebirdEmbedded, Engine::FirebirdServer,
                                             Engine::MariaDB};
    return engines;
}

std::string engineName(Engine engine)
{
    switch (engine) {
    case Engine::FirebirdEmbedded:
        return "FirebirdEmbedded";
    case Engine::FirebirdServer:
        return "FirebirdServer";
    case Engine::MariaDB:
        return "MariaDB";
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new engine is not handled.
    return "unknown";
}

// Any engine that is not MariaDB counts as Firebird, so a third kind of engine would need a change
// here.
bool isFirebird(Engine engine)
{
    return engine != Engine::MariaDB;
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must differ
// within a suite; a new name in engineName() has to keep to that.
std::string engineParamName(const ::testing::TestParamInfo<Engine>& info)
{
    return engineName(info.param);
}

TestDatabase::TestDatabase(Engine engine, bool withSchema) : m_engine(engine)
{
    const int serial = g_counter++;
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/gerestitueerde-test-XXXXXX"));
    if (!tmp.isValid())
        throw std::runtime_error("cannot make a temporary folder: " +
                                 tmp.errorString().toStdString());
    // `tmp` goes out of scope when the constructor ends, but the folder must last as long as the
    // database. From here on the destructor of this class removes it.
    tmp.setAutoRemove(false);
    m_tempDir = tmp.path();
    // Qt keeps connections in a registry by name, and adding a name twice replaces the first one.
    // The first database of process 4711 gets "testdb_4711_0".
    m_connectionName =
        QStringLiteral("testdb_%1_%2").arg(QCoreApplication::applicationPid()).arg(serial);

    switch (engine) {
    case Engine::FirebirdEmbedded:
        ensureFirebirdLockFolder();
        m_database = m_tempDir + QStringLiteral("/host.fdb");
        m_user = QStringLiteral("SYSDBA");
        // m_host, m_port and m_password keep their empty defaults, which is how configure() and
        // connectionParameters() recognise a database without a server.
        hostdb::createFirebirdDatabase(m_database, m_user, {});
        break;
    case Engine::FirebirdServer:
        ensureFirebirdLockFolder();
        m_host = requiredEnv("GR_FBSERVER_HOST", "the Firebird test server");
        m_port = requiredEnv("GR_FBSERVER_PORT", "the Firebird test server").toInt();
        m_user = requiredEnv("GR_FBSERVER_USER", "the Firebird test server");
        m_password = requiredEnv("GR_FBSERVER_PASSWORD", "the Firebird test server");
#if defined(_WIN32)
        // The server runs on the Linux side and opens the path itself: a
        // file in its own data folder, not in this program's (Windows)
        // temporary folder. The folder goes when the test servers stop.
        // Named without the process id, which Wine soon gives out again.
        m_database = requiredEnv("GR_FBSERVER_DATA", "the Firebird test server") +
                     QStringLiteral("/host_%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128));
#else
        m_database = m_tempDir + QStringLiteral("/host.fdb");
#endif
        // Creation takes server and path in one string: host "db", port 3050 and path
        // "/t/host.fdb" give "db/3050:/t/host.fdb". The later connections get the same three
        // values separately, through configure().
        hostdb::createFirebirdDatabase(
            QStringLiteral("%1/%2:%3").arg(m_host).arg(m_port).arg(m_database), m_user, m_password);
        break;
    case Engine::MariaDB: {
        m_host = requiredEnv("GR_MYSQL_HOST", "the MariaDB test server");
        m_port = requiredEnv("GR_MYSQL_PORT", "the MariaDB test server").toInt();
        m_user = requiredEnv("GR_MYSQL_USER", "the MariaDB test server");
        m_password = requiredEnv("GR_MYSQL_PASSWORD", "the MariaDB test server");
        // Unique across processes: Wine soon gives a process id out again.
        m_database = QStringLiteral("grt_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
        m_adminName = m_connectionName + QStringLiteral("_admin");
        // A connection of its own, because m_db opens the new database, which does not exist yet.
        // It stays open in Qt's registry under m_adminName after this handle is gone, and the
        // destructor uses it to drop the database.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_adminName);
        admin.setHostName(m_host);
        admin.setPort(m_port);
        admin.setUserName(m_user);
        admin.setPassword(m_password);
        if (!admin.open())
            throw std::runtime_error("cannot reach the MariaDB test server: " +
                                     admin.lastError().text().toStdString());
        QSqlQuery create(admin);
        // A database name cannot be a bound value. This one is "grt_" and 32 hexadecimal digits,
        // so it needs no quoting.
        const QString sql = QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE "
                                           "utf8mb4_unicode_ci")
                                .arg(m_database);
        if (!create.exec(sql))
            throw std::runtime_error(failureText(create, sql).toStdString());
        break;
    }
    }

    m_db = QSqlDatabase::addDatabase(
        isFirebird(engine) ? QStringLiteral("QIBASE") : QStringLiteral("QMYSQL"), m_connectionName);
    configure(m_db);
    if (!m_db.open())
        throw std::runtime_error("cannot open the test database: " +
                                 m_db.lastError().text().toStdString());
    // Without the schema the database stays empty, and loadDemoData() has no tables to fill.
    if (withSchema)
        runScript(hostdb::schemaFile(isFirebird(engine) ? QStringLiteral("firebird")
                                                        : QStringLiteral("mysql")));
}

TestDatabase::~TestDatabase()
{
    m_db.close();
    // removeDatabase() wants no handle to the connection left, so m_db is emptied first; otherwise
    // Qt warns that the connection is still in use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    // An exception must not leave a destructor, as that would end the whole test program.
    try {
        switch (m_engine) {
        case Engine::FirebirdEmbedded:
        case Engine::FirebirdServer:
            break; // the file goes with the folder
        case Engine::MariaDB: {
            // `false` keeps Qt from reopening a connection that is closed; in that case the drop
            // is passed over.
            QSqlDatabase admin = QSqlDatabase::database(m_adminName, false);
            if (admin.isOpen()) {
                QSqlQuery drop(admin);
                drop.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_database));
            }
            admin.close();
            admin = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_adminName);
            break;
        }
        }
    } catch (...) {
    }
    QDir(m_tempDir).removeRecursively();
}

QString TestDatabase::driverId() const
{
    return isFirebird(m_engine) ? QStringLiteral("FB") : QStringLiteral("MySQL");
}

ConnectionParameters TestDatabase::connectionParameters() const
{
    ConnectionParameters params;
    params.emplace_back(QStringLiteral("DriverID"), driverId());
    // Server and Port are left out for the embedded engine, which opens the file by its path.
    if (!m_host.isEmpty()) {
        params.emplace_back(QStringLiteral("Server"), m_host);
        params.emplace_back(QStringLiteral("Port"), QString::number(m_port));
    }
    params.emplace_back(QStringLiteral("Database"), m_database);
    params.emplace_back(QStringLiteral("User_Name"), m_user);
    // Embedded Firebird ignores the password; the host's file always has one.
    params.emplace_back(QStringLiteral("Password"),
                        m_password.isEmpty() ? QStringLiteral("masterkey") : m_password);
    return params;
}

// Shared by m_db and openConnection(), so both reach the same database with the same user. The
// settings take effect at open(), so call it before that.
void TestDatabase::configure(QSqlDatabase& db) const
{
    if (!m_host.isEmpty()) {
        db.setHostName(m_host);
        db.setPort(m_port);
    }
    db.setDatabaseName(m_database);
    db.setUserName(m_user);
    db.setPassword(m_password);
}

// The connection stays registered under `name` until the caller removes it. Pick a name not yet in
// use, and close the connection before this object ends, since the destructor deletes the
// database.
QSqlDatabase TestDatabase::openConnection(const QString& name) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(m_db.driverName(), name);
    configure(db);
    if (!db.open())
        throw std::runtime_error("cannot open a second test connection: " +
                                 db.lastError().text().toStdString());
    return db;
}

void TestDatabase::exec(const QString& statement, const QVariantMap& binds)
{
    QSqlQuery query(m_db);
    prepareBindExec(query, statement, binds);
}

// Returns the first column of the first row. A missing row throws, while an SQL NULL comes back as
// a null QVariant, so callers can tell the two apart. On Firebird it also commits, so do not call
// it inside a transaction that should be rolled back.
QVariant TestDatabase::scalar(const QString& statement, const QVariantMap& binds)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    prepareBindExec(query, statement, binds);
    if (!query.next())
        throw std::runtime_error("no row: " + statement.toStdString());
    // Copied out first, because the query's values are gone after finish().
    const QVariant value = query.value(0);
    // A reading query keeps Firebird's transaction open while it lives; end it
    // so that the next read sees other connections' commits.
    query.finish();
    if (isFirebird(m_engine))
        m_db.commit();
    return value;
}

qint64 TestDatabase::insertReturningKey(const QString& table, const QVariantMap& values)
{
    // Matters for Firebird alone, where the key column must be named in RETURNING; MariaDB reports
    // the key through lastInsertId().
    const QString key = table.compare(QLatin1String("Belplichtige"), Qt::CaseInsensitive) == 0
                            ? QStringLiteral("ID")
                            : QStringLiteral("NR");
    QStringList columns, placeholders;
    // One walk over the map builds both lists, so each column lines up with its placeholder. The
    // map is sorted by key: CAT and ID give "(CAT, ID) VALUES (:CAT, :ID)".
    for (auto it = values.begin(); it != values.end(); ++it) {
        columns << it.key();
        placeholders << QLatin1Char(':') + it.key();
    }
    QString statement = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QStringLiteral(", ")),
                                 placeholders.join(QStringLiteral(", ")));
    if (isFirebird(m_engine)) {
        // RETURNING makes the insert a select whose transaction stays open
        // while the query lives: run it in an explicit one and commit.
        statement += QStringLiteral(" RETURNING ") + key;
        if (!m_db.transaction())
            throw std::runtime_error("cannot start a transaction");
    }
    qint64 result = 0;
    {
        // The inner block destroys the query before the commit below, so no open result is left on
        // the transaction.
        QSqlQuery query(m_db);
        prepareBindExec(query, statement, values);
        if (isFirebird(m_engine)) {
            if (!query.next())
                throw std::runtime_error("no key returned: " + statement.toStdString());
            result = query.value(0).toLongLong();
        } else {
            result = query.lastInsertId().toLongLong();
        }
    }
    // MariaDB had no explicit transaction started above, so there is nothing to commit for it.
    if (isFirebird(m_engine) && !m_db.commit())
        throw std::runtime_error("commit failed: " + m_db.lastError().text().toStdString());
    return result;
}

void TestDatabase::runScript(const QString& fileName)
{
    hostdb::runSqlScript(m_db, fileName);
}

// Needs the schema, so the database must have been made with withSchema left true.
void TestDatabase::loadDemoData()
{
    runScript(hostdb::demoDataFile());
}

void EngineTest::SetUp()
{
    try {
        db = std::make_unique<TestDatabase>(GetParam());
    } catch (const std::exception& e) {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null `db`. TearDown still follows, and its reset() does no harm on null.
        GTEST_FAIL() << engineName(GetParam()) << ": " << e.what();
    }
}

void EngineTest::TearDown()
{
    db.reset();
}

} // namespace testsupport
