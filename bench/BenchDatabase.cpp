/*
 * Makes one generated benchmark database per engine and size, and keeps it between runs. prepare()
 * trusts a marker file: when its text equals the layout version only lines added since are
 * deleted, otherwise generate() builds everything and the marker is written last, so a build that
 * throws leaves no valid marker. generate() creates an empty database, runs the host's schema
 * script and fills the tables with INSERT ... SELECT statements, one dialect per engine.
 * Connections are opened in an inner scope and removed after it, because Qt wants no QSqlDatabase
 * copy alive when removeDatabase() runs.
 */
#include "BenchDatabase.h"

#include "config/Password.h"
#include "dbtools/HostDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace bench {
namespace {

// Bumped whenever the layout or the host schema changes, so that an old
// cache is made again.
const char* const kLayoutVersion = "layout 4";

} // namespace

QString engineName(Engine engine)
{
    return engine == Engine::Firebird ? QStringLiteral("Firebird") : QStringLiteral("MariaDB");
}

void execute(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    // The message keeps the first 200 characters of the statement, since the filling statements
    // below run much longer.
    if (!query.exec(statement))
        throw std::runtime_error(
            (statement.left(200) + QStringLiteral("\n") + query.lastError().text()).toStdString());
}

BenchDatabase::BenchDatabase(Engine engine, qint64 lines, const QString& cacheDir,
                             const MySqlServer& server)
    : m_engine(engine), m_lines(lines), m_cacheDir(cacheDir), m_server(server)
{
    // The line count is part of the name, so databases of different sizes lie side by side in the
    // cache: 100000 lines give firebird-100000.fdb or bench_100000.
    m_database = engine == Engine::Firebird
                     ? cacheDir + QStringLiteral("/firebird-%1.fdb").arg(lines)
                     : QStringLiteral("bench_%1").arg(lines);
    // Declarations 1 to 3 take 100 + 10000 + 50000 = 60100 lines before the others get one. Below
    // 100000 lines both long lists are therefore left out, and everything after the first 100
    // lines is spread over declarations 4 and up.
    m_longListLines = lines >= 100000 ? kLongListLines : 0;
    m_otherDeclarantLines = lines >= 100000 ? kOtherDeclarantLines : 0;
}

BenchDatabase BenchDatabase::oneDeclaration(Engine engine, qint64 longListLines,
                                            const QString& cacheDir, const MySqlServer& server)
{
    // 50 lines for each declarant of the measured declaration, plus the long list: 100000 gives
    // 100100 lines in all. Numbers 100 to 100099 then fall to declaration 2, and none is left for
    // the declarations after it.
    BenchDatabase db(engine, 2 * kMeasuredLines + longListLines, cacheDir, server);
    db.m_oneDeclaration = true;
    db.m_longListLines = longListLines;
    db.m_otherDeclarantLines = 0;
    // Replaces the name the constructor chose, so that this layout never shares a database with
    // the spread layout of the same line count.
    db.m_database = engine == Engine::Firebird
                        ? cacheDir + QStringLiteral("/firebird-one-%1.fdb").arg(longListLines)
                        : QStringLiteral("bench_one_%1").arg(longListLines);
    return db;
}

// Drops nothing: the database and its marker stay for the next run.
BenchDatabase::~BenchDatabase() = default;

QString BenchDatabase::markerFile() const
{
    // The MariaDB marker lives in the server's folder: a new server folder
    // has none of the databases.
    return m_engine == Engine::Firebird
               ? m_database + QStringLiteral(".done")
               : m_cacheDir + QStringLiteral("/mariadb/%1.done").arg(m_database);
}

