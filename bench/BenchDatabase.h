// A host database of the benchmarks on one engine: `lines` rows in Ontvangen
// spread over 10,000 declarations with both declarants, made once and kept
// under the cache folder between runs.
//
// Layout, the same on every engine and size:
// - declaration 1 (measured) holds 50 lines of declarant 1 and 50 of declarant 2;
// - declaration 2 holds 10,000 lines of declarant 1 (from 10^5 lines on);
// - declaration 3 holds 50,000 lines of declarant 1 and none of declarant 2
//   (from 10^5 lines on): the partner's empty list beside a long one;
// - the other lines go round declarations 4 to 10,000, declarant 1 and 2 in turn.
// Every declaration has a partner, a totals row for each declarant and both
// end-totals rows.
//
// The one-declaration layout (oneDeclaration()) holds the measured
// declaration's 100 lines and puts every other line into declaration 2: a
// long list of 10^5 or 10^6 lines, for reading and memory at that scale.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace bench {

enum class Engine { Firebird, MariaDB };
QString engineName(Engine engine);

// The benchmark's MariaDB server, started by scripts/bench.
struct MySqlServer
{
    QString host;
    int port = 0;
    QString user;
    QString password;
};

class BenchDatabase
{
public:
    static constexpr int kDeclarations = 10000;
    static constexpr int kMeasured = 1;
    static constexpr int kMeasuredLines = 50;
    static constexpr int kLongList = 2;
    static constexpr int kLongListLines = 10000;
    static constexpr int kOtherDeclarant = 3;
    static constexpr int kOtherDeclarantLines = 50000;

    BenchDatabase(Engine engine, qint64 lines, const QString& cacheDir, const MySqlServer& server);
    // `longListLines` lines in declaration 2, beside the measured declaration.
    static BenchDatabase oneDeclaration(Engine engine, qint64 longListLines,
                                        const QString& cacheDir, const MySqlServer& server);
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;
    BenchDatabase(BenchDatabase&&) = default;

    Engine engine() const { return m_engine; }
    qint64 lines() const { return m_lines; }
    bool hasLongList() const { return m_longListLines > 0; }
    bool hasOtherDeclarant() const { return m_otherDeclarantLines > 0; }
    qint64 longListLines() const { return m_longListLines; }
    bool isOneDeclaration() const { return m_oneDeclaration; }

    // Generates the database unless the cache holds it, and removes the lines
    // an earlier run added. Returns the seconds spent generating (0: cached).
    double prepare();
    // Removes lines added since generation (their keys come after the generated ones).
    void removeAddedLines();

    // A new plain Qt connection to the database, opened; throws on failure.
    QSqlDatabase open(const QString& connectionName) const;
    // The host configuration file's connection section for this database.
    QStringList connectionSection() const;

private:
    void generate();
    void fillFirebird(QSqlDatabase& db);
    void fillMariaDB(QSqlDatabase& db);
    void writeAsynchronously();
    QString markerFile() const;

    Engine m_engine;
    qint64 m_lines;
    QString m_cacheDir;
    MySqlServer m_server;
    QString m_database; // file (Firebird) or database name (MariaDB)
    bool m_oneDeclaration = false;
    qint64 m_longListLines = 0;
    qint64 m_otherDeclarantLines = 0;
};

// Runs one statement on `db`; throws with the statement and the driver's message.
void execute(QSqlDatabase& db, const QString& statement);

} // namespace bench
