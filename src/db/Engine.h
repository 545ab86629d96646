// The one seam for what differs between the database engines, in the manner
// of a Qt SQL driver: Connection, Table and DataSet ask an Engine and never
// branch on the engine themselves.
//
// What QSqlDriver answers is taken from it: whether the driver gives the
// last inserted key (Connection asks hasFeature(LastInsertId): QMYSQL yes,
// QIBASE no, and then the insert returns its key itself), the transactions
// and the positional placeholders every statement uses. This interface keeps
// what QSqlDriver does not answer, as the drivers of Debian's Qt 6.4.2
// (qsql_ibase.cpp, qsql_mysql.cpp, qsqldriver.cpp) show:
//  - the catalog. QSqlDriver::record and primaryIndex ask about one table at
//    a time: on QIBASE one statement each, on QMYSQL record is one round trip
//    (mysql_list_fields) and primaryIndex two (that record, then SHOW
//    INDEX). For the window's six tables that is 12 to 18 round trips before
//    a single named index, where columnsOfTablesSql and indexesOfTablesSql
//    read everything in two (on Firebird the per-table look-ups were a fifth
//    of the first call; the README has the measurement). QSqlDriver has no
//    question for a named index other than the primary one. QIBASE's record also gives
//    RDB$FIELD_LENGTH, the length in bytes rather than characters (200 for
//    the lines' VARCHAR(50) in UTF8), types a text BLOB as a QByteArray, and
//    puts the table name into its statement as a literal. It upper-cases an
//    unquoted name in 6.4, but later qtbase only strips the quotes: a table
//    created unquoted (stored in upper case) would then not be found by its
//    mixed-case name.
//  - names. The module puts only plain identifiers into statements
//    (Connection::isPlainIdentifier), unquoted. QSqlDriver::escapeIdentifier
//    would quote them, and QIBASE quotes without upper-casing: "Ontvangen"
//    quoted does not find the table created as Ontvangen (stored ONTVANGEN;
//    the engine answers "Table unknown").
//    QSqlDriver::sqlStatement quotes every name that way, and returns an
//    empty text for an insert without columns (hence emptyInsert). How table
//    names compare (tableNamesWithCase) is no driver question at all.
//  - hasFeature(Transactions) is true on both drivers; it does not say that
//    a statement giving rows keeps its transaction open while its query
//    lives (transactionPerStatement).
//  - the driver options (connectOptions), the insert prepared once on the
//    attachment (prepareInsert), the session statements stay prepared in
//    (sessionId), how a lost connection shows (lostConnection, aliveProbe),
//    what bounds a wait for a server that stops answering (statementWatch,
//    serverAnswers): QSqlDriver has none of these. hasFeature(PreparedQueries) is true on
//    both (on QMYSQL for a server that prepares), so it does not say whether
//    a prepared statement may be kept and run again.
//
// One implementation per engine (FirebirdEngine.cpp, MySqlEngine.cpp),
// chosen once when the connection opens; each file names its engine's facts.
#pragma once

#include "db/Field.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QSqlDatabase;

namespace db {

// How a statement failed: the database's text, the client library's code
// (what Engine::lostConnection reads), and whether it may have taken
// effect. A statement that failed before it was sent, or whose own
// transaction was never committed, did nothing: it may run again.
struct StatementError
{
    QString text;
    int nativeCode = 0;
    bool mayHaveTakenEffect = true;
};

// An insert prepared once on the attachment and run again for every row,
// for an engine whose Qt driver cannot run a prepared statement twice.
class PreparedInsert
{
public:
    virtual ~PreparedInsert();
    // Runs the statement with `binds` in a transaction of its own and commits
    // it. On success `key` holds the generated key; on failure nothing is
    // kept, `error` says what failed and false is returned.
    virtual bool run(const QVariantList& binds, QVariant& key, StatementError& error) = 0;
};

// A bound on one statement's wait for the server, for an engine whose
// client library has none: armed before a statement, disarmed after it; when
// the statement waits longer, the connection is broken off and the waiting
// call fails as on a lost connection.
class StatementWatch
{
public:
    virtual ~StatementWatch();
    virtual void arm(const QSqlDatabase& database) = 0;
    // True when the watch broke the connection off.
    virtual bool disarm() = 0;
};

// A column as the database's catalog describes it.
struct ColumnInfo
{
    QString name;                        // as the catalog stores it (trimmed)
    QString typeName;                    // the catalog's own type name, upper case
    FieldType type = FieldType::Unknown; // what a field of it holds
    int length = 0;                      // characters of a text column
};

class Engine
{
public:
    virtual ~Engine();

    // The engine for a DriverID ("FB", "MySQL"); none for any other.
    static std::unique_ptr<Engine> forDriverId(const QString& driverId);

    // "Firebird" or "MySQL", for messages and tests.
    virtual QString name() const = 0;
    // The Qt driver: QIBASE or QMYSQL.
    virtual QString qtDriver() const = 0;
    // The Windows client library the Qt driver imports: "fbclient.dll" or
    // "libmariadb.dll".
    virtual QString clientLibraryFile() const = 0;
    // The driver options from the connection's parameters (`param` gives
    // the value of a key, empty when absent) and its reconnect setting.
    virtual QStringList connectOptions(const std::function<QString(const QString&)>& param,
                                       bool autoReconnect) const = 0;

    // True when every statement must run in a transaction of its own that is
    // committed when it ends: the engine keeps the transaction of a
    // statement that gives rows (a SELECT, an INSERT ... RETURNING) open while
    // its query lives.
    virtual bool transactionPerStatement() const = 0;
    // True when table names compare with case; index names never do.
    virtual bool tableNamesWithCase() const = 0;