// Deleting the marker file is enough to force a new build. The result is in seconds, so 2500 ms
// comes back as 2.5.
double BenchDatabase::prepare()
{
    QFile marker(markerFile());
    // The comparison is exact; even a line break added to the marker's text would cause a new
    // build.
    if (marker.open(QIODevice::ReadOnly) && marker.readAll() == kLayoutVersion) {
        removeAddedLines();
        return 0.0;
    }
    // The same QFile is opened again for writing below, and QFile refuses to open while it is
    // still open.
    marker.close();
    QElapsedTimer timer;
    timer.start();
    generate();
    // WriteOnly truncates a marker of an older layout. It creates the file but not its folder, so
    // for MariaDB the folder "mariadb" must already exist under the cache folder.
    if (!marker.open(QIODevice::WriteOnly) || marker.write(kLayoutVersion) < 0)
        throw std::runtime_error("cannot write " + markerFile().toStdString());
    return timer.elapsed() / 1000.0;
}

void BenchDatabase::generate()
{
    const QString name = QStringLiteral("bench_generate");
    {
        if (m_engine == Engine::Firebird) {
            // The result is not looked at, as on a first run there is no file to remove.
            QFile::remove(m_database);
            hostdb::createFirebirdDatabase(m_database, QStringLiteral("SYSDBA"), {});
        } else {
            // No database name is set on this connection: it has to work before the benchmark's
            // database exists and while that is being dropped.
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            admin.setHostName(m_server.host);
            admin.setPort(m_server.port);
            admin.setUserName(m_server.user);
            admin.setPassword(m_server.password);
            if (!admin.open())
                throw std::runtime_error("cannot reach the MariaDB server: " +
                                         admin.lastError().text().toStdString());
            execute(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_database));
            execute(admin, QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE "
                                          "utf8mb4_unicode_ci")
                               .arg(m_database));
            admin.close();
        }
    }
    // Frees the name for the second connection below. On Firebird nothing is registered under it
    // yet, and the call does nothing.
    QSqlDatabase::removeDatabase(name);
    {
        QSqlDatabase db = open(name);
        hostdb::runSqlScript(db, hostdb::schemaFile(m_engine == Engine::Firebird
                                                        ? QStringLiteral("firebird")
                                                        : QStringLiteral("mysql")));
        if (m_engine == Engine::Firebird)
            fillFirebird(db);
        else
            fillMariaDB(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // gfix makes its own connection, so this waits until the filling one is gone. The write mode
    // is stored in the database file, which is why a cached database does not need this again.
    if (m_engine == Engine::Firebird)
        writeAsynchronously();
}

// A commit waits for the disk by default; on a shared machine that wait
// swings with what others write, and would hide the work measured. The
// MariaDB server of the benchmarks flushes its log once a second likewise.
void BenchDatabase::writeAsynchronously()
{
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"),
               {QStringLiteral("-write"), QStringLiteral("async"), QStringLiteral("-user"),
                QStringLiteral("SYSDBA"), m_database});
    // waitForFinished() also returns false when gfix could not be started, for example because it
    // is not on the PATH. The exit code means something only after a normal exit, hence the order
    // of the tests.
    if (!gfix.waitForFinished(60000) || gfix.exitStatus() != QProcess::NormalExit ||
        gfix.exitCode() != 0)
        throw std::runtime_error(
            "gfix -write async failed: " +
            QString::fromLocal8Bit(gfix.readAllStandardError() + gfix.readAllStandardOutput())
                .toStdString());
}

