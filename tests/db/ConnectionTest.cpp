// The connection: parameters kept exactly as handed over, the two drivers,
// the options passed on, and no password in an error text.
#include "DbFixture.h"

#include "core/Errors.h"

#include <gtest/gtest.h>

namespace {

using testsupport::isFirebird;

// The fixture supplies db and an open connection, conn. Tests of parameters or opening make a
// db::Connection of their own, so that they leave conn as it was.
class ConnectionTest : public dbtest::DbFixture
{
};

TEST_P(ConnectionTest, KeepsEveryParameterInOrderAndOpens)
{
    db::Connection c;
    QStringList entries = dbtest::parameterEntries(*db);
    // Put in the middle and not at the end, so that a list which sorts entries or moves unknown
    // keys fails the comparison. The last entry has no equals sign and must still be kept.
    entries.insert(1, QStringLiteral("MonitorBy=Remote"));
    entries << QStringLiteral("Pooled=False") << QStringLiteral("Odd entry without equals");
    c.setParams(entries);
    c.setLoginPrompt(true); // never asks anyway
    c.open();
    EXPECT_TRUE(c.connected());
    EXPECT_EQ(c.paramList(), entries);
    EXPECT_EQ(c.param(QStringLiteral("MonitorBy")), QStringLiteral("Remote"));
    EXPECT_EQ(c.driverId(), db->driverId());
    // Compares two yes-or-no answers, so it checks both engines: the name is Firebird exactly when
    // the test runs on Firebird.
    EXPECT_EQ(c.engine()->name() == QLatin1String("Firebird"), isFirebird(GetParam()));
    c.close();
    EXPECT_FALSE(c.connected());
    // Closing keeps the parameters, also those no driver uses.
    EXPECT_EQ(c.paramList(), entries);
}

TEST_P(ConnectionTest, PassesOnlyKeysWithAMatchingDriverOption)
{
    db::Connection c;
    c.setParams(dbtest::parameterEntries(*db)
                << QStringLiteral("LoginTimeout=7")
                << QStringLiteral("ReadTimeout=x;CLIENT_SSL")
                // Arabic-Indic digits: no number to the driver.
                << QStringLiteral("WriteTimeout=") + QString::fromUtf16(u"\u0663\u0660")
                << QStringLiteral("Compress=True") << QStringLiteral("RoleName=RDB$ADMIN"));
    c.setAutoReconnect(!isFirebird(GetParam()));
    c.open();
    if (isFirebird(GetParam())) {
        EXPECT_EQ(c.driverOptions(), QStringLiteral("ISC_DPB_SQL_ROLE_NAME=RDB$ADMIN"));
    } else {
        // A timeout that is no number gets its default: every wait is bounded.
        EXPECT_EQ(c.driverOptions(), QStringLiteral("CLIENT_FOUND_ROWS;MYSQL_OPT_RECONNECT=1;"
                                                    "MYSQL_OPT_CONNECT_TIMEOUT=7;"
                                                    "MYSQL_OPT_READ_TIMEOUT=15;"
                                                    "MYSQL_OPT_WRITE_TIMEOUT=15;CLIENT_COMPRESS"));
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
        EXPECT_NE(text.find("Kan geen verbinding"), std::string::npos) << text;
    }
    EXPECT_FALSE(c.connected());
}

TEST_P(ConnectionTest, KeysDifferingOnlyInLetterCaseAreUsed)
{
    db::Connection c;
    QStringList entries;
    for (const QString& e : dbtest::parameterEntries(*db)) {
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        // Only the part before the equals sign changes case, so DriverID=FB becomes DRIVERID=FB
        // and the values stay as they were.
        entries << e.left(eq).toUpper() + e.mid(eq);
    }
    c.setParams(entries);
    EXPECT_EQ(c.driverId(), db->driverId());
    ASSERT_NO_THROW(c.open());
    EXPECT_TRUE(c.connected());
    // A key of the same letters in another script is another key.
    EXPECT_FALSE(c.hasParam(QString::fromUtf16(u"DR\u0130VERID")));
    EXPECT_TRUE(c.hasParam(QStringLiteral("driverid")));
}

TEST_P(ConnectionTest, AnUnknownDriverIsRefused)
{
    db::Connection c;
    // A driver name that is neither of the two known ones is an error and does not fall back to
    // one of them.
    c.setParams({QStringLiteral("DriverID=FBEmbed"), QStringLiteral("Database=x")});
    EXPECT_THROW(c.open(), core::DatabaseError);
    // setParams replaces the whole list, so this second attempt has no DriverID at all.
    c.setParams({QStringLiteral("Database=x")});
    EXPECT_THROW(c.open(), core::DatabaseError);
}

// The Port parameter: ASCII digits with the value of a TCP port, or no value
// or 0 (the driver's default port: the host writes Port=0 when it has none).
// Anything else stops the open before a connection is tried, naming the value.
struct PortCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // UTF-16 text, so that digits of other scripts can be written as escapes.
    const char16_t* port;
    bool accepted;
    // Lets GoogleTest print the case by its name; otherwise it would show the struct's bytes.
    friend void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }
};

