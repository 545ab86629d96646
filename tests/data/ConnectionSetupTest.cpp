// The data module's creation through the real connection set-up: the host's
// configuration file (on fake platform services) fills QorIBConnection, which
// then opens the test database and its tables.
#include "config/ConnectionSetup.h"
#include "config/ApplicatieConfiguratie.h"
#include "config/Password.h"
#include "core/Errors.h"
#include "data/ModuleState.h"
#include "data/QorConnection.h"
#include "data/TDataModule1.h"
#include "db/FailureReporter.h"
#include "platform/fake/FakePlatform.h"
#include "support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

namespace {

class ConnectionSetupTest : public testsupport::EngineTest
{
};

// The host's folder in the form of the system the search runs on.
#if defined(_WIN32)
const std::string hostFolder = "C:\\host\\";
#else
const std::string hostFolder = "/host/";
#endif

TEST_P(ConnectionSetupTest, TheConfigurationFileFillsTheConnection)
{
    // The configuration search runs once per process and keeps the services
    // it was given: one set for every case of the run.
    static platform::fake::FakePlatform fake;
    fake.process.setExecutablePath(hostFolder + "QorIB.exe");
    std::string ini = "[DBConnection]\r\n";
    for (const auto& [key, value] : db->connectionParameters()) {
        const std::string v = key == QLatin1String("Password")
                                  ? config::VerhulWachtwoord(value.toStdString())
                                  : value.toStdString();
        ini += key.toStdString() + "=" + v + "\r\n";
        if (key == QLatin1String("DriverID"))
            ini += "MonitorBy=Remote\r\n"; // a key of no meaning to us: kept as it is
    }
    fake.folders.addFile(hostFolder + "QorIB2017Config.ini", ini);

    // Nothing may go wrong on the way: no failure, no error message.
    QStringList reported;
    auto previousReporter = db::setFailureReporter([&reported](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            reported << QString::fromStdString(core::innermostMessage(e));
        }
    });
    auto previous = data::TDataModule1::setConnectionConfigurer(
        [](config::ConnectionTarget& target, std::uint16_t jaar) {
            config::ConfigureerConnectie(target, jaar, fake.services());
        });
    data::resetModuleState();
    {
        data::TDataModule1 dm;
        QObject::connect(&dm, &data::TDataModule1::errorMessage,
                         [&reported](const QString& text) { reported << text; });
        EXPECT_EQ(dm.QorIBConnection->param(QStringLiteral("MonitorBy")), QStringLiteral("Remote"));
        EXPECT_EQ(dm.QorIBConnection->autoReconnect(), !testsupport::isFirebird(GetParam()));
        EXPECT_FALSE(dm.QorIBConnection->loginPrompt());
        const qint64 id = db->insertReturningKey(QStringLiteral("Belplichtige"),
                                                 {{QStringLiteral("CORRESP_NAAM"), "Jansen"}});
        data::AangifteID = int(id);
        dm.setDeclarationId(int(id));
        dm.QorIBConnection->open();
        dm.Tbl_Belastingplichtige->open();
        EXPECT_EQ(dm.Tbl_BelastingplichtigeCORRESP_NAAM->asString(), QStringLiteral("Jansen"));
    }
    data::TDataModule1::setConnectionConfigurer(previous);
    db::setFailureReporter(previousReporter);
    for (const QString& text : std::as_const(reported))
        ADD_FAILURE() << text.toStdString();
    data::resetModuleState();
}

// The host's file for the test database, each key spelt as `spelling` gives it.
std::string hostFile(const testsupport::TestDatabase& db,
                     const std::function<std::string(const std::string&)>& spelling)
{
    std::string ini = "[DBConnection]\r\n";
    for (const auto& [key, value] : db.connectionParameters()) {
        const std::string k = key.toStdString();
        const std::string v =
            k == "Password" ? config::VerhulWachtwoord(value.toStdString()) : value.toStdString();
        ini += spelling(k) + "=" + v + "\r\n";
    }
    return ini;
}

// The connection filled from the file in /host, as the set-up fills it, opened.
void openFromFile(platform::fake::FakePlatform& fake, data::QorConnection& connection)
{
    config::TApplicatieConfiguratie c("Qor", "QorIB", 2017, false,
                                      hostFolder.substr(0, hostFolder.size() - 1), "test",
                                      fake.services());
    c.VulConnectionParameters(connection);
    connection.open();
}

std::string inhoud(platform::fake::FakePlatform& fake)
{
    const std::string* c = fake.folders.content(hostFolder + "QorIB2017Config.ini");
    return c ? *c : std::string();
}

TEST_P(ConnectionSetupTest, AConfigurationSavedUntouchedStillConnects)
{
    platform::fake::FakePlatform fake;
    fake.folders.addFile(hostFolder + "QorIB2017Config.ini",
                         hostFile(*db, [](const std::string& k) { return k; }));
    {
        config::TApplicatieConfiguratie c("Qor", "QorIB", 2017, false,
                                          hostFolder.substr(0, hostFolder.size() - 1), "test",
                                          fake.services());
        c.BewaarApplIniWijzigingen();
    }
    // Without a server the file had no port: the save writes Port=0, as the host's own saves do.
    if (GetParam() == testsupport::Engine::FirebirdEmbedded) {
        EXPECT_NE(inhoud(fake).find("\r\nPort=0\r\n"), std::string::npos) << inhoud(fake);
    }

    data::QorConnection connection;
    ASSERT_NO_THROW(openFromFile(fake, connection));
    // Port 0 leaves the driver's default; a port in the file reaches the driver.
    const QString port = connection.param(QStringLiteral("Port"));
    EXPECT_EQ(connection.database().port(), port == QLatin1String("0") ? -1 : port.toInt());
    QSqlQuery q(connection.database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Belplichtige")))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

TEST_P(ConnectionSetupTest, KeysInLowerCaseReachTheConnection)
{
    platform::fake::FakePlatform fake;
    // DriverID keeps its spelling: the set-up takes the driver from an entry that
    // begins "DriverID=" exactly.
    fake.folders.addFile(hostFolder + "QorIB2017Config.ini",
                         hostFile(*db, [](const std::string& k) {
                             if (k == "DriverID")
                                 return k;
                             std::string lower = k;
                             for (char& ch : lower)
                                 ch = char(std::tolower(static_cast<unsigned char>(ch)));
                             return lower;
                         }));
    data::QorConnection connection;
    ASSERT_NO_THROW(openFromFile(fake, connection));
    const auto wanted = db->connectionParameters();
    for (const auto& [key, value] : wanted) {
        if (key == QLatin1String("Database")) {
            EXPECT_EQ(connection.database().databaseName(), value);
        } else if (key == QLatin1String("User_Name")) {
            EXPECT_EQ(connection.database().userName(), value);
        }
    }
    const qint64 id = db->insertReturningKey(QStringLiteral("Belplichtige"),
                                             {{QStringLiteral("CORRESP_NAAM"), "Jansen"}});
    QSqlQuery q(connection.database());
    q.prepare(QStringLiteral("SELECT CORRESP_NAAM FROM Belplichtige WHERE ID = ?"));
    q.addBindValue(id);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("Jansen"));
}

GR_INSTANTIATE_FOR_ALL_ENGINES(ConnectionSetupTest);

} // namespace
