// Firebird through QIBASE.
//
// What the generic code meets of it without asking:
//  - without a "Server" the client library opens "Database" by its own
//    rules: a local file is opened embedded, without a server;
//  - CHAR values come back padded with spaces to their length; the dataset
//    reads and compares every text value right-trimmed (db::rightTrimmed);
//  - unquoted names are stored in upper case, which is why the catalog
//    statements compare them through UPPER and the module never quotes a
//    name (see Engine.h on escapeIdentifier).
#include "db/Connection.h"
#include "db/Engine.h"
#include "db/FirebirdInsert.h"
#include "db/FirebirdWatch.h"

namespace db {
namespace {

constexpr int kAttachmentGone = -902;

class FirebirdEngine final : public Engine
{
public:
    QString name() const override { return QStringLiteral("Firebird"); }
    QString qtDriver() const override { return QStringLiteral("QIBASE"); }
    QString clientLibraryFile() const override { return QStringLiteral("fbclient.dll"); }

    // RoleName -> ISC_DPB_SQL_ROLE_NAME. CharacterSet is not passed: Qt
    // reads and writes text as UTF8 and the module's databases are UTF8.
    QStringList connectOptions(const std::function<QString(const QString&)>& param,
                               bool) const override
    {
        QStringList options;
        const QString role = param(QStringLiteral("RoleName"));
        if (!role.isEmpty() && Connection::isPlainIdentifier(role))
            options << QStringLiteral("ISC_DPB_SQL_ROLE_NAME=") + role;
        return options;
    }

    // A statement that is not a SELECT commits at exec() when no transaction
    // is open, but a reading one (and INSERT ... RETURNING) keeps its
    // transaction while its query lives: each gets one of ours.
    bool transactionPerStatement() const override { return true; }
    // Unquoted names are stored in upper case and compared without it.
    bool tableNamesWithCase() const override { return false; }

    QString columnsSql() const override
    {
        return QStringLiteral("SELECT rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH, "
                              "f.RDB$FIELD_SCALE, f.RDB$FIELD_SUB_TYPE "
                              "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                              "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                              "WHERE UPPER(rf.RDB$RELATION_NAME) = UPPER(?) "
                              "ORDER BY rf.RDB$FIELD_POSITION");
    }
    QString primaryKeySql() const override
    {
        return QStringLiteral("SELECT s.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS c "
                              "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                              "WHERE c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                              "AND UPPER(c.RDB$RELATION_NAME) = UPPER(?) "
                              "ORDER BY s.RDB$FIELD_POSITION");
    }
    QString indexSql() const override
    {
        return QStringLiteral("SELECT s.RDB$FIELD_NAME FROM RDB$INDICES i "
                              "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                              "WHERE UPPER(i.RDB$RELATION_NAME) = UPPER(?) "
                              "AND UPPER(i.RDB$INDEX_NAME) = UPPER(?) "
                              "ORDER BY s.RDB$FIELD_POSITION");
    }

