// The MariaDB server goes away while the window is open and a line is being
// typed, and comes back. The shared test servers serve tests running in
// parallel, so this test has a server of its own, stopped with SHUTDOWN and
// started again on the same port and data folder.
#include "ModuleHarness.h"

#include "config/Wachtwoord.h"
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

TEST(ReconnectInTheWindow, LineTypedWhileTheServerIsDownIsStoredOnceWhenItIsBack)
{
    PrivateMariaDb server;
    ASSERT_NE(server.port(), 0);
    std::string log;
    ASSERT_TRUE(server.install(log)) << log;
    ASSERT_TRUE(server.start()) << server.serverLog().toStdString();
    ASSERT_TRUE(server.createHostDatabase(QStringLiteral("grw"), kPassword, true));
    ASSERT_TRUE(answersOverTcp(server.port())) << server.serverLog().toStdString();

    // The module's configuration folder and registry belong to a fixture
    // database; the connection section names the private server.
    TestDatabase folder(Engine::FirebirdEmbedded, false);
    ModuleHarness module(folder, [&](QStringList& ini) {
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

    bool stoppedCleanly = false;
    bool startedAgain = false;
    module.call(1, 1, [&](TFrm_Hoofd& w) {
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
        db::DataSet* lines = gr::DataModule1->Tbl_Ontv;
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

    {
        QSqlDatabase check =
            QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("reconnect_check"));
        check.setHostName(QStringLiteral("127.0.0.1"));
        check.setPort(server.port());
        check.setDatabaseName(QStringLiteral("grw"));
        check.setUserName(QStringLiteral("grw"));
        check.setPassword(kPassword);
        ASSERT_TRUE(check.open()) << check.lastError().text().toStdString();
        const QString c = QStringLiteral("reconnect_check");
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
        check.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reconnect_check"));
    server.stop();
}

} // namespace
