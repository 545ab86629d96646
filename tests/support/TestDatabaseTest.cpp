// Proves the database fixture on every engine: the host's schema as the
// module needs it, and the engine behaviour the module relies on.
#include "support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <limits>

namespace {

using testsupport::EngineTest;

// Adds the few rows these tests need through the fixture's own connection. Each test gets a fresh
// database, so no test sees the rows of another.
class HostSchema : public EngineTest
{
protected:
    // Returns the generated ID, which the other tables refer to in their own ID column. The 'J' is
    // what the one-character test looks for.
    qint64 addDeclaration()
    {
        return db->insertReturningKey(QStringLiteral("Belplichtige"),
                                      {{QStringLiteral("CORRESP_NAAM"), QStringLiteral("Test")},
                                       {QStringLiteral("FISCAAL_PARTNER"), QStringLiteral("J")}});
    }

    // `id` is the declaration the line belongs to, not the line's own key; that key is NR,
    // generated and dropped here.
    void addLine(qint64 id, const QString& cat, qint64 amount, const QString& declarant)
    {
        db->insertReturningKey(QStringLiteral("Ontvangen"),
                               {{QStringLiteral("ID"), id},
                                {QStringLiteral("CAT"), cat},
                                {QStringLiteral("OMSCHRIJVING"), QStringLiteral("regel")},
                                {QStringLiteral("BEDRAG"), amount},
                                {QStringLiteral("AANGEVER"), declarant}});
    }

    // The category-1 statement exactly as the module sends it, with IDD used
    // twice and bound once, and IDNR bound as text.
    void recomputeCategory1(qint64 id, const QString& declarant)
    {
        // The statement updates an existing TotOntvangen row and inserts none, so the caller must
        // add that row first. An ASSERT that fails in here leaves this helper only, and the
        // calling test goes on.
        QSqlQuery query(db->sql());
        ASSERT_TRUE(query.prepare(
            QStringLiteral("UPDATE TotOntvangen SET T_CAT1 = (SELECT SUM(BEDRAG) FROM Ontvangen\n"
                           "WHERE CAT = '1' AND ID = :IDD AND AANGEVER = :IDNR ) WHERE ID = :IDD")))
            << query.lastError().text().toStdString();
        // One bindValue has to fill both places where :IDD stands, which is part of what is being
        // checked on each driver.
        query.bindValue(QStringLiteral(":IDD"), id);
        query.bindValue(QStringLiteral(":IDNR"), declarant);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }
};

TEST_P(HostSchema, EveryTableAndIndexExists)
{
    // Compared without regard to case, since Firebird stores unquoted names in capitals while
    // MariaDB may keep them as written.
    const QStringList tables = db->sql().tables();
    for (const char* table :
         {"Belplichtige", "Ontvangen", "TotOntvangen", "P_TotOntvangen", "B_Totalen", "P_Totalen"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(table), Qt::CaseInsensitive)) << table;

    // The named indexes, each led by ID, as the module's catalog lookup sees them.
    const QString sql =
        testsupport::isFirebird(GetParam())
            ? QStringLiteral(
                  "SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS s WHERE "
                  "UPPER(TRIM(s.RDB$INDEX_NAME)) = UPPER(:NAME) AND s.RDB$FIELD_POSITION = 0")
            : QStringLiteral("SELECT COLUMN_NAME FROM information_schema.STATISTICS WHERE "
                             "TABLE_SCHEMA = DATABASE() AND UPPER(INDEX_NAME) = UPPER(:NAME) AND "
                             "SEQ_IN_INDEX = 1");
    // The first column of an index is position 0 in Firebird's catalog and 1 in MariaDB's. An
    // index that is missing gives no row, so scalar() throws and the test fails there instead of
    // at the comparison.
    for (const char* index : {"Index_Ontvangen", "Index_Ontvangen_Aangever", "INDEX_TOTONTVANGEN",
                              "INDEX_P_TOTONTVANGEN", "INDEX_B_TOTALEN", "INDEX_P_TOTALEN"})
        EXPECT_EQ(db->scalar(sql, {{QStringLiteral("NAME"), QString::fromLatin1(index)}})
                      .toString()
                      .toUpper(),
                  QStringLiteral("ID"))
            << index;
}

TEST_P(HostSchema, InsertGeneratesIncreasingKeys)
{
    const qint64 first = addDeclaration();
    const qint64 second = addDeclaration();
    EXPECT_GT(first, 0);
    // Asks for a larger key, not the next number, because gaps between generated keys are allowed.
    EXPECT_GT(second, first);
}

TEST_P(HostSchema, LargeAmountAndAccentedTextRoundTrip)
{
    // This is 2147483648 + 12345 = 2147495993, just above 2147483647, the largest signed 32-bit
    // value. A column or driver that narrows to a signed 32-bit integer would not give it back.
    const qint64 big = (qint64(1) << 31) + 12345; // beyond 32 bits
    const qint64 nr =
        db->insertReturningKey(QStringLiteral("Ontvangen"),
                               {{QStringLiteral("ID"), 1},
                                {QStringLiteral("CAT"), QStringLiteral("2")},
                                {QStringLiteral("OMSCHRIJVING"), QStringLiteral("Restitutie ó")},
                                {QStringLiteral("BEDRAG"), big},
                                {QStringLiteral("AANGEVER"), QStringLiteral("1")}});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT BEDRAG FROM Ontvangen WHERE NR = :NR"),
                         {{QStringLiteral("NR"), nr}})
                  .toLongLong(),
              big);
    // The accented letter takes two bytes in UTF-8, so it comes back changed if the connection and
    // the column disagree on the character set.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT OMSCHRIJVING FROM Ontvangen WHERE NR = :NR"),
                         {{QStringLiteral("NR"), nr}})
                  .toString(),
              QStringLiteral("Restitutie ó"));
    // The other end of the range, -9223372036854775808. It has no positive counterpart in 64 bits,
    // so code that handles sign and digits separately can fail on it alone.
    const qint64 lowest = std::numeric_limits<qint64>::min();
    db->exec(QStringLiteral("UPDATE Ontvangen SET BEDRAG = :B WHERE NR = :NR"),
             {{QStringLiteral("B"), lowest}, {QStringLiteral("NR"), nr}});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT BEDRAG FROM Ontvangen WHERE NR = :NR"),
                         {{QStringLiteral("NR"), nr}})
                  .toLongLong(),
              lowest);
}

