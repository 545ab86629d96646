// Inserts that hand back the generated key: every row committed at once, a
// statement that serves the rows after it, refused rows that leave nothing,
// and on Firebird the values bound exactly or refused by the database (the
// statement is prepared once on the attachment, outside Qt's driver).
#include "DbFixture.h"

#include "core/Errors.h"

#include <QDate>
#include <QDateTime>
#include <QThread>
#include <QTime>

#include <gtest/gtest.h>

#include <limits>

namespace {

using testsupport::Engine;
using testsupport::isFirebird;

const QString kInsertLine = QStringLiteral(
    "INSERT INTO Ontvangen (ID, CAT, OMSCHRIJVING, BEDRAG, AANGEVER) VALUES (?, ?, ?, ?, ?)");

class InsertTest : public dbtest::DbFixture
{
protected:
    qint64 insertLine(const QString& text, const QVariant& amount = qint64(10))
    {
        return conn
            ->insertReturningKey(
                kInsertLine, {qint64(7), QStringLiteral("2"), text, amount, QStringLiteral("1")},
                QStringLiteral("NR"))
            .toLongLong();
    }
};

TEST_P(InsertTest, EachRowIsCommittedAtOnceAndTheStatementServesTheNext)
{
    qint64 previous = 0;
    for (int i = 1; i <= 3; ++i) {
        const qint64 nr = insertLine(QStringLiteral("regel %1").arg(i));
        EXPECT_GT(nr, previous);
        previous = nr;
        // Seen by another connection at once: nothing waits for a commit.
        EXPECT_EQ(count(QStringLiteral("Ontvangen")), i);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT OMSCHRIJVING FROM Ontvangen WHERE NR = :NR"),
                             {{QStringLiteral("NR"), nr}})
                      .toString(),
                  QStringLiteral("regel %1").arg(i));
    }
}

TEST_P(InsertTest, ARefusedRowLeavesNothingAndTheNextRowIsStored)
{
    insertLine(QStringLiteral("eerste"));
    // 51 characters for a column of 50.
    EXPECT_THROW(insertLine(QString(51, QLatin1Char('x'))), core::DatabaseError);
    EXPECT_EQ(count(QStringLiteral("Ontvangen")), 1);
    const qint64 nr = insertLine(QStringLiteral("daarna"));
    EXPECT_EQ(count(QStringLiteral("Ontvangen")), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT OMSCHRIJVING FROM Ontvangen WHERE NR = :NR"),
                         {{QStringLiteral("NR"), nr}})
                  .toString(),
              QStringLiteral("daarna"));
}

TEST_P(InsertTest, KeepsWorkingAfterTheConnectionWasClosedAndOpenedAgain)
{
    insertLine(QStringLiteral("voor"));
    conn->close();
    EXPECT_THROW(insertLine(QStringLiteral("gesloten")), core::DatabaseError);
    conn->open();
    insertLine(QStringLiteral("na"));
    EXPECT_EQ(count(QStringLiteral("Ontvangen")), 2);
}

TEST_P(InsertTest, TextsAndLargeAmountsArriveUnchanged)
{
    const qint64 big = (qint64(1) << 40) + 1;
    const qint64 nr = insertLine(QStringLiteral("Terug van de fiscus: café € 1ó"), big);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT OMSCHRIJVING FROM Ontvangen WHERE NR = :NR"),
                         {{QStringLiteral("NR"), nr}})
                  .toString(),
              QStringLiteral("Terug van de fiscus: café € 1ó"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT BEDRAG FROM Ontvangen WHERE NR = :NR"),
                         {{QStringLiteral("NR"), nr}})
                  .toLongLong(),
              big);
}

GR_INSTANTIATE_FOR_ALL_ENGINES(InsertTest);

