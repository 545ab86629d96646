// The connection: parameters kept exactly as handed over, the two drivers,
// the options passed on, and no password in an error text.
#include "DbFixture.h"

#include "core/Errors.h"

#include <gtest/gtest.h>

namespace {

using testsupport::isFirebird;

class ConnectionTest : public dbtest::DbFixture
{
};

TEST_P(ConnectionTest, KeepsEveryParameterInOrderAndOpens)
{
    db::Connection c;
    QStringList entries = dbtest::parameterEntries(*db);
    entries.insert(1, QStringLiteral("MonitorBy=Remote"));
    entries << QStringLiteral("Pooled=False") << QStringLiteral("Odd entry without equals");
    c.setParams(entries);
    c.setLoginPrompt(true); // never asks anyway
    c.open();
    EXPECT_TRUE(c.connected());
    EXPECT_EQ(c.paramList(), entries);
    EXPECT_EQ(c.param(QStringLiteral("MonitorBy")), QStringLiteral("Remote"));
    EXPECT_EQ(c.driverId(), db->driverId());
    EXPECT_EQ(c.isFirebird(), isFirebird(GetParam()));
    c.close();
    EXPECT_FALSE(c.connected());
    EXPECT_EQ(c.paramList(), entries);
}

TEST_P(ConnectionTest, PassesOnlyKeysWithAMatchingDriverOption)
{
    db::Connection c;
    c.setParams(dbtest::parameterEntries(*db)
                << QStringLiteral("LoginTimeout=7") << QStringLiteral("ReadTimeout=x;CLIENT_SSL")
                << QStringLiteral("Compress=True") << QStringLiteral("RoleName=RDB$ADMIN"));
    c.setAutoReconnect(!isFirebird(GetParam()));
    c.open();
    if (isFirebird(GetParam())) {
        EXPECT_EQ(c.driverOptions(), QStringLiteral("ISC_DPB_SQL_ROLE_NAME=RDB$ADMIN"));
    } else {
        EXPECT_EQ(c.driverOptions(), QStringLiteral("CLIENT_FOUND_ROWS;MYSQL_OPT_RECONNECT=1;"
                                                    "MYSQL_OPT_CONNECT_TIMEOUT=7;CLIENT_COMPRESS"));
    }
}

TEST_P(ConnectionTest, AFailedOpenNamesNoPassword)
{
    db::Connection c;
    QStringList entries;
    for (const QString& e : dbtest::parameterEntries(*db)) {
        if (e.startsWith(QLatin1String("Password=")))
            entries << QStringLiteral("Password=Geheim-7319");
        else if (e.startsWith(QLatin1String("Database=")))
            entries << e + QStringLiteral("_missing");
        else
            entries << e;
    }
    c.setParams(entries);
    try {
        c.open();
        FAIL() << "opened a database that does not exist";
    } catch (const core::DatabaseError& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.find("Geheim-7319"), std::string::npos) << text;
        EXPECT_NE(text.find("Cannot connect"), std::string::npos) << text;
    }
    EXPECT_FALSE(c.connected());
}

TEST_P(ConnectionTest, AnUnknownDriverIsRefused)
{
    db::Connection c;
    c.setParams({QStringLiteral("DriverID=FBEmbed"), QStringLiteral("Database=x")});
    EXPECT_THROW(c.open(), core::DatabaseError);
    c.setParams({QStringLiteral("Database=x")});
    EXPECT_THROW(c.open(), core::DatabaseError);
}

TEST_P(ConnectionTest, ReadsTheCatalog)
{
    EXPECT_EQ(conn->primaryKey(QStringLiteral("Belplichtige")), QStringList{QStringLiteral("ID")});
    EXPECT_EQ(
        conn->indexColumns(QStringLiteral("TotOntvangen"), QStringLiteral("index_totontvangen")),
        QStringList{QStringLiteral("ID")});
    EXPECT_THROW(conn->columns(QStringLiteral("NoSuchTable")), core::DatabaseError);
}

GR_INSTANTIATE_FOR_ALL_ENGINES(ConnectionTest);

} // namespace
