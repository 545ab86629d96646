// A fresh host database for one test, on one of the engines the module
// supports, with the host's schema loaded; removed again when the test ends.
//
// Firebird embedded needs nothing running. The Firebird server and the
// MariaDB server are started by scripts/test (scripts/test-servers), which
// hands their addresses to the tests through GR_FBSERVER_* and GR_MYSQL_*.
// When those are missing the fixture fails the test: it never skips.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <concepts>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace testsupport {

enum class Engine { FirebirdEmbedded, FirebirdServer, MariaDB };

const std::vector<Engine>& allEngines();
std::string engineName(Engine engine);
bool isFirebird(Engine engine);

using ConnectionParameters = std::vector<std::pair<QString, QString>>;

class TestDatabase
{
public:
    explicit TestDatabase(Engine engine, bool withSchema = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Engine engine() const { return m_engine; }
    // "FB" or "MySQL", as the host's configuration file names the driver.
    QString driverId() const;
    // The connection section as the host's configuration file holds it for
    // this database ("DriverID", "Server", "Port", "Database", "User_Name",
    // "Password"), with the password in plain text.
    ConnectionParameters connectionParameters() const;
    // A folder of this test's own, removed with the database.
    QString tempDir() const { return m_tempDir; }

    // The fixture's own Qt connection, for setting up and checking data
    // independently of the code under test.
    QSqlDatabase& sql() { return m_db; }
    // A second plain connection with the same parameters, named `name`.
    QSqlDatabase openConnection(const QString& name) const;

    void exec(const QString& statement, const QVariantMap& binds = {});
    QVariant scalar(const QString& statement, const QVariantMap& binds = {});
    // The generated key of a row just inserted with `insert` (which must not
    // name the key column): NR, or ID for Belplichtige.
    qint64 insertReturningKey(const QString& table, const QVariantMap& values);
    void runScript(const QString& fileName);
    void loadDemoData();

private:
    void configure(QSqlDatabase& db) const;

    Engine m_engine;
    QString m_tempDir;
    QString m_connectionName;
    QString m_database; // file path (Firebird) or database name (MariaDB)
    QString m_host;
    int m_port = 0;
    QString m_user;
    QString m_password;
    QString m_adminName; // MariaDB: the connection used to create and drop
    QSqlDatabase m_db;
};

// The parameterised fixture: a test written once with TEST_P runs on every
// engine. Instantiate a suite with GR_INSTANTIATE_FOR_ALL_ENGINES(Suite).
class EngineTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TestDatabase> db;
};

std::string engineParamName(const ::testing::TestParamInfo<Engine>& info);

// A parameterised fixture with a fresh database holding the demo data, on
// the engine the parameter names: the parameter itself, or the first
// element of a tuple; a fixture whose parameter names it otherwise
// overrides engine().
template <class Param> class DemoDatabaseTest : public ::testing::TestWithParam<Param>
{
protected:
    virtual Engine engine() const
    {
        if constexpr (std::is_same_v<Param, Engine>)
            return this->GetParam();
        else if constexpr (requires(const Param& p) {
                               {
                                   std::get<0>(p)
                                   } -> std::convertible_to<Engine>;
                           })
            return std::get<0>(this->GetParam());
        else
            return Engine::FirebirdEmbedded;
    }

    void SetUp() override
    {
        try {
            db = std::make_unique<TestDatabase>(engine());
            db->loadDemoData();
        } catch (const std::exception& e) {
            GTEST_FAIL() << engineName(engine()) << ": " << e.what();
        }
    }
    void TearDown() override { db.reset(); }

    std::unique_ptr<TestDatabase> db;
};

} // namespace testsupport

#define GR_INSTANTIATE_FOR_ALL_ENGINES(Suite)                                                      \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(testsupport::allEngines()),       \
                             testsupport::engineParamName)