    // A column of RDB$RELATION_FIELDS / RDB$FIELDS: name, field type,
    // character length, scale and sub-type. Field types: 7 smallint,
    // 8 integer, 16 bigint (or numeric with a scale), 10 float, 27 double,
    // 12 date, 13 time, 35 timestamp, 14 char, 37 varchar, 261 blob.
    ColumnInfo column(const QVariantList& r) const override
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
                c.type = FieldType::Integer;
                c.typeName = type == 16 ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
            } else {
                c.type = FieldType::Float;
                c.typeName = QStringLiteral("NUMERIC");
            }
            break;
        case 10:
        case 27:
            c.type = FieldType::Float;
            c.typeName = QStringLiteral("DOUBLE PRECISION");
            break;
        case 12:
            c.type = FieldType::Date;
            c.typeName = QStringLiteral("DATE");
            break;
        case 35:
            c.type = FieldType::DateTime;
            c.typeName = QStringLiteral("TIMESTAMP");
            break;
        case 14:
        case 37:
            c.type = FieldType::String;
            c.length = r.at(2).toInt();
            c.typeName = type == 14 ? QStringLiteral("CHAR") : QStringLiteral("VARCHAR");
            break;
        case 261:
            if (r.at(4).toInt() == 1) {
                c.type = FieldType::String;
                c.typeName = QStringLiteral("BLOB SUB_TYPE TEXT");
            } else {
                c.type = FieldType::Blob;
                c.typeName = QStringLiteral("BLOB");
            }
            break;
        default:
            c.typeName = QStringLiteral("OTHER");
            break;
        }
        return c;
    }

    QString tableMark() const override { return QStringLiteral("UPPER(?)"); }
    QString columnsOfTablesSql(const QString& in) const override
    {
        return QStringLiteral("SELECT rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH, "
                              "f.RDB$FIELD_SCALE, f.RDB$FIELD_SUB_TYPE, rf.RDB$RELATION_NAME "
                              "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                              "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                              "WHERE UPPER(rf.RDB$RELATION_NAME) IN (%1) "
                              "ORDER BY rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION")
            .arg(in);
    }
    int tableOfColumnRow() const override { return 5; }
    QString indexesOfTablesSql(const QString& in) const override
    {
        return QStringLiteral("SELECT i.RDB$RELATION_NAME, i.RDB$INDEX_NAME, "
                              "s.RDB$FIELD_NAME, c.RDB$CONSTRAINT_TYPE FROM RDB$INDICES i "
                              "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                              "LEFT JOIN RDB$RELATION_CONSTRAINTS c "
                              "ON c.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                              "WHERE UPPER(i.RDB$RELATION_NAME) IN (%1) "
                              "ORDER BY i.RDB$RELATION_NAME, i.RDB$INDEX_NAME, "
                              "s.RDB$FIELD_POSITION")
            .arg(in);
    }
    bool isPrimaryIndexRow(const QVariantList& r) const override
    {
        return r.value(3).toString().trimmed() == QLatin1String("PRIMARY KEY");
    }

    std::unique_ptr<PreparedInsert> prepareInsert(const QSqlDatabase& database,
                                                  const QString& sql) const override
    {
        return FirebirdInsert::prepare(database, sql);
    }
    // The session is the attachment. Preparing costs Firebird most of a
    // small statement's work (the four totals UPDATEs: 4.6 of 6.1 million
    // instructions), so statements stay prepared on it. QIBASE runs a
    // prepared statement that gives no rows in a transaction of the
    // statement's own, started at the run (or at the prepare, for the first
    // run) and committed at once; a transaction of ours would stay with
    // the statement after its commit, and its next run fail ("invalid
    // transaction handle"). A SELECT kept there would read every later
    // time in its first run's transaction, which it keeps open: rows as
    // they stood then. So only statements that give no rows are kept.
    // A lost attachment fails its statement, which is then dropped; the
    // connection opened again is a new session.
    unsigned long sessionId(const QSqlDatabase& database) const override
    {
        return FirebirdInsert::attachment(database);
    }
    bool sessionEndedByServer(const QSqlDatabase&) const override { return false; }
    bool keepsStatementsGivingRows() const override { return false; }
    // QIBASE fetches from the server as the rows are read, in the
    // statement's transaction.
    bool storesResults() const override { return false; }
    // SQLCODE -902, the class of the errors after which the attachment
    // cannot go on: the network read or write failed (the server ended or
    // restarted), the connection was lost or shut down.
    bool lostConnection(int nativeCode) const override { return nativeCode == kAttachmentGone; }
    // The client library never reconnects by itself.
    QString aliveProbe() const override { return {}; }
    // The read timeout (ReadTimeout, as for MySQL) and the connect timeout
    // (LoginTimeout) are the module's own (FirebirdWatch.h).
    std::unique_ptr<StatementWatch>
    statementWatch(const std::function<QString(const QString&)>& param) const override
    {
        // An embedded database has no server to wait for.
        if (param(QStringLiteral("Server")).isEmpty())
            return nullptr;
        return std::make_unique<FirebirdWatch>(
            secondsOr(param(QStringLiteral("ReadTimeout")), DefaultReadTimeout));
    }
    bool serverAnswers(const std::function<QString(const QString&)>& param) const override
    {
        return firebirdServerAnswers(
            param(QStringLiteral("Server")), param(QStringLiteral("Port")).toInt(),
            secondsOr(param(QStringLiteral("LoginTimeout")), DefaultConnectTimeout));
    }
    QString sameTextSql(const QString&) const override { return {}; }
    QString emptyInsert(const QString& table) const override
    {
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
    }

    // WITH LOCK writes a new version of the row as it is fetched. QIBASE
    // starts its transactions as snapshots that wait for a lock: a second
    // transaction waits for the first and, once that committed, is refused
    // with an update conflict, which Qt's driver reports as SQLCODE -913
    // (deadlock, update conflict); -901 is a lock conflict refused without
    // waiting.
    QString rowLockSql(const QString& table, const QString& column) const override
    {
        return QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ? WITH LOCK").arg(table, column);
    }
    bool lockConflict(int nativeCode) const override
    {
        return nativeCode == -913 || nativeCode == -901;
    }
};

} // namespace

std::unique_ptr<Engine> makeFirebirdEngine()
{
    return std::make_unique<FirebirdEngine>();
}

} // namespace db