TEST_P(HostSchema, OneCharacterColumnsCompareAsOneCharacter)
{
    const qint64 id = addDeclaration();
    // Here the server compares, so the literal 'J' must match the stored value whatever padding
    // the column adds.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Belplichtige WHERE ID = :ID AND "
                                        "FISCAAL_PARTNER = 'J'"),
                         {{QStringLiteral("ID"), id}})
                  .toInt(),
              1);
    // Read back, a CHAR(1) may be padded (Firebird pads to the byte length
    // in UTF8); trimmed on the right it is the one character stored.
    const QString value = db->scalar(QStringLiteral("SELECT FISCAAL_PARTNER FROM Belplichtige "
                                                    "WHERE ID = :ID"),
                                     {{QStringLiteral("ID"), id}})
                              .toString();
    EXPECT_EQ(value.trimmed(), QStringLiteral("J"));
}

TEST_P(HostSchema, CategoryTotalIsSumOfMatchingLinesOrNull)
{
    const qint64 id = addDeclaration();
    const qint64 other = addDeclaration();
    // The row that the recomputation updates; without it the UPDATE would match nothing and the
    // reads below would find no row.
    db->insertReturningKey(QStringLiteral("TotOntvangen"), {{QStringLiteral("ID"), id}});
    addLine(id, QStringLiteral("1"), 100, QStringLiteral("1"));
    // 4294967296 is one more than 32 bits can hold, so a sum cut to 32 bits would lose it and show
    // 70.
    addLine(id, QStringLiteral("1"), (qint64(1) << 32), QStringLiteral("1"));
    addLine(id, QStringLiteral("1"), -30, QStringLiteral("1"));
    addLine(id, QStringLiteral("2"), 7, QStringLiteral("1"));      // another category
    addLine(id, QStringLiteral("1"), 5000, QStringLiteral("2"));   // the partner
    addLine(other, QStringLiteral("1"), 900, QStringLiteral("1")); // another declaration

    recomputeCategory1(id, QStringLiteral("1"));
    const QVariant total =
        db->scalar(QStringLiteral("SELECT T_CAT1 FROM TotOntvangen WHERE ID = :ID"),
                   {{QStringLiteral("ID"), id}});
    // 100 + 4294967296 - 30 = 4294967366. The other three lines carry 7, 5000 and 900, different
    // amounts, so the size of a wrong total tells which condition failed to filter.
    EXPECT_EQ(total.toLongLong(), (qint64(1) << 32) + 70);

    // Takes away the category 2 line as well, but leaves the partner's 5000 in category 1. The
    // next sum therefore has no matching rows although the declaration still has lines.
    db->exec(QStringLiteral("DELETE FROM Ontvangen WHERE ID = :ID AND AANGEVER = '1'"),
             {{QStringLiteral("ID"), id}});
    recomputeCategory1(id, QStringLiteral("1"));
    // SUM over no rows is NULL and not 0, and it must replace the total stored before. The row
    // itself still exists, or scalar() would have thrown.
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT T_CAT1 FROM TotOntvangen WHERE ID = :ID"),
                           {{QStringLiteral("ID"), id}})
                    .isNull());
}

// Without this line the TEST_P bodies above would be run for no engine. It gives names such as
// Engines/HostSchema.InsertGeneratesIncreasingKeys/MariaDB, which a test filter can pick by
// engine.
GR_INSTANTIATE_FOR_ALL_ENGINES(HostSchema);

} // namespace