    // ---- the catalog. Each statement takes the table (and index) as "?"
    // values, compared as the engine compares names.
    virtual QString columnsSql() const = 0;
    virtual QString primaryKeySql() const = 0;
    virtual QString indexSql() const = 0;
    // A row of columnsSql (or of columnsOfTablesSql) as a column.
    virtual ColumnInfo column(const QVariantList& row) const = 0;
    // The placeholder of one table name in an IN list.
    virtual QString tableMark() const = 0;
    // The columns of the tables of the IN list `in`, ordered by table and
    // position; the row of a column as columnsSql gives it, its table at
    // tableOfColumnRow().
    virtual QString columnsOfTablesSql(const QString& in) const = 0;
    virtual int tableOfColumnRow() const = 0;
    // The index segments of the tables of `in`: table, index, column, and
    // whatever isPrimaryIndexRow reads, ordered by table, index, position.
    virtual QString indexesOfTablesSql(const QString& in) const = 0;
    virtual bool isPrimaryIndexRow(const QVariantList& row) const = 0;

    // ---- statements
    // The insert `sql` (ending in RETURNING its key) prepared once on the
    // attachment, or none: then the Qt driver runs it. Asked only where the
    // driver gives no last inserted key (hasFeature(LastInsertId)).
    virtual std::unique_ptr<PreparedInsert> prepareInsert(const QSqlDatabase& database,
                                                          const QString& sql) const = 0;
    // The session statements stay prepared in: its id, 0 when the engine
    // keeps no statements prepared (or the session is unknown); and whether
    // the server ended it while the connection was idle.
    virtual unsigned long sessionId(const QSqlDatabase& database) const = 0;
    virtual bool sessionEndedByServer(const QSqlDatabase& database) const = 0;
    // Whether a statement that gives rows is kept prepared as well; one that
    // gives none always is, where the engine keeps a session. A statement
    // kept runs in the transaction its driver starts for it at each run,
    // never in one of ours (see transactionPerStatement).
    virtual bool keepsStatementsGivingRows() const = 0;
    // True when the client library keeps a read's rows in the client once
    // read (a stored result), so that the statement may stand, its rows
    // taken later, while other statements run on the connection; until the
    // connection closes, and no longer.
    virtual bool storesResults() const = 0;
    // True when the native error code of a statement on an open connection
    // says the connection is gone: the server ended, restarted or stopped
    // answering, or the network between them broke. The connection then
    // has to be opened again (some client libraries do that themselves at
    // the next command when asked to).
    virtual bool lostConnection(int nativeCode) const = 0;
    // A statement that costs nothing, sent to notice a lost connection
    // before a statement proper; empty when the engine reconnects never.
    virtual QString aliveProbe() const = 0;
    // The bound on a statement's wait for the server where the client
    // library sets none itself (see StatementWatch), from the connection's
    // parameters; none where the library's own timeouts do it.
    virtual std::unique_ptr<StatementWatch>
    statementWatch(const std::function<QString(const QString&)>& param) const = 0;
    // Whether the server of the parameters answers at all, asked before a
    // lost connection is made anew where the client library's own attach
    // would wait far longer than the connect timeout for one that stopped.
    virtual bool serverAnswers(const std::function<QString(const QString&)>& param) const = 0;
    // A condition that `column` holds exactly the text of the one "?"
    // value, byte for byte (where "=" follows a collation that takes
    // other characters for the same); empty where the engine has none.
    virtual QString sameTextSql(const QString& column) const = 0;
    // The insert of a row that gives no column.
    virtual QString emptyInsert(const QString& table) const = 0;

    // ---- the write lock of one row, held until its transaction ends
    // (Connection::underRowLock). A SELECT of `column` from `table` whose
    // `column` equals the one "?" value that takes the row's write lock as it
    // is fetched: a second transaction asking for it waits until the first
    // has ended.
    virtual QString rowLockSql(const QString& table, const QString& column) const = 0;
    // True when the native error code says the lock (or another of the
    // transaction's statements) met a concurrent transaction that changed
    // the row meanwhile, or a deadlock: the transaction was undone and can
    // be run again from its start.
    virtual bool lockConflict(int nativeCode) const = 0;
};

// ASCII digits only, at least one: QChar::isDigit also takes the digits of
// other scripts (Arabic-Indic, fullwidth), which are no number to a driver.
bool isAsciiDigits(const QString& s);
// A number of seconds above 0 as given, else `seconds`: a timeout of 0
// is a client library's "no limit".
int secondsOr(const QString& given, int seconds);
// The waits for a server that does not answer, in seconds, where the
// configuration gives none: for the connection to be made (the server's
// greeting included), and for each read or write of a statement. A
// statement of the window takes milliseconds; a recomputation of a
// 10,000-line declaration well under a second.
constexpr int DefaultConnectTimeout = 5;
constexpr int DefaultReadTimeout = 15;
constexpr int DefaultWriteTimeout = 15;
// "True", "Yes" (any case) or "1".
bool isTrueText(const QString& s);

// The folder the engines' client libraries lie in beside the module (Windows:
// the module's own folder). Qt loads a driver plug-in with only its own folder
// and the host's searched, so a client beside a module whose host lives
// elsewhere would not be found by the plug-in's import.
void setClientLibraryFolder(const QString& folder);
// Windows: loads `file` from that folder unless the process has a library of
// that name already (a host's own client counts); once loaded, the driver
// plug-in's import finds it by name. Called when a connection chooses its
// engine, so a configuration that names one engine never loads the other's
// client. Nothing elsewhere.
void loadClientLibrary(const QString& file);

// The engines, for Engine::forDriverId.
std::unique_ptr<Engine> makeFirebirdEngine();
std::unique_ptr<Engine> makeMySqlEngine();

} // namespace db