// INSERT ... SELECT over numbers the engine makes itself (a recursive
// table of 0 to 999, joined with itself): no round trip per row. Each
// statement numbers 10^6 lines, from where the one before ended, in a
// transaction of its own.
void BenchDatabase::fillFirebird(QSqlDatabase& db)
{
    const QString numbers =
        QStringLiteral("WITH RECURSIVE k (v) AS (SELECT 0 FROM RDB$DATABASE UNION ALL "
                       "SELECT v + 1 FROM k WHERE v < 999), "
                       "n (s) AS (SELECT a.v * 1000 + b.v FROM k a CROSS JOIN k b) ");
    const QString d = QString::number(kDeclarations);
    // Declarations come first, numbered 1 to 10000 from s = 0 to 9999; the totals tables below are
    // filled by selecting from this table.
    execute(db, QStringLiteral("INSERT INTO Belplichtige (ID, CORRESP_NAAM, P_NAAM, "
                               "FISCAAL_PARTNER) %1 SELECT s + 1, 'Aangifte ' || (s + 1), "
                               "'Partner ' || (s + 1), 'J' FROM n WHERE s < %2 ORDER BY s")
                    .arg(numbers, d));
    // The first letter of the table name picks the declarant: P_TotOntvangen gets '2',
    // TotOntvangen gets '1'.
    for (const char* table : {"TotOntvangen", "P_TotOntvangen"})
        execute(db, QStringLiteral("INSERT INTO %1 (ID, T_CAT1, T_CAT2, T_CAT3, T_CAT4, "
                                   "ONTVANGEN, AANGEVER) SELECT ID, 0, 0, 0, 0, 0, '%2' "
                                   "FROM Belplichtige ORDER BY ID")
                        .arg(QLatin1String(table), QLatin1String(table[0] == 'P' ? "2" : "1")));
    for (const char* table : {"B_Totalen", "P_Totalen"})
        execute(db, QStringLiteral("INSERT INTO %1 (ID, GERESTITUEERDE) SELECT ID, 0 FROM "
                                   "Belplichtige ORDER BY ID")
                        .arg(QLatin1String(table)));
    const QString l = QString::number(m_longListLines);
    const QString o = QString::number(m_otherDeclarantLines);
    // Line number s decides everything about a line. With l = 10000, o = 50000 and d = 10000, s =
    // 60100 goes to declaration 4 + MOD(60100, 9997) = 122; 60100 / 9997 is 6 in integer division,
    // which is even, so declarant 1 gets it. The next full round of 9997 lines goes to declarant
    // 2. With l and o at 0 the second and third WHEN never match. The last pass is cut by s <
    // lines: 1000100 lines need a second statement that inserts 100.
    for (qint64 from = 0; from < m_lines; from += 1000000)
        execute(
            db,
            QStringLiteral(
                "INSERT INTO Ontvangen (ID, CAT, OMSCHRIJVING, BEDRAG, AANGEVER) %1 "
                "SELECT CASE WHEN s < 100 THEN 1 WHEN s < 100 + %3 THEN 2 "
                "WHEN s < 100 + %3 + %5 THEN 3 ELSE 4 + MOD(s, %4 - 3) END, "
                "CAST(1 + MOD(s, 4) AS CHAR(1)), 'Regel ' || s, MOD(s, 1000) + 1, "
                "CASE WHEN s < 50 THEN '1' WHEN s < 100 THEN '2' WHEN s < 100 + %3 + %5 THEN '1' "
                "WHEN MOD(s / (%4 - 3), 2) = 0 THEN '1' ELSE '2' END "
                "FROM (SELECT s + %6 AS s FROM n) m WHERE s < %2 ORDER BY s")
                .arg(numbers, QString::number(m_lines), l, d, o, QString::number(from)));
}

