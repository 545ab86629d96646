// Making and filling a host database: a Firebird database file (QIBASE cannot
// create one, so this goes through the client library's C API) and running
// the schema and data scripts through Qt SQL.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace hostdb {

class HostDatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// `target` is a local path (opened embedded) or "host/port:path" (a server).
// The database gets page size 8192 and character set UTF8.
void createFirebirdDatabase(const QString& target, const QString& user, const QString& password);
void dropFirebirdDatabase(const QString& target, const QString& user, const QString& password);

// The statements of a script: split where ";" ends a line, with "--" comment
// lines and blank lines dropped.
QStringList splitSqlScript(const QString& text);

// Runs each statement of the script file; throws with the statement and the
// driver's message on the first failure.
void runSqlScript(QSqlDatabase& db, const QString& fileName);

// The schema script of an engine: "firebird" or "mysql".
QString schemaFile(const QString& engine);
QString demoDataFile();

} // namespace hostdb
