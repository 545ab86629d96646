// The MariaDB server goes away while the window is open and a line is being
// typed, and comes back. The shared test servers serve tests running in
// parallel, so this test has a server of its own, stopped with SHUTDOWN and
// started again on the same port and data folder.
#include "ModuleHarness.h"

#include "config/Password.h"
#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "db/DataSet.h"
#include "support/PrivateMariaDb.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

const QString kPassword = QStringLiteral("herstart-venster-9");

qint64 scalar(const QString& connection, const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(connection));
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// True once the server takes a login over TCP, as the module makes it (a
// bounded wait, not a measurement).
bool answersOverTcp(int port)
{
    bool ok = false;
    for (int i = 0; i < 100 && !ok; ++i) {
        {
            QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"),
                                                           QStringLiteral("reconnect_probe"));
            probe.setHostName(QStringLiteral("127.0.0.1"));
            probe.setPort(port);
            probe.setDatabaseName(QStringLiteral("grw"));
            probe.setUserName(QStringLiteral("grw"));
            probe.setPassword(kPassword);
            ok = probe.open() && QSqlQuery(probe).exec(QStringLiteral("SELECT 1"));
            probe.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("reconnect_probe"));
        if (!ok)
            QThread::msleep(100);
    }
    return ok;
}

// The module's configuration folder and registry belong to a fixture
// database; the connection section names the private server.
std::unique_ptr<ModuleHarness> moduleOn(TestDatabase& folder, const PrivateMariaDb& server)
{
    return std::make_unique<ModuleHarness>(folder, [&](QStringList& ini) {
        ini = QStringList{
            QStringLiteral("[QorIB]"),
            QStringLiteral("Netwerk=N"),
            QStringLiteral("[DBConnection]"),
            QStringLiteral("DriverID=MySQL"),
            QStringLiteral("Server=127.0.0.1"),
            QStringLiteral("Port=%1").arg(server.port()),
            QStringLiteral("Database=grw"),
            QStringLiteral("User_Name=grw"),
            QStringLiteral("Password=") +
                QString::fromStdString(config::VerhulWachtwoord(kPassword.toStdString()))};
    });
}

// Starts a private server holding the demo data, answering over TCP.
::testing::AssertionResult startWithDemoData(PrivateMariaDb& server)
{
    std::string log;
    if (server.port() == 0)
        return ::testing::AssertionFailure() << "no free port";
    if (!server.install(log))
        return ::testing::AssertionFailure() << log;
    if (!server.start() || !server.createHostDatabase(QStringLiteral("grw"), kPassword, true) ||
        !answersOverTcp(server.port()))
        return ::testing::AssertionFailure() << server.serverLog().toStdString();
    return ::testing::AssertionSuccess();
}

// A check connection of its own to the private server, for `read`.
void withCheckConnection(const PrivateMariaDb& server,
                         const std::function<void(const QString& connection)>& read)
{
    {
        QSqlDatabase check =
            QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("reconnect_check"));
        check.setHostName(QStringLiteral("127.0.0.1"));
        check.setPort(server.port());
        check.setDatabaseName(QStringLiteral("grw"));
        check.setUserName(QStringLiteral("grw"));
        check.setPassword(kPassword);
        if (check.open())
            read(QStringLiteral("reconnect_check"));
        else
            ADD_FAILURE() << check.lastError().text().toStdString();
        check.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reconnect_check"));
}

// A private server with the demo data, and the module configured for it.
class ReconnectInTheWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startWithDemoData(server));
        harness = moduleOn(folder, server);
    }

    PrivateMariaDb server;
    // Only its folder and registry are used: a MariaDB database, so that no
    // embedded Firebird engine runs in this process beside the private server.
    TestDatabase folder{Engine::MariaDB, false};
    std::unique_ptr<ModuleHarness> harness;
};