// INSERT ... SELECT from the engine's sequence tables: no round trip per row.
void BenchDatabase::fillMariaDB(QSqlDatabase& db)
{
    const QString d = QString::number(kDeclarations);
    const QString seqD = QStringLiteral("seq_1_to_%1").arg(d);
    execute(db, QStringLiteral("INSERT INTO Belplichtige (ID, CORRESP_NAAM, P_NAAM, "
                               "FISCAAL_PARTNER) SELECT seq, CONCAT('Aangifte ', seq), "
                               "CONCAT('Partner ', seq), 'J' FROM %1")
                    .arg(seqD));
    for (const char* table : {"TotOntvangen", "P_TotOntvangen"})
        execute(db,
                QStringLiteral("INSERT INTO %1 (ID, T_CAT1, T_CAT2, T_CAT3, T_CAT4, "
                               "ONTVANGEN, AANGEVER) SELECT seq, 0, 0, 0, 0, 0, '%2' FROM %3")
                    .arg(QLatin1String(table), QLatin1String(table[0] == 'P' ? "2" : "1"), seqD));
    for (const char* table : {"B_Totalen", "P_Totalen"})
        execute(db, QStringLiteral("INSERT INTO %1 (ID, GERESTITUEERDE) SELECT seq, 0 FROM %2")
                        .arg(QLatin1String(table), seqD));
    const QString l = QString::number(m_longListLines);
    const QString o = QString::number(m_otherDeclarantLines);
    // Must place lines exactly as fillFirebird() does, or the engines could not be compared. DIV
    // is needed because MariaDB's / gives a fraction, where Firebird's divides whole numbers. The
    // sequence includes both ends, so it stops at lines - 1.
    execute(db, QStringLiteral("INSERT INTO Ontvangen (ID, CAT, OMSCHRIJVING, BEDRAG, AANGEVER) "
                               "SELECT CASE WHEN seq < 100 THEN 1 WHEN seq < 100 + %2 THEN 2 "
                               "WHEN seq < 100 + %2 + %4 THEN 3 "
                               "ELSE 4 + seq MOD (%3 - 3) END, CAST(1 + seq MOD 4 AS CHAR(1)), "
                               "CONCAT('Regel ', seq), seq MOD 1000 + 1, "
                               "CASE WHEN seq < 50 THEN '1' WHEN seq < 100 THEN '2' "
                               "WHEN seq < 100 + %2 + %4 THEN '1' "
                               "WHEN (seq DIV (%3 - 3)) MOD 2 = 0 THEN '1' ELSE '2' END "
                               "FROM seq_0_to_%1 ORDER BY seq")
                    .arg(QString::number(m_lines - 1), l, d, o));
    // Refreshes the index statistics after the bulk insert, so that the optimizer plans the
    // measured queries on the real row counts.
    execute(db, QStringLiteral("ANALYZE TABLE Ontvangen"));
}

// Undoes insertions only: generated lines that were changed or deleted, and totals that were
// rewritten, are not put back.
void BenchDatabase::removeAddedLines()
{
    const QString name = QStringLiteral("bench_restore");
    {
        QSqlDatabase db = open(name);
        // The generated lines have the keys 1 to `lines`.
        execute(db, QStringLiteral("DELETE FROM Ontvangen WHERE NR > %1").arg(m_lines));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The caller owns the connection name: it must be unique among live connections, as Qt replaces an
// existing one of the same name, and the caller calls removeDatabase() once its copies are gone.
QSqlDatabase BenchDatabase::open(const QString& connectionName) const
{
    QSqlDatabase db;
    if (m_engine == Engine::Firebird) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
        db.setDatabaseName(m_database);
        db.setUserName(QStringLiteral("SYSDBA"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
        db.setHostName(m_server.host);
        db.setPort(m_server.port);
        db.setDatabaseName(m_database);
        db.setUserName(m_server.user);
        db.setPassword(m_server.password);
    }
    if (!db.open())
        throw std::runtime_error("cannot open " + m_database.toStdString() + ": " +
                                 db.lastError().text().toStdString());
    return db;
}

// Describes the same target as open(), but in the keys of the host's file, so a change to one
// belongs in the other too. The section header comes first, and the lines carry no line ends.
QStringList BenchDatabase::connectionSection() const
{
    QStringList lines{QStringLiteral("[DBConnection]")};
    if (m_engine == Engine::Firebird) {
        lines << QStringLiteral("DriverID=FB") << QStringLiteral("Database=") + m_database
              << QStringLiteral("User_Name=SYSDBA");
        // Embedded Firebird ignores the password; a host's file always has one.
        lines << QStringLiteral("Password=") +
                     QString::fromStdString(config::VerhulWachtwoord("masterkey"));
    } else {
        lines << QStringLiteral("DriverID=MySQL") << QStringLiteral("Server=") + m_server.host
              << QStringLiteral("Port=%1").arg(m_server.port)
              << QStringLiteral("Database=") + m_database
              << QStringLiteral("User_Name=") + m_server.user
              << QStringLiteral("Password=") + QString::fromStdString(config::VerhulWachtwoord(
                                                   m_server.password.toStdString()));
    }
    return lines;
}

} // namespace bench