// MariaDB: preparing is a round trip of its own, so a statement is prepared
// once per connection and run again, reads and inserts alike; the server
// counts prepares. (Firebird keeps its own prepared insert: see
// FirebirdBindingTest.)
class MariaDbInsertTest : public InsertTest
{
protected:
    qint64 prepares()
    {
        return conn->select(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_prepare'"), {})
            .front()
            .at(1)
            .toLongLong();
    }
    qint64 sessionId()
    {
        return conn->select(QStringLiteral("SELECT CONNECTION_ID()"), {})
            .front()
            .front()
            .toLongLong();
    }
};

TEST_P(MariaDbInsertTest, StatementsArePreparedOncePerConnection)
{
    insertLine(QStringLiteral("eerste"));
    const qint64 before = prepares();
    for (int i = 0; i < 3; ++i)
        insertLine(QStringLiteral("regel %1").arg(i));
    EXPECT_EQ(prepares() - before, 0);
    EXPECT_EQ(count(QStringLiteral("Ontvangen")), 4);
    // A new connection (another session) prepares them again, once: what
    // the old session held is gone on the server.
    conn->close();
    conn->open();
    insertLine(QStringLiteral("na"));
    const qint64 reopened = prepares();
    EXPECT_GE(reopened, 2) << "the insert and the status query, prepared in this session";
    insertLine(QStringLiteral("nog een"));
    EXPECT_EQ(prepares() - reopened, 0);
    EXPECT_EQ(count(QStringLiteral("Ontvangen")), 6);
}

// The server ends the session while the connection is idle (another session
// kills it, as an administrator or a timeout would): the insert kept on it
// is not sent over the closed socket, which would fail the line; the client
// library opens a new session and the insert, prepared there, is stored
// once. From the next line on it is kept on the new session.
TEST_P(MariaDbInsertTest, AnInsertKeptOnASessionTheServerEndedIsPreparedAgainAndStoredOnce)
{
    conn->close();
    conn->setAutoReconnect(true);
    conn->open();
    insertLine(QStringLiteral("eerste"));
    const qint64 kept = prepares();
    insertLine(QStringLiteral("tweede"));
    ASSERT_EQ(prepares() - kept, 0) << "the insert is kept on the session";

    const qint64 ended = sessionId();
    db->exec(QStringLiteral("KILL CONNECTION :ID"), {{QStringLiteral("ID"), ended}});
    // Gone from the server's list once its socket is closed.
    for (int wait = 0;
         wait < 500 && count(QStringLiteral("information_schema.PROCESSLIST"),
                             QStringLiteral("ID = :ID"), {{QStringLiteral("ID"), ended}}) > 0;
         ++wait)
        QThread::msleep(10);
    ASSERT_EQ(count(QStringLiteral("information_schema.PROCESSLIST"), QStringLiteral("ID = :ID"),
                    {{QStringLiteral("ID"), ended}}),
              0);

    qint64 nr = 0;
    ASSERT_NO_THROW(nr = insertLine(QStringLiteral("na")));
    EXPECT_GT(nr, 0);
    EXPECT_EQ(count(QStringLiteral("Ontvangen")), 3);
    EXPECT_EQ(count(QStringLiteral("Ontvangen"), QStringLiteral("OMSCHRIJVING = :T"),
                    {{QStringLiteral("T"), QStringLiteral("na")}}),
              1);
    EXPECT_NE(sessionId(), ended);

    // The line after it keeps the insert on the new session again.
    insertLine(QStringLiteral("nog een"));
    const qint64 again = prepares();
    insertLine(QStringLiteral("laatste"));
    EXPECT_EQ(prepares() - again, 0) << "kept again on the new session";
    EXPECT_EQ(count(QStringLiteral("Ontvangen")), 5);
}

INSTANTIATE_TEST_SUITE_P(MariaDB, MariaDbInsertTest, ::testing::Values(Engine::MariaDB),
                         testsupport::engineParamName);

// ---- Firebird: how each kind of value is bound to each kind of column.

struct Binding
{
    const char* name;
    const char* column; // of table Soorten
    QVariant value;
    const char* stored; // the column read back as text; nullptr: refused
};

void PrintTo(const Binding& b, std::ostream* os)
{
    *os << b.name;
}

// A test database with table Soorten, a column of every kind, and a
// connection of the code under test on it.
struct Soorten
{
    std::unique_ptr<testsupport::TestDatabase> db;
    std::unique_ptr<db::Connection> conn;

