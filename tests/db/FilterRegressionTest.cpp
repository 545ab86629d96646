// What the fuzzer found in the dataset's filter and value handling, with its
// inputs kept in fuzz-regressions/: whole numbers in a filter compare over all
// 64 bits, a filter number beyond 64 bits is refused, and a double beyond 64
// bits for an integer field is a range error, never undefined behaviour.
#include "DbFixture.h"

#include "core/Errors.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "db/Table.h"
#include "db/fake/MemoryDataSet.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using db::fake::MemoryDataSet;

// The rows of a fuzz input (every line after the first, which held its filter).
QStringList rowsOf(const QString& name)
{
    QFile file(QStringLiteral(GR_FUZZ_REGRESSIONS "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    lines.removeFirst();
    return lines;
}

using FilterRegression = dbtest::DbFixture;

TEST_P(FilterRegression, WholeNumbersInAFilterCompareOverAll64Bits)
{
    const qint64 id = addDeclaration();
    addLine(id, QStringLiteral("1"), 9007199254740993LL, QStringLiteral("1"));
    addLine(id, QStringLiteral("1"), 9007199254740992LL, QStringLiteral("1"));
    db::Table t;
    t.setObjectName(QStringLiteral("Tbl_Ontvangen"));
    t.setConnection(conn.get());
    t.setTableName(QStringLiteral("Ontvangen"));
    t.setFilter(QStringLiteral("BEDRAG = 9007199254740993"));
    t.setFiltered(true);
    t.open();
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("BEDRAG"))->asLargeInt(), 9007199254740993LL);
}

TEST_P(FilterRegression, TheFuzzersInputWithNeighbouringLargeNumbersShowsOneRow)
{
    // Its row "1e300" (a double for NR) is left out here: that is the next case.
    QStringList rows = rowsOf(QStringLiteral("filter-large-numbers"));
    ASSERT_GE(rows.size(), 2);
    MemoryDataSet set(rows.mid(0, 2));
    set.setConnection(conn.get());
    set.setFilter(QStringLiteral("NR = 9007199254740993"));
    set.setFiltered(true);
    set.open();
    ASSERT_EQ(set.recordCount(), 1);
    EXPECT_EQ(set.fieldByName(QStringLiteral("NR"))->asLargeInt(), 9007199254740993LL);
}

TEST_P(FilterRegression, ADoubleBeyond64BitsForAnIntegerFieldIsARangeError)
{
    MemoryDataSet set(rowsOf(QStringLiteral("integer-beyond-64-bits")));
    set.setConnection(conn.get());
    EXPECT_THROW(set.open(), core::RangeError);
    EXPECT_FALSE(set.active());
    MemoryDataSet fits(QStringList{QStringLiteral("-9.2e18|1|a|1.0|1")});
    fits.setConnection(conn.get());
    fits.open();
    EXPECT_EQ(fits.fieldByName(QStringLiteral("NR"))->asLargeInt(), -9200000000000000000LL);
    EXPECT_EQ(fits.fieldByName(QStringLiteral("BEDRAG"))->asLargeInt(), 1);
}

TEST_P(FilterRegression, AFilterNumberBeyond64BitsIsRefused)
{
    MemoryDataSet set(QStringList{QStringLiteral("0|1|a|0|0")});
    EXPECT_THROW(set.setFilter(QStringLiteral("NR = 99999999999999999999")), core::DatabaseError);
    set.setFilter(QStringLiteral("NR = 9223372036854775807"));
}

GR_INSTANTIATE_FOR_ALL_ENGINES(FilterRegression);

} // namespace
