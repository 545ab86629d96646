// A connection to the host's database, set up from an ordered list of
// "key=value" parameters exactly as it is handed over.
//
// The DriverID entry chooses the engine (Engine::forDriverId), and with it
// the Qt driver; what differs between the engines lives behind db::Engine
// (Engine.h), chosen at open. "Server", "Port", "Database", "User_Name" and
// "Password" map onto the Qt connection; keys compare without regard to the
// letter case of A to Z. A Port that is absent, empty or 0 leaves the
// driver's default port; one that is not a number of 1 to 65535 stops the
// open ("Ongeldige poort: ..."). Without "Server" the driver opens
// "Database" by its client library's own rules (the engine's file says what
// those are). Every other key stays in the list as it is; a few are passed
// to the driver as its matching option (see driverOptions()), the rest are
// ignored. The user is never asked for a name or password, whatever
// loginPrompt says.
//
// Every statement run through the connection is committed at once; no
// transaction stays open between calls. A statement that fails because the
// connection is gone (Engine::lostConnection: the server ended, restarted
// or stopped answering) has found it lost. With reopenWhenLost on, the
// connection is then made anew, the same way on every engine, and the
// statement runs once more where that cannot do anything twice: a read
// always, a write when it did nothing the first time (it failed before it
// was sent, or its own transaction was never committed). When the
// connection cannot be made again, the statement fails with "De verbinding
// met de database is verbroken" and the open's message, and the next
// statement tries again first. With autoReconnect on (the host's setting)
// and reopenWhenLost off, the client library of an engine that reconnects
// by itself (Engine::aliveProbe) opens the connection again on the next
// use before the statement runs. A write that may have taken effect is
// never sent twice. Where the engine keeps a session (Engine::sessionId) a
// statement is prepared once per connection and run again while the client
// library's session lasts (on an engine that keeps only statements giving
// no rows, Engine::keepsStatementsGivingRows, the others are prepared at
// each run); where it prepares inserts on the attachment itself
// (Engine::prepareInsert), the inserts are.
//
// No error text of the connection holds the password.
#pragma once

#include "db/Engine.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QSqlError;
class QSqlQuery;

namespace db {

class PreparedInsert;

class Connection : public QObject
{
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    // The parameters, one "key=value" entry each, in the order given. Changes
    // take effect at the next open.
    std::vector<std::string>& params() { return m_params; }
    const std::vector<std::string>& params() const { return m_params; }
    void setParams(const QStringList& entries);
    QStringList paramList() const;
    // The value of the last entry with this key, or an empty text. Keys
    // compare without regard to the letter case of A to Z, as the host's
    // configuration file is read.
    QString param(const QString& key) const;
    bool hasParam(const QString& key) const;
    // The DriverID entry as given; Engine::forDriverId knows which name an
    // engine.
    QString driverId() const { return param(QStringLiteral("DriverID")); }

    bool loginPrompt() const { return m_loginPrompt; }
    void setLoginPrompt(bool on) { m_loginPrompt = on; }
    bool autoReconnect() const { return m_autoReconnect; }
    void setAutoReconnect(bool on) { m_autoReconnect = on; }
    // Whether a lost connection is made anew by the connection itself, on
    // every engine (see above); off unless set.
    bool reopenWhenLost() const { return m_reopenWhenLost; }
    void setReopenWhenLost(bool on) { m_reopenWhenLost = on; }
    // True while the connection was found lost and has not been made anew:
    // the statements that follow would meet the same loss.
    bool lost() const { return m_lost; }

    // Opens with the current parameters; throws core::DatabaseError (without
    // the password) when that fails or the driver is unknown.
    void open();
    void close();
    bool connected() const;
    void setConnected(bool on) { on ? open() : close(); }

    // The engine of the open connection; null while closed.
    const Engine* engine() const { return m_engine.get(); }
    // The Qt driver option string that open() used (without the password).
    QString driverOptions() const { return m_options; }
    // The Qt connection, for the dataset layer; invalid while closed.
    QSqlDatabase database() const;