TEST_F(ReconnectInTheWindow, LineTypedWhileTheServerIsDownIsStoredOnceWhenItIsBack)
{
    ModuleHarness& module = *harness;

    bool stoppedCleanly = false;
    bool startedAgain = false;
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        ASSERT_TRUE(module.boxes().empty())
            << module.boxTexts().join(QLatin1Char('|')).toStdString() << "\n"
            << server.serverLog().toStdString();
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 2);
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        pressKey(Qt::Key_Insert);
        typeText(QStringLiteral("2"));
        pressKey(Qt::Key_Tab);
        typeText(QStringLiteral("herstart"));
        pressKey(Qt::Key_Tab);
        typeText(QStringLiteral("321"));

        server.stop();
        stoppedCleanly = true;
        pressKey(Qt::Key_Return); // posts the line: the server is gone
        db::DataSet* lines = data::DataModule1->Tbl_Ontv;
        EXPECT_FALSE(module.boxes().empty()) << "the failed post is reported";
        EXPECT_EQ(lines->state(), db::DataSetState::Insert) << "the line stays in edit";
        EXPECT_EQ(lines->fieldByName(QStringLiteral("BEDRAG"))->asLargeInt(), 321);
        EXPECT_EQ(lines->fieldByName(QStringLiteral("OMSCHRIJVING"))->asString(),
                  QStringLiteral("Herstart"));

        startedAgain = server.start() && answersOverTcp(server.port());
        ASSERT_TRUE(startedAgain) << server.serverLog().toStdString();
        module.clearBoxes();
        pressKey(Qt::Key_Return); // the same line again, over the reopened connection
        EXPECT_TRUE(module.boxes().empty())
            << module.boxTexts().join(QLatin1Char('|')).toStdString();
        pressKey(Qt::Key_Escape); // the fresh line the post started
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 3);
        pressKey(Qt::Key_F12);
    });
    ASSERT_TRUE(stoppedCleanly);
    ASSERT_TRUE(startedAgain);
    EXPECT_TRUE(module.hostWindow().isVisible());
    for (const ui::BoxRequest& box : module.boxes())
        EXPECT_FALSE(box.text.contains(kPassword)) << box.text.toStdString();

    withCheckConnection(server, [&](const QString& c) {
        EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND "
                                           "AANGEVER = '1' AND CAT = '2' AND BEDRAG = 321 AND "
                                           "OMSCHRIJVING = 'Herstart'")),
                  1)
            << "stored once: nothing lost, nothing doubled";
        EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM Ontvangen")), 6);
        // The closing recomputed the totals over the reopened connection.
        EXPECT_EQ(scalar(c, QStringLiteral("SELECT T_CAT2 FROM TotOntvangen WHERE ID = 1")), 671);
        EXPECT_EQ(scalar(c, QStringLiteral("SELECT GERESTITUEERDE FROM B_Totalen WHERE ID = 1")),
                  1871);
    });
    server.stop();
}

// The connection is lost while the window stands open: the close reports
// what it cannot do and still closes everything; once the server is back,
// the next call (the partner's) starts clean and writes only its own rows.
TEST_F(ReconnectInTheWindow, ACloseWithoutTheServerClosesEverythingAndTheNextCallStartsClean)
{
    ModuleHarness& module = *harness;

    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 2);
        server.stop();
        pressKey(Qt::Key_F12);
        EXPECT_FALSE(w.isVisible()) << "the close goes on";
    });
    EXPECT_FALSE(module.boxes().empty()) << "what failed is reported";
    EXPECT_TRUE(module.hostWindow().isVisible());
    for (db::DataSet* t : {static_cast<db::DataSet*>(data::DataModule1->Tbl_Ontv),
                           static_cast<db::DataSet*>(data::DataModule1->Tbl_Totalen),
                           static_cast<db::DataSet*>(data::DataModule1->Tbl_B_EindTotalen),
                           static_cast<db::DataSet*>(data::DataModule1->Tbl_P_EindTotalen),
                           static_cast<db::DataSet*>(data::DataModule1->Tbl_Belastingplichtige)})
        EXPECT_FALSE(t->active()) << t->objectName().toStdString();
    EXPECT_FALSE(data::DataModule1->QorIBConnection->connected());

    ASSERT_TRUE(server.start() && answersOverTcp(server.port()))
        << server.serverLog().toStdString();
    module.clearBoxes();
    module.call(2, 1, [&](ui::TFrm_Hoofd& w) {
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 1) << "the partner's one line";
        w.DBGrid_OntvRente->setFocus();
        pressKey(Qt::Key_Insert);
        typeLine(QStringLiteral("4"), QStringLiteral("terug"), QStringLiteral("25"));
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
    withCheckConnection(server, [&](const QString& c) {
        EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND "
                                           "AANGEVER = '2' AND OMSCHRIJVING = 'Terugs'")),
                  0);
        EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND "
                                           "AANGEVER = '2' AND OMSCHRIJVING = 'Terug'")),
                  1);
        EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND "
                                           "AANGEVER = '1'")),
                  2);
        EXPECT_EQ(scalar(c, QStringLiteral("SELECT GERESTITUEERDE FROM P_Totalen WHERE ID = 1")),
                  900);
        EXPECT_EQ(scalar(c, QStringLiteral("SELECT GERESTITUEERDE FROM B_Totalen WHERE ID = 1")),
                  demo::EindTotaalBelastingplichtige1);
    });
    server.stop();
}

} // namespace
