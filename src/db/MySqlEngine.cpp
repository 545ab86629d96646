// MySQL and MariaDB through QMYSQL.
//
// What the generic code meets of it without asking:
//  - a SUM of an integer column is a DECIMAL, which QMYSQL types as a
//    double; the dataset range-checks such a value before it becomes an
//    integer, and the in-memory dataset of the tests hands over sums so;
//  - CHAR values come back without their trailing spaces.
#include "db/Engine.h"
#include "db/MySqlSession.h"

namespace db {
namespace {

// MariaDB Connector/C: the server went away before the statement was sent,
// or the connection broke while waiting for its answer (or the answer did
// not come within the read timeout); and, for a statement, the client
// library's own reconnect that found no server.
constexpr int kServerGone = 2006;
constexpr int kServerLost = 2013;
// InnoDB chose this transaction as the victim of a deadlock and undid it.
constexpr int kDeadlock = 1213;
constexpr int kCannotConnectSocket = 2002;
constexpr int kCannotConnectHost = 2003;

class MySqlEngine final : public Engine
{
public:
    QString name() const override { return QStringLiteral("MySQL"); }
    QString qtDriver() const override { return QStringLiteral("QMYSQL"); }
    QString clientLibraryFile() const override { return QStringLiteral("libmariadb.dll"); }

    // LoginTimeout -> MYSQL_OPT_CONNECT_TIMEOUT, ReadTimeout ->
    // MYSQL_OPT_READ_TIMEOUT, WriteTimeout -> MYSQL_OPT_WRITE_TIMEOUT
    // (seconds), Compress=True -> CLIENT_COMPRESS. A timeout that is not
    // given as a number of seconds above 0 gets its default: without one
    // the client library waits for a server that stopped answering without
    // end (0 is its "no limit"), and the host with it.
    QStringList connectOptions(const std::function<QString(const QString&)>& param,
                               bool autoReconnect) const override
    {
        // Changed rows count the rows found, so that an update that writes
        // the same values still reports its row.
        QStringList options{QStringLiteral("CLIENT_FOUND_ROWS")};
        if (autoReconnect)
            options << QStringLiteral("MYSQL_OPT_RECONNECT=1");
        const struct
        {
            const char* key;
            const char* option;
            int seconds;
        } timeouts[] = {{"LoginTimeout", "MYSQL_OPT_CONNECT_TIMEOUT", DefaultConnectTimeout},
                        {"ReadTimeout", "MYSQL_OPT_READ_TIMEOUT", DefaultReadTimeout},
                        {"WriteTimeout", "MYSQL_OPT_WRITE_TIMEOUT", DefaultWriteTimeout}};
        for (const auto& t : timeouts)
            options << QLatin1String(t.option) + QLatin1Char('=') +
                           QString::number(secondsOr(param(QLatin1String(t.key)), t.seconds));
        if (isTrueText(param(QStringLiteral("Compress"))))
            options << QStringLiteral("CLIENT_COMPRESS");
        return options;
    }

    bool transactionPerStatement() const override { return false; }
    // Table names are file names on Linux.
    bool tableNamesWithCase() const override { return true; }