    // ---- statements, for the dataset layer. Values are bound in the order
    // of the "?" placeholders of `sql`. All throw core::DatabaseError.
    // Runs a SELECT and returns all rows; `columns` receives the column names.
    std::vector<QVariantList> select(const QString& sql, const QVariantList& binds,
                                     QStringList* columns = nullptr);
    // Runs a SELECT and hands each row to `row` as it is read, the values
    // still in the query, so that nothing of the row stays but what `row`
    // keeps. A read repeated (a lost connection) starts with `restart`, as
    // does the first.
    void selectEach(const QString& sql, const QVariantList& binds,
                    const std::function<void()>& restart,
                    const std::function<void(const QSqlQuery&)>& row,
                    QStringList* columns = nullptr);
    // Whether selectHeld holds its result: where the engine stores results
    // in the client and the client library never makes the connection
    // anew by itself (which would leave a held statement unusable).
    bool holdsResults() const;
    // Runs a SELECT as selectEach does, but on a query of its own that is
    // returned with the result it stored, so that its rows can be taken
    // again later (QSqlQuery::seek) while other statements run; only where
    // holdsResults(). Before the connection closes (close, or made anew
    // after a loss) it signals aboutToClose: whoever holds such a query
    // takes what it needs of it then and lets it go. Without `row` the rows
    // are not read through (the query's size() counts them).
    std::unique_ptr<QSqlQuery> selectHeld(const QString& sql, const QVariantList& binds,
                                          const std::function<void()>& restart,
                                          const std::function<void(const QSqlQuery&)>& row);
    // Runs another statement; returns the rows it changed.
    int execute(const QString& sql, const QVariantList& binds);
    // Runs an INSERT (without a RETURNING clause) and returns the key the
    // database generated for column `keyColumn`.
    QVariant insertReturningKey(const QString& sql, const QVariantList& binds,
                                const QString& keyColumn);

    // Runs `work` in one transaction that first takes the write lock of the
    // row of `table` whose `column` equals `key` (both plain identifiers):
    // a second connection doing the same for the same row waits until this
    // transaction has ended, and then sees what it committed. So a change
    // that reads before it writes ("update the row, insert it when there is
    // none") leaves one result whatever two workstations do at once. Every
    // statement `work` runs through this connection belongs to the
    // transaction (also inserts, which otherwise commit on their own); it is
    // committed when `work` returns and undone when `work` or the commit
    // throws, and the failure is thrown on. When the engine undid the
    // transaction for a conflict with a concurrent one (Engine::lockConflict)
    // it runs again from the start, a few times, so `work` must hold nothing
    // but statements of this connection and what follows from them. Throws
    // core::DatabaseError when the row does not exist (nothing runs then).
    // Inside another such transaction, `work` simply runs as part of it.
    void underRowLock(const QString& table, const QString& column, const QVariant& key,
                      const std::function<void()>& work);
    bool inTransaction() const { return m_inTransaction; }

    // A fault put in the way of reading, for tests of what follows a failed
    // read (a connection lost between a write and its read-back): the hook
    // sees each SELECT before it runs on any connection and may throw
    // core::DatabaseError. Returns the hook it replaces; empty is none.
    using SelectHook = std::function<void(const QString& sql)>;
    static SelectHook setSelectHook(SelectHook hook);

    // ---- catalog (index names compared without case, table names as the
    // engine compares them: Engine::tableNamesWithCase).
    // The answers are kept while the parameters stay the same, also across
    // close and open: a window opens the same tables at every call, and the
    // catalog queries cost more than the rows it reads. A change of the
    // parameters (another database) forgets them.
    std::vector<ColumnInfo> columns(const QString& table);
    QStringList primaryKey(const QString& table);
    // The columns of the named index of `table`, in index order; throws
    // core::DatabaseError when the table has no such index.
    QStringList indexColumns(const QString& table, const QString& index);
    // Tables whose columns, keys and indexes are read together, in two
    // statements, at the first question about any of them: a catalog
    // statement costs the engine far more than the few rows it gives.
    void addCatalogTables(const QStringList& tables);

