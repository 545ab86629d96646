// Automatic reconnection after the MariaDB server restarts. The shared test
// servers serve tests running in parallel, so this test starts a MariaDB
// server of its own (throwaway data folder, root over its socket), stops it
// and starts it again on the same port and data folder.
#include "DbFixture.h"

#include "core/Errors.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Table.h"
#include "support/PrivateMariaDb.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

namespace {

using testsupport::PrivateMariaDb;

QStringList parameters(int port)
{
    return {QStringLiteral("DriverID=MySQL"),    QStringLiteral("Server=127.0.0.1"),
            QStringLiteral("Port=%1").arg(port), QStringLiteral("Database=grt"),
            QStringLiteral("User_Name=grt"),     QStringLiteral("Password=herstart-7")};
}

// Opens `c` on the private server, reconnecting after a loss or not.
void openOn(db::Connection& c, int port, bool autoReconnect = false)
{
    c.setParams(parameters(port));
    c.setAutoReconnect(autoReconnect);
    c.open();
}

qint64 countRows(db::Connection& c, const QString& where)
{
    return c.select(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ") + where, {})
        .front()
        .front()
        .toLongLong();
}

// Installs and starts the private server and makes the host database.
::testing::AssertionResult startWithHostDatabase(PrivateMariaDb& server)
{
    if (server.port() == 0)
        return ::testing::AssertionFailure() << "no free port";
    std::string log;
    if (!server.install(log))
        return ::testing::AssertionFailure() << log;
    if (!server.start())
        return ::testing::AssertionFailure() << server.serverLog().toStdString();
    if (!server.createHostDatabase(QStringLiteral("grt"), QStringLiteral("herstart-7"), false))
        return ::testing::AssertionFailure() << "the host database was not made";
    return ::testing::AssertionSuccess();
}

// Stops the server and starts it again on the same port and data folder.
::testing::AssertionResult restart(PrivateMariaDb& server)
{
    server.stop();
    if (!server.start())
        return ::testing::AssertionFailure() << server.serverLog().toStdString();
    return ::testing::AssertionSuccess();
}

TEST(Reconnect, AfterAMariaDbRestartNothingIsLostOrDoubled)
{
    PrivateMariaDb server;
    ASSERT_TRUE(startWithHostDatabase(server));
    db::Connection reconnecting;
    openOn(reconnecting, server.port(), true);
    db::Connection plain; // without automatic reconnection
    openOn(plain, server.port());

    db::Table lines;
    lines.setConnection(&reconnecting);
    lines.setTableName(QStringLiteral("Ontvangen"));
    lines.open();
    lines.append();
    lines.fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(1);
    lines.post();
    db::Table plainLines;
    plainLines.setConnection(&plain);
    plainLines.setTableName(QStringLiteral("Ontvangen"));
    plainLines.open();

    ASSERT_TRUE(restart(server));

    // The first use after the restart: opened again, posted once.
    lines.append();
    lines.fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(2);
    lines.fieldByName(QStringLiteral("OMSCHRIJVING"))->setText(QStringLiteral("café €"));
    ASSERT_NO_THROW(lines.post());
    lines.refresh();
    EXPECT_EQ(lines.recordCount(), 2);
    lines.last();
    EXPECT_EQ(lines.fieldByName(QStringLiteral("OMSCHRIJVING"))->asString(),
              QStringLiteral("café €"));
    lines.edit();
    lines.fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(3);
    lines.post();

    db::Connection check;
    openOn(check, server.port());
    EXPECT_EQ(countRows(check, QStringLiteral("BEDRAG = 1")), 1);
    EXPECT_EQ(countRows(check, QStringLiteral("BEDRAG = 3")), 1);
    EXPECT_EQ(countRows(check, QStringLiteral("1 = 1")), 2);
    // The text went over the reopened connection in the right character set.
    EXPECT_EQ(
        check.select(QStringLiteral("SELECT OMSCHRIJVING FROM Ontvangen WHERE BEDRAG = 3"), {})
            .front()
            .front()
            .toString(),
        QStringLiteral("café €"));

    // Without automatic reconnection the post fails, and the new row is
    // still there to post again: nothing lost.
    plainLines.append();
    plainLines.fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(4);
    EXPECT_THROW(plainLines.post(), core::DatabaseError);
    EXPECT_EQ(plainLines.state(), db::DataSetState::Insert);
    EXPECT_EQ(plainLines.fieldByName(QStringLiteral("BEDRAG"))->asLargeInt(), 4);
    EXPECT_EQ(countRows(check, QStringLiteral("1 = 1")), 2);

    lines.close();
    plainLines.close();
    reconnecting.close();
    plain.close();
    check.close();
    server.stop();
}

// The insert prepared before the restart is gone on the server: the first
// insert after it, with the same columns, is prepared again on the new
// session and stored once; so is one after a read that reconnected first.
TEST(Reconnect, AnInsertPreparedBeforeARestartIsPreparedAgainAndStoredOnce)
{
    PrivateMariaDb server;
    ASSERT_TRUE(startWithHostDatabase(server));
    db::Connection reconnecting;
    openOn(reconnecting, server.port(), true);
    const QString insert = QStringLiteral("INSERT INTO Ontvangen (ID, BEDRAG) VALUES (?, ?)");
    auto post = [&](qint64 amount) {
        return reconnecting.insertReturningKey(insert, {qint64(1), amount}, QStringLiteral("NR"));
    };
    post(1);
    post(2);

    ASSERT_TRUE(restart(server));
    QVariant key;
    ASSERT_NO_THROW(key = post(3));
    EXPECT_GT(key.toLongLong(), 0);

    ASSERT_TRUE(restart(server));
    EXPECT_EQ(countRows(reconnecting, QStringLiteral("1 = 1")), 3); // reconnects first
    ASSERT_NO_THROW(post(4));

    db::Connection check;
    openOn(check, server.port());
    for (int amount = 1; amount <= 4; ++amount)
        EXPECT_EQ(countRows(check, QStringLiteral("BEDRAG = %1").arg(amount)), 1) << amount;
    EXPECT_EQ(countRows(check, QStringLiteral("1 = 1")), 4);
    check.close();
    reconnecting.close();
    server.stop();
}

// A connection that makes itself anew after a loss, the same way on both
// servers (each a server of the test's own): after every restart a read, an
// update and an insert each run once over the new connection; while the
// server is down a statement fails with the loss, and the first one after
// its return works again.
class ReopenWhenLost : public ::testing::TestWithParam<testsupport::Engine>
{
};

TEST_P(ReopenWhenLost, EachStatementRunsOnceAfterARestartAndTheLossIsSaidWhileDown)
{
    testsupport::TestServer server(GetParam());
    ASSERT_TRUE(server.start()) << server.log().toStdString();
    testsupport::TestDatabase db(GetParam());
    db::Connection c;
    c.setParams(dbtest::parameterEntries(db));
    c.setReopenWhenLost(true);
    c.open();
    const QString insert = QStringLiteral("INSERT INTO Ontvangen (ID, BEDRAG) VALUES (?, ?)");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE BEDRAG = ?");
    auto rows = [&](qint64 amount) {
        return c.select(count, {amount}).front().front().toLongLong();
    };
    c.insertReturningKey(insert, {qint64(1), qint64(1)}, QStringLiteral("NR"));

    ASSERT_TRUE(server.restart()) << server.log().toStdString();
    EXPECT_EQ(rows(1), 1) << "a read";
    ASSERT_TRUE(server.restart()) << server.log().toStdString();
    EXPECT_EQ(c.execute(QStringLiteral("UPDATE Ontvangen SET BEDRAG = 2 WHERE BEDRAG = 1"), {}), 1)
        << "an update";
    ASSERT_TRUE(server.kill() && server.restart()) << server.log().toStdString();
    EXPECT_GT(
        c.insertReturningKey(insert, {qint64(1), qint64(3)}, QStringLiteral("NR")).toLongLong(), 0)
        << "an insert";
    EXPECT_FALSE(c.lost());

    ASSERT_TRUE(server.stop()) << server.log().toStdString();
    try {
        rows(2);
        ADD_FAILURE() << "read without a server";
    } catch (const core::DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("De verbinding met de database is verbroken", 0), 0u)
            << e.what();
    }
    EXPECT_TRUE(c.lost());
    EXPECT_THROW(c.insertReturningKey(insert, {qint64(1), qint64(4)}, QStringLiteral("NR")),
                 core::DatabaseError);
    EXPECT_TRUE(c.connected() || c.lost()) << "still open to the layers above";

    ASSERT_TRUE(server.restart()) << server.log().toStdString();
    EXPECT_EQ(rows(2), 1);
    EXPECT_FALSE(c.lost());
    EXPECT_EQ(rows(3), 1);
    EXPECT_EQ(rows(4), 0) << "the insert without a server stored nothing";
    EXPECT_EQ(
        c.select(QStringLiteral("SELECT COUNT(*) FROM Ontvangen"), {}).front().front().toLongLong(),
        2);
    c.close();
    EXPECT_FALSE(c.connected());
}

INSTANTIATE_TEST_SUITE_P(Servers, ReopenWhenLost,
                         ::testing::Values(testsupport::Engine::FirebirdServer,
                                           testsupport::Engine::MariaDB),
                         testsupport::engineParamName);

} // namespace