// The parameter pairs a driver with a port case. No fixture database is involved, since no case is
// meant to connect.
class PortParameter : public testing::TestWithParam<std::tuple<const char*, PortCase>>
{
};

TEST_P(PortParameter, OnlyAnAsciiPortNumberGetsToTheServer)
{
    const auto& [driver, c] = GetParam();
    const QString port = QString::fromUtf16(c.port);
    db::Connection conn;
    // No such database on a port where nothing listens: a port that passes
    // the check ends in a failed attempt to connect.
    conn.setParams({QStringLiteral("DriverID=") + QLatin1String(driver),
                    QStringLiteral("Server=127.0.0.1"), QStringLiteral("Port=") + port,
                    QStringLiteral("Database=/nonexistent/gr_port_check"),
                    QStringLiteral("User_Name=nobody"), QStringLiteral("Password=Geheim-7319")});
    const std::string refused = QStringLiteral("Ongeldige poort: %1").arg(port).toStdString();
    try {
        conn.open();
        FAIL() << "opened";
    } catch (const core::DatabaseError& e) {
        if (c.accepted) {
            EXPECT_EQ(std::string(e.what()).rfind("Kan geen verbinding maken met database", 0), 0u)
                << e.what();
        } else {
            EXPECT_EQ(e.what(), refused);
        }
    }
    EXPECT_FALSE(conn.connected());
}