    // True when `name` is a plain SQL identifier (letters, digits, "_", "$",
    // not starting with a digit), the only kind spliced into statements.
    static bool isPlainIdentifier(const QString& name);

signals:
    void connectedChanged(bool connected);
    // The Qt connection is about to close: a query of selectHeld must be
    // let go now.
    void aboutToClose();

private:
    // Whether the client library is asked to reconnect by itself: only
    // where the connection does not make itself anew. Both at once would
    // have the library try again, each time waiting the connect timeout,
    // at every command sent while the connection is freed, and would start
    // a session silently in the middle of a transaction.
    bool libraryReconnects() const { return m_autoReconnect && !m_reopenWhenLost; }
    void checkOpen() const;
    // checkOpen, after making a connection found lost anew.
    void ensureOpen();
    void ensureAlive();
    // The Qt connection made and opened with the current parameters, or
    // closed and removed; the engine and the signals are the caller's.
    void openDatabase();
    void closeDatabase();
    // Makes the Qt connection anew after a loss; false, with the open's
    // message in `error`, when that fails.
    bool reopen(StatementError& error);
    // After a failed statement: true when the connection was lost and is
    // back, and the statement may run again (`repeatable`: it only reads).
    bool recover(StatementError& error, bool repeatable);
    // Runs `once` (which reports how it failed in its StatementError) and,
    // when the connection was lost, once more after it is back where that
    // cannot do anything twice; throws core::DatabaseError with `failure`
    // (or the loss) and the driver's text when it does not succeed.
    void runRecovering(bool repeatable, const char* failure,
                       const std::function<bool(StatementError&)>& once);
    bool prepareStatement(QSqlQuery& query, const QString& sql);
    static void setError(StatementError& error, const QSqlError& sqlError, bool sent);
    // Runs `sql` with `binds` on `kept` (see keptStatement) or, without
    // it, prepared on a query of its own, and lets `read` take what it
    // needs; false, with the driver's error, when any of it failed.
    bool runQuery(const QString& sql, const QVariantList& binds, bool forwardOnly, QSqlQuery* kept,
                  const std::function<bool(QSqlQuery&)>& read, StatementError& error);
    // Runs `statement`, in a transaction of its own when `own`, committed
    // when it succeeded and rolled back otherwise; returns whether it
    // stands.
    bool runInOwnTransaction(bool own, StatementError& error,
                             const std::function<bool()>& statement);
    [[noreturn]] void fail(const QString& what, const QString& driverText) const;
    QString scrub(QString text) const;
    bool lostConnection(int nativeCode) const;

    const std::string* entry(const QString& key) const;

    std::vector<std::string> m_params;
    // Inside underRowLock: no statement gets a transaction of its own, and
    // none is repeated after a reconnect, which would run it outside the
    // transaction.
    bool m_inTransaction = false;
    bool m_loginPrompt = false;
    bool m_autoReconnect = false;
    bool m_reopenWhenLost = false;
    bool m_lost = false;
    std::unique_ptr<Engine> m_engine;
    // The engine's bound on a statement's wait, where its client library
    // has none; it lasts from the first open to the close.
    std::unique_ptr<StatementWatch> m_watch;
    QString m_options;
    QString m_connectionName;
    QString m_password; // of the open connection, only to keep it out of messages
    // The catalog answers, and the parameters they were read with.
    std::vector<std::string> m_catalogParams;
    std::map<QString, std::vector<ColumnInfo>> m_columnsCache;
    std::map<QString, QStringList> m_primaryKeyCache;
    std::map<QString, QStringList> m_indexCache;
    QString catalogKey(const QString& table, const QString& index = {}) const;
    QStringList m_catalogTables;
    bool m_catalogTogetherRead = false;
    void readCatalogTogether(const QString& table);
    // The inserts the engine prepared on this attachment, by
    // statement text, and the statements left to the Qt driver; both end
    // with the attachment.
    std::map<QString, std::unique_ptr<PreparedInsert>> m_preparedInserts;
    std::set<QString> m_insertsViaQt;
    PreparedInsert* preparedInsert(const QString& sql);
    // The statements prepared on this connection, by statement text, with
    // the session they were prepared in: the opening of the connection and
    // the engine's session within it (an engine without a session keeps
    // none). A reconnect, by the client library or by opening the
    // connection again, starts a new session without them, so they are
    // prepared again then.
    struct KeptStatement
    {
        std::unique_ptr<QSqlQuery> query;
        unsigned long opening = 0;
        unsigned long session = 0;
    };
    std::map<QString, KeptStatement> m_keptStatements;
    unsigned long m_opening = 0; // this opening's number, unique in the process
    // The statement kept prepared for `sql` in the current session, prepared
    // now if need be; null where the engine keeps none of its kind
    // (`givesRows`: a statement that gives rows) or the session ended.
    QSqlQuery* keptStatement(const QString& sql, bool givesRows);
};

} // namespace db