    QString columnsSql() const override
    {
        return QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH "
                              "FROM information_schema.COLUMNS "
                              "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                              "ORDER BY ORDINAL_POSITION");
    }
    QString primaryKeySql() const override
    {
        return QStringLiteral("SELECT COLUMN_NAME FROM information_schema.STATISTICS "
                              "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                              "AND INDEX_NAME = 'PRIMARY' ORDER BY SEQ_IN_INDEX");
    }
    QString indexSql() const override
    {
        return QStringLiteral("SELECT COLUMN_NAME FROM information_schema.STATISTICS "
                              "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                              "AND UPPER(INDEX_NAME) = UPPER(?) ORDER BY SEQ_IN_INDEX");
    }

    // A column of information_schema.COLUMNS: name, data type and character
    // length.
    ColumnInfo column(const QVariantList& r) const override
    {
        ColumnInfo c;
        c.name = r.at(0).toString();
        c.typeName = r.at(1).toString().toUpper();
        const QString t = c.typeName;
        if (t == QLatin1String("TINYINT") || t == QLatin1String("SMALLINT") ||
            t == QLatin1String("MEDIUMINT") || t == QLatin1String("INT") ||
            t == QLatin1String("BIGINT")) {
            c.type = FieldType::Integer;
        } else if (t == QLatin1String("FLOAT") || t == QLatin1String("DOUBLE") ||
                   t == QLatin1String("DECIMAL")) {
            c.type = FieldType::Float;
        } else if (t == QLatin1String("DATE")) {
            c.type = FieldType::Date;
        } else if (t == QLatin1String("DATETIME") || t == QLatin1String("TIMESTAMP")) {
            c.type = FieldType::DateTime;
        } else if (t == QLatin1String("CHAR") || t == QLatin1String("VARCHAR") ||
                   t.endsWith(QLatin1String("TEXT"))) {
            c.type = FieldType::String;
            c.length = int(qMin<qint64>(r.at(2).toLongLong(), 1 << 30));
        } else if (t.endsWith(QLatin1String("BLOB")) || t.endsWith(QLatin1String("BINARY"))) {
            c.type = FieldType::Blob;
        }
        return c;
    }

    QString tableMark() const override { return QStringLiteral("?"); }
    QString columnsOfTablesSql(const QString& in) const override
    {
        return QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, "
                              "TABLE_NAME FROM information_schema.COLUMNS "
                              "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN (%1) "
                              "ORDER BY TABLE_NAME, ORDINAL_POSITION")
            .arg(in);
    }
    int tableOfColumnRow() const override { return 3; }
    QString indexesOfTablesSql(const QString& in) const override
    {
        return QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, COLUMN_NAME "
                              "FROM information_schema.STATISTICS "
                              "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN (%1) "
                              "ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX")
            .arg(in);
    }
    bool isPrimaryIndexRow(const QVariantList& r) const override
    {
        return r.value(1).toString() == QLatin1String("PRIMARY");
    }

    // The key comes back through QSqlQuery::lastInsertId.
    std::unique_ptr<PreparedInsert> prepareInsert(const QSqlDatabase&,
                                                  const QString&) const override
    {
        return nullptr;
    }
    unsigned long sessionId(const QSqlDatabase& database) const override
    {
        return MySqlSession(database).id();
    }
    bool sessionEndedByServer(const QSqlDatabase& database) const override
    {
        return MySqlSession(database).endedByServer();
    }
    bool keepsStatementsGivingRows() const override { return true; }
    // QMYSQL stores every prepared statement's result
    // (mysql_stmt_store_result) and takes a row from it by
    // mysql_stmt_data_seek and mysql_stmt_fetch, without the server.
    bool storesResults() const override { return true; }
    bool lostConnection(int nativeCode) const override
    {
        return nativeCode == kServerGone || nativeCode == kServerLost ||
               nativeCode == kCannotConnectSocket || nativeCode == kCannotConnectHost;
    }
    QString aliveProbe() const override { return QStringLiteral("DO 1"); }
    // The client library's connect, read and write timeouts bound it.
    std::unique_ptr<StatementWatch>
    statementWatch(const std::function<QString(const QString&)>&) const override
    {
        return nullptr;
    }
    bool serverAnswers(const std::function<QString(const QString&)>&) const override
    {
        return true;
    }
    QString sameTextSql(const QString& column) const override
    {
        return QStringLiteral("BINARY %1 = ?").arg(column);
    }
    QString emptyInsert(const QString& table) const override
    {
        return QStringLiteral("INSERT INTO %1 () VALUES ()").arg(table);
    }

    // A locking read: it waits for a transaction holding the row (at most
    // innodb_lock_wait_timeout, 50 seconds by default) and then reads the
    // row as committed, as do the UPDATEs after it in the same transaction.
    QString rowLockSql(const QString& table, const QString& column) const override
    {
        return QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ? FOR UPDATE").arg(table, column);
    }
    bool lockConflict(int nativeCode) const override { return nativeCode == kDeadlock; }
};

} // namespace

std::unique_ptr<Engine> makeMySqlEngine()
{
    return std::make_unique<MySqlEngine>();
}

} // namespace db
