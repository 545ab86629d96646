/*
 * Creates and drops Firebird databases through the client library's C API, and splits and runs SQL
 * scripts through Qt SQL. Every C API call fills a status vector; the create, attach and drop
 * calls have theirs tested, and a failure is thrown as HostDatabaseError with the library's
 * messages joined into one text. Creating leaves no attachment behind, so a caller opens its own
 * connection before running scripts on the new database.
 */
#include "dbtools/HostDatabase.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <ibase.h>

#include <string>

namespace hostdb {
namespace {

// Doubles each apostrophe so the text stays one SQL literal: d'or.fdb becomes 'd''or.fdb'.
std::string quoted(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    // Built in one QString: "'" + std::string&& makes GCC 12 warn, in an
    // optimised build, of an overlapping copy inside std::string (-Wrestrict)
    // that cannot happen.
    return (QLatin1Char('\'') + doubled + QLatin1Char('\'')).toStdString();
}

std::string statusText(const ISC_STATUS* status)
{
    std::string text;
    char buffer[512];
    const ISC_STATUS* p = status;
    // fb_interpret moves p along the vector and returns 0 when no message is left, so one error
    // can yield several texts, joined with "; ".
    while (fb_interpret(buffer, sizeof buffer, &p) != 0) {
        if (!text.empty())
            text += "; ";
        text += buffer;
    }
    return text;
}

// An error is a leading 1 followed by a nonzero code; a vector that carries only warnings has 0
// there and counts as success.
bool failed(const ISC_STATUS* status)
{
    return status[0] == 1 && status[1] != 0;
}

} // namespace

void createFirebirdDatabase(const QString& target, const QString& user, const QString& password)
{
    std::string sql = "CREATE DATABASE " + quoted(target) + " USER " + quoted(user);
    if (!password.isEmpty())
        sql += " PASSWORD " + quoted(password);
    sql += " PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8";

    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // CREATE DATABASE needs no existing attachment, hence the null handles. On success db holds an
    // attachment to the new database, which is detached below.
    isc_dsql_execute_immediate(status, &db, &tr, 0, sql.c_str(), SQL_DIALECT_V6, nullptr);
    if (failed(status))
        throw HostDatabaseError("Cannot create Firebird database " + target.toStdString() + ": " +
                                statusText(status));
    isc_detach_database(status, &db);
}

void dropFirebirdDatabase(const QString& target, const QString& user, const QString& password)
{
    const QByteArray path = target.toUtf8();
    const QByteArray name = user.toUtf8();
    const QByteArray secret = password.toUtf8();
    // The parameter block is a version byte followed by items of tag, length byte and value: user
    // SYSDBA gives the tag, 6 and six characters.
    std::string dpb;
    dpb += char(isc_dpb_version1);
    dpb += char(isc_dpb_user_name);
    dpb += char(name.size());
    dpb += name.toStdString();
    if (!secret.isEmpty()) {
        dpb += char(isc_dpb_password);
        dpb += char(secret.size());
        dpb += secret.toStdString();
    }
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_attach_database(status, 0, path.constData(), &db, short(dpb.size()), dpb.data());
    if (failed(status))
        throw HostDatabaseError("Cannot attach Firebird database " + target.toStdString() + ": " +
                                statusText(status));
    // Dropping works only through an attachment, which is why the database is attached first.
    isc_drop_database(status, &db);
    if (failed(status))
        throw HostDatabaseError("Cannot drop Firebird database " + target.toStdString() + ": " +
                                statusText(status));
}

// Only a ";" at the end of a line splits: "A; B;" on one line stays the single statement "A; B".
QStringList splitSqlScript(const QString& text)
{
    QStringList statements;
    QString current;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        if (!current.isEmpty())
            current += QLatin1Char('\n');
        current += raw;
        if (line.endsWith(QLatin1Char(';'))) {
            // Trimmed before the chop, so that the character removed is the ";" and not a trailing
            // space or carriage return.
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    // A last statement without a closing ";" is still returned.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void runSqlScript(QSqlDatabase& db, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw HostDatabaseError("Cannot read " + fileName.toStdString() + ": " +
                                file.errorString().toStdString());
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString& statement : splitSqlScript(text)) {
        QSqlQuery query(db);
        if (!query.exec(statement))
            throw HostDatabaseError(fileName.toStdString() + ": " + statement.toStdString() + "\n" +
                                    query.lastError().text().toStdString());
    }
}

QString schemaFile(const QString& engine)
{
    return QStringLiteral(GR_SCHEMA_DIR "/") + engine + QStringLiteral(".sql");
}

QString demoDataFile()
{
    return QStringLiteral(GR_DEMO_DATA);
}

} // namespace hostdb