// Combine runs all 16 cases for both drivers, 32 tests in all. The accepted values include the
// ends of the range, 1 and 65535, and 65536 is the first one refused. The overflow value is 2^32 +
// 1, which would wrap to 1, a valid port, if it were read into 32 bits unchecked.
INSTANTIATE_TEST_SUITE_P(
    Values, PortParameter,
    testing::Combine(
        testing::Values("FB", "MySQL"),
        testing::Values(PortCase{"lowest", u"1", true}, PortCase{"highest", u"65535", true},
                        PortCase{"leadingZeros", u"000001", true}, PortCase{"empty", u"", true},
                        PortCase{"zero", u"0", true}, PortCase{"zeros", u"000", true},
                        PortCase{"aboveRange", u"65536", false},
                        // Would wrap round to a small number in 32 bits.
                        PortCase{"overflow", u"4294967297", false},
                        PortCase{"arabicIndic", u"\u0663\u0663\u0660\u0666", false},
                        PortCase{"extendedArabicIndic", u"\u06F3\u06F3\u06F0\u06F6", false},
                        PortCase{"fullwidth", u"\uFF13\uFF13\uFF10\uFF16", false},
                        PortCase{"devanagariDigitInside", u"33\u0966\u0966", false},
                        PortCase{"sign", u"+3306", false}, PortCase{"negative", u"-1", false},
                        PortCase{"space", u" 3306", false}, PortCase{"letters", u"poort", false})),
    [](const auto& info) {
        // Gives names such as FB_lowest and MySQL_lowest; the driver in front keeps them unique.
        return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

TEST_P(ConnectionTest, ReadsTheCatalog)
{
    EXPECT_EQ(conn->primaryKey(QStringLiteral("Belplichtige")), QStringList{QStringLiteral("ID")});
    // The index is asked for in lower case, so its name must be found whatever case the engine
    // stores.
    EXPECT_EQ(
        conn->indexColumns(QStringLiteral("TotOntvangen"), QStringLiteral("index_totontvangen")),
        QStringList{QStringLiteral("ID")});
    // A table that is not there is an error, which keeps it apart from a table with no columns.
    EXPECT_THROW(conn->columns(QStringLiteral("NoSuchTable")), core::DatabaseError);
}

// The catalog read together for a list of tables answers every question as
// asking table by table does: columns with their types in order, keys,
// named indexes in any case, a table in another case as the engine compares
// names, and a table or index that is not there.
TEST_P(ConnectionTest, TheCatalogReadTogetherAnswersAsTableByTable)
{
    // Holds Ontvangen in two spellings and a table that does not exist. Whether the second
    // spelling is found depends on the engine, so the expected answers come from conn and are not
    // written out here.
    const QStringList listed{QStringLiteral("Belplichtige"), QStringLiteral("Ontvangen"),
                             QStringLiteral("TotOntvangen"), QStringLiteral("P_TotOntvangen"),
                             QStringLiteral("B_Totalen"),    QStringLiteral("P_Totalen"),
                             QStringLiteral("ONTVANGEN"),    QStringLiteral("NoSuchTable")};
    db::Connection together;
    together.setParams(dbtest::parameterEntries(*db));
    // The list is handed over before open, so the catalog can be read for all the tables together.
    together.addCatalogTables(listed);
    together.open();
    // Turns each answer, also a refusal, into a line of text, so that one comparison of two lists
    // covers the whole catalog of a table and a mismatch can be read.
    auto describe = [](db::Connection& c, const QString& table) {
        QStringList out;
        try {
            for (const db::ColumnInfo& col : c.columns(table))
                out << QStringLiteral("%1 %2 %3 %4%5%6%7%8%9")
                           .arg(col.name, col.typeName)
                           .arg(col.length)
                           .arg(col.type == db::FieldType::String)
                           .arg(col.type == db::FieldType::Integer)
                           .arg(col.type == db::FieldType::Float)
                           .arg(col.type == db::FieldType::Date)
                           .arg(col.type == db::FieldType::DateTime)
                           .arg(col.type == db::FieldType::Blob);
        } catch (const core::DatabaseError&) {
            out << QStringLiteral("no table");
        }
        // Stands outside any try, so asking for the key of a missing table must return a list and
        // not throw.
        out << QStringLiteral("key ") + c.primaryKey(table).join(QLatin1Char(','));
        for (const char* index :
             {"Index_Ontvangen", "index_ontvangen_aangever", "INDEX_TOTONTVANGEN",
              "INDEX_P_TOTONTVANGEN", "INDEX_B_TOTALEN", "INDEX_P_TOTALEN", "NoSuchIndex"}) {
            // Caught for each index apart, so one that is missing from this table adds a line and
            // the loop goes on to the next.
            try {
                out << QString::fromLatin1(index) + QLatin1Char(' ') +
                           c.indexColumns(table, QString::fromLatin1(index)).join(QLatin1Char(','));
            } catch (const core::DatabaseError&) {
                out << QString::fromLatin1(index) + QStringLiteral(" none");
            }
        }
        return out;
    };
    for (const QString& table : listed) {
        SCOPED_TRACE(table.toStdString());
        const QStringList expected = describe(*conn, table);
        EXPECT_EQ(describe(together, table), expected);
    }
    // A fixed answer, in case both ways of reading are wrong in the same way. The text means a
    // length of 0 and, of the six type flags String, Integer, Float, Date, DateTime and Blob, only
    // Integer set.
    EXPECT_EQ(describe(together, QStringLiteral("Ontvangen")).first(),
              QStringLiteral("NR BIGINT 0 010000"));
    together.close();
}

GR_INSTANTIATE_FOR_ALL_ENGINES(ConnectionTest);

} // namespace