    void open(Engine engine)
    {
        db = std::make_unique<testsupport::TestDatabase>(engine);
        db->exec(QStringLiteral(
            "CREATE TABLE Soorten (NR BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
            "KLEIN SMALLINT, GEHEEL INTEGER, GROOT BIGINT, BEDRAG NUMERIC(15,2), "
            "REEEL DOUBLE PRECISION, TEKST VARCHAR(5), LETTER CHAR(1), DATUM DATE, "
            "MOMENT TIMESTAMP, TIJD TIME, JANEE BOOLEAN, MEMO BLOB SUB_TYPE TEXT)"));
        conn = std::make_unique<db::Connection>();
        conn->setParams(dbtest::parameterEntries(*db));
        conn->open();
    }
    void close()
    {
        conn.reset();
        db.reset();
    }
};

class FirebirdBindingTest : public ::testing::TestWithParam<std::tuple<Engine, Binding>>,
                            protected Soorten
{
protected:
    void SetUp() override
    {
        try {
            open(std::get<0>(GetParam()));
        } catch (const std::exception& e) {
            GTEST_FAIL() << e.what();
        }
    }
    void TearDown() override { close(); }
};

TEST_P(FirebirdBindingTest, StoresTheValueExactlyOrRefusesIt)
{
    const Binding& b = std::get<1>(GetParam());
    const QString column = QString::fromLatin1(b.column);
    const QString sql = QStringLiteral("INSERT INTO Soorten (%1) VALUES (?)").arg(column);
    if (!b.stored) {
        EXPECT_THROW(conn->insertReturningKey(sql, {b.value}, QStringLiteral("NR")),
                     core::DatabaseError);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Soorten")).toInt(), 0);
        return;
    }
    const qint64 nr = conn->insertReturningKey(sql, {b.value}, QStringLiteral("NR")).toLongLong();
    const QVariant stored = db->scalar(
        QStringLiteral("SELECT CAST(%1 AS VARCHAR(40)) FROM Soorten WHERE NR = :NR").arg(column),
        {{QStringLiteral("NR"), nr}});
    if (QLatin1String(b.stored) == QLatin1String("NULL"))
        EXPECT_TRUE(stored.isNull()) << stored.toString().toStdString();
    else
        EXPECT_EQ(stored.toString(), QString::fromUtf8(b.stored));
}

const Binding kBindings[] = {
    {"BigintFromInteger", "GROOT", QVariant(qint64(9007199254740993)), "9007199254740993"},
    {"BigintFromLargestInteger", "GROOT", QVariant(std::numeric_limits<qint64>::max()),
     "9223372036854775807"},
    {"BigintFromText", "GROOT", QVariant(QStringLiteral("42")), "42"},
    {"BigintFromNonNumericText", "GROOT", QVariant(QStringLiteral("veel")), nullptr},
    {"BigintFromWholeDouble", "GROOT", QVariant(12.0), "12"},
    {"BigintFromUnsignedBeyondRange", "GROOT", QVariant(quint64(1) << 63), nullptr},
    {"SmallintInRange", "KLEIN", QVariant(-32768), "-32768"},
    // The database's overflow check, not a silent wrap to 4464.
    {"SmallintOutOfRange", "KLEIN", QVariant(70000), nullptr},
    {"IntegerFromBool", "GEHEEL", QVariant(true), "1"},
    {"NumericFromDouble", "BEDRAG", QVariant(12.34), "12.34"},
    {"NumericFromDoubleRounded", "BEDRAG", QVariant(0.125), "0.13"},
    {"NumericFromInteger", "BEDRAG", QVariant(5), "5.00"},
    {"NumericFromText", "BEDRAG", QVariant(QStringLiteral("7.25")), "7.25"},
    {"NumericBeyondItsRange", "BEDRAG", QVariant(qint64(1) << 62), nullptr},
    {"DoubleFromInteger", "REEEL", QVariant(3), "3.000000000000000"},
    {"VarcharFromText", "TEKST", QVariant(QStringLiteral("ó€x")), "ó€x"},
    {"VarcharFromNumber", "TEKST", QVariant(17), "17"},
    {"VarcharTooLong", "TEKST", QVariant(QStringLiteral("zesjes")), nullptr},
    {"CharFromText", "LETTER", QVariant(QStringLiteral("2")), "2"},
    {"DateFromDate", "DATUM", QVariant(QDate(2017, 3, 4)), "2017-03-04"},
    {"TimestampFromDateTime", "MOMENT", QVariant(QDateTime(QDate(2017, 12, 31), QTime(23, 59, 58))),
     "2017-12-31 23:59:58.0000"},
    {"TimeFromTime", "TIJD", QVariant(QTime(8, 30, 5)), "08:30:05.0000"},
    {"BooleanFromBool", "JANEE", QVariant(false), "FALSE"},
    {"NullIntoANumber", "GROOT", QVariant(), "NULL"},
    {"NullIntoAText", "TEKST", QVariant(QMetaType(QMetaType::QString)), "NULL"},
    // A blob is left to Qt's driver, which binds it itself.
    {"BlobFromText", "MEMO", QVariant(QStringLiteral("lange tekst")), "lange tekst"},
};

INSTANTIATE_TEST_SUITE_P(Firebird, FirebirdBindingTest,
                         ::testing::Combine(::testing::Values(Engine::FirebirdEmbedded,
                                                              Engine::FirebirdServer),
                                            ::testing::ValuesIn(kBindings)),
                         [](const ::testing::TestParamInfo<std::tuple<Engine, Binding>>& info) {
                             return testsupport::engineName(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

class FirebirdRowTest : public ::testing::TestWithParam<Engine>, protected Soorten
{
protected:
    void SetUp() override
    {
        try {
            open(GetParam());
        } catch (const std::exception& e) {
            GTEST_FAIL() << e.what();
        }
    }
    void TearDown() override { close(); }
};

// More parameters than the first description has room for.
TEST_P(FirebirdRowTest, ARowOfEveryKindAtOnce)
{
    const QString sql = QStringLiteral(
        "INSERT INTO Soorten (KLEIN, GEHEEL, GROOT, BEDRAG, REEEL, TEKST, LETTER, DATUM, MOMENT, "
        "TIJD, JANEE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariantList values{7,
                              70000,
                              qint64(1) << 40,
                              12.5,
                              0.25,
                              QStringLiteral("ó€"),
                              QStringLiteral("4"),
                              QDate(2017, 1, 2),
                              QDateTime(QDate(2017, 1, 2), QTime(3, 4, 5)),
                              QTime(3, 4, 5),
                              true};
    for (int i = 0; i < 2; ++i) {
        const qint64 nr = conn->insertReturningKey(sql, values, QStringLiteral("NR")).toLongLong();
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT GROOT || '|' || BEDRAG || '|' || TEKST || '|' "
                                            "|| DATUM || '|' || JANEE FROM Soorten WHERE NR = :NR"),
                             {{QStringLiteral("NR"), nr}})
                      .toString(),
                  QStringLiteral("1099511627776|12.50|ó€|2017-01-02|TRUE"));
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Soorten")).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Firebird, FirebirdRowTest,
                         ::testing::Values(Engine::FirebirdEmbedded, Engine::FirebirdServer),
                         testsupport::engineParamName);

} // namespace
