// The totals: the four statements, their parameters and progress, failures,
// saving pending edits, and the end total.
#include "DataModuleFixture.h"

#include "core/Errors.h"
#include "data/ModuleState.h"
#include "data/Totals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace {

using ::testing::ElementsAre;

// The table name carries a blank on each side, the form totalsStatement accepts. In the expected
// text these are the single blanks around the name.
struct StatementCase
{
    const char* table;
    int category;
    const char* line1;
    const char* line2;
};

// Needs no database: the statement is compared as text, so this suite stands apart from the engine
// fixture.
class TotalenStatement : public ::testing::TestWithParam<StatementCase>
{
};

TEST_P(TotalenStatement, IsTheFixedText)
{
    const StatementCase& c = GetParam();
    EXPECT_EQ(data::totalsStatement(QString::fromLatin1(c.table), c.category),
              (QStringList{QString::fromLatin1(c.line1), QString::fromLatin1(c.line2)}));
}

// IDD occurs twice in each statement. Inside the subselect it picks the lines to add up; at the
// end it picks the totals row to write, and without that last condition the rows of all
// declarations would be overwritten.
INSTANTIATE_TEST_SUITE_P(
    Cases, TotalenStatement,
    ::testing::Values(
        StatementCase{" TotOntvangen ", 1,
                      "UPDATE TotOntvangen SET T_CAT1 = (SELECT SUM(BEDRAG) FROM Ontvangen",
                      "WHERE CAT = '1' AND ID = :IDD AND AANGEVER = :IDNR ) WHERE ID = :IDD"},
        StatementCase{" TotOntvangen ", 3,
                      "UPDATE TotOntvangen SET T_CAT3 = (SELECT SUM(BEDRAG) FROM Ontvangen",
                      "WHERE CAT = '3' AND ID = :IDD AND AANGEVER = :IDNR ) WHERE ID = :IDD"},
        StatementCase{" P_TotOntvangen ", 4,
                      "UPDATE P_TotOntvangen SET T_CAT4 = (SELECT SUM(BEDRAG) FROM Ontvangen",
                      "WHERE CAT = '4' AND ID = :IDD AND AANGEVER = :IDNR ) WHERE ID = :IDD"}));

// A table name cannot be a bound parameter, so it becomes part of the statement's text. That is
// why a name outside the known ones must throw instead of yielding a statement.
TEST(TotalenStatementNames, OnlyTheModulesOwnTablesAreSpliced)
{
    // The right name without its surrounding blanks is refused as well: the match is exact.
    EXPECT_THROW(data::totalsStatement(QStringLiteral("TotOntvangen"), 1), core::Exception);
    EXPECT_THROW(data::totalsStatement(QStringLiteral(" B_Totalen; DROP TABLE x "), 1),
                 core::Exception);
}

class TotalsTest : public datatest::DataModuleFixture
{
protected:
    // Reads the stored value of the current declaration, past the datasets. It returns a QVariant
    // so that a test can tell NULL from 0. The table and column are spliced into the text; only
    // the id is bound.
    QVariant total(const QString& table, const QString& column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = :id").arg(column, table),
                      {{"id", data::AangifteID}});
    }
};

TEST_P(TotalsTest, RecomputesEachCategoryOfTheDeclarantWithProgress)
{
    const qint64 other = addDeclaration(QStringLiteral("Ander"));
    data::AangifteID = int(addDeclaration());
    addLine(data::AangifteID, QStringLiteral("1"), 100, QStringLiteral("1"));
    addLine(data::AangifteID, QStringLiteral("1"), -30, QStringLiteral("1"));
    addLine(data::AangifteID, QStringLiteral("3"), 5, QStringLiteral("1"));
    addLine(data::AangifteID, QStringLiteral("2"), 999, QStringLiteral("2")); // the partner's
    addLine(other, QStringLiteral("4"), 888, QStringLiteral("1"));            // another declaration
    // The other declaration has a line of 888 in category 4 but a stored total of 1, so a
    // recomputation that reached its row would show.
    addTotals(QStringLiteral("TotOntvangen"), other, {{"T_CAT4", 1}});

    openTables(1);
    // Cleared after openTables, because the flag is true once the tables are open and
    // BerekenTotalen would then only refresh.
    data::GeenWijzigingen = false;
    data::BerekenTotalen();
    EXPECT_TRUE(errors.empty());
    // 100 - 30 = 70.
    EXPECT_EQ(total(QStringLiteral("TotOntvangen"), QStringLiteral("T_CAT1")).toLongLong(), 70);
    // SUM over no rows gives NULL, not 0. The 999 of declarant 2 in this category must not be
    // counted.
    EXPECT_TRUE(total(QStringLiteral("TotOntvangen"), QStringLiteral("T_CAT2")).isNull());
    EXPECT_EQ(total(QStringLiteral("TotOntvangen"), QStringLiteral("T_CAT3")).toLongLong(), 5);
    EXPECT_TRUE(total(QStringLiteral("TotOntvangen"), QStringLiteral("T_CAT4")).isNull());
    // The other declaration's row is untouched.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT T_CAT4 FROM TotOntvangen WHERE ID = :id"), {{"id", other}})
            .toLongLong(),
        1);
    // Refreshed: the calculated total shows the new sums.
    EXPECT_EQ(dm->Tbl_TotalenCALC_TOTAAL->asLargeInt(), 75);
    // 70 + NULL + 5 + NULL, with NULL counted as zero.
    EXPECT_EQ(dm->Tbl_TotalenCALC_TOTAAL->displayText(), QStringLiteral("75"));
    // The bar to 0 of 4, a step per category, and back to 0.
    EXPECT_THAT(progress, ElementsAre(std::pair(0, 4), std::pair(1, -1), std::pair(2, -1),
                                      std::pair(3, -1), std::pair(4, -1), std::pair(0, -1)));
}

TEST_P(TotalsTest, ThePartnersTotalsComeFromThePartnersLinesOnly)
{
    data::AangifteID = int(addDeclaration());
    addLine(data::AangifteID, QStringLiteral("2"), 40, QStringLiteral("2"));
    // Same declaration and category, but declarant 1. If the declarant were ignored, the sum below
    // would be 100 instead of 40.
    addLine(data::AangifteID, QStringLiteral("2"), 60, QStringLiteral("1"));
    openTables(2);
    data::GeenWijzigingen = false;
    data::BerekenTotalen();
    EXPECT_EQ(total(QStringLiteral("P_TotOntvangen"), QStringLiteral("T_CAT2")).toLongLong(), 40);
    // Not even an empty row was started for declarant 1.
    EXPECT_EQ(count(QStringLiteral("TotOntvangen")), 0); // declarant 1 untouched
}

TEST_P(TotalsTest, NothingIsRecomputedBeforeTheFirstChangeButTheRowIsRefreshed)
{
    data::AangifteID = int(addDeclaration());
    addLine(data::AangifteID, QStringLiteral("1"), 100, QStringLiteral("1"));
    // The stored 1 deliberately disagrees with the line of 100, so any recomputation would be
    // visible.
    addTotals(QStringLiteral("TotOntvangen"), data::AangifteID, {{"T_CAT1", 1}});
    openTables(1);
    // Written outside the dataset: the total of 1 + 2 = 3 below can only appear if BerekenTotalen
    // read the row again.
    db->exec(QStringLiteral("UPDATE TotOntvangen SET T_CAT2 = 2"));
    data::BerekenTotalen();
    EXPECT_EQ(total(QStringLiteral("TotOntvangen"), QStringLiteral("T_CAT1")).toLongLong(), 1);
    EXPECT_EQ(dm->Tbl_TotalenCALC_TOTAAL->asLargeInt(), 3);
    // And closing still writes the end total from the stored totals.
    closeTables();
    EXPECT_EQ(total(QStringLiteral("B_Totalen"), QStringLiteral("GERESTITUEERDE")).toLongLong(), 3);
    // Closing did not recompute either, since no line was changed through the module.
    EXPECT_EQ(total(QStringLiteral("TotOntvangen"), QStringLiteral("T_CAT1")).toLongLong(), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_P(TotalsTest, AFailureInCategory2LeavesCategory1DoneAndTheRestAlone)
{
    data::AangifteID = int(addDeclaration());
    addLine(data::AangifteID, QStringLiteral("1"), 10, QStringLiteral("1"));
    // The sum of category 2 does not fit a 64-bit integer.
    const qint64 big = std::numeric_limits<qint64>::max();
    // Two lines are needed: each amount fits on its own, and only their sum overflows.
    addLine(data::AangifteID, QStringLiteral("2"), big, QStringLiteral("1"));
    addLine(data::AangifteID, QStringLiteral("2"), big, QStringLiteral("1"));
    addLine(data::AangifteID, QStringLiteral("4"), 4, QStringLiteral("1"));
    // The 7 equals none of the sums the lines would give, so a column left alone can be told from
    // a recomputed one.
    addTotals(QStringLiteral("TotOntvangen"), data::AangifteID,
              {{"T_CAT1", 7}, {"T_CAT2", 7}, {"T_CAT3", 7}, {"T_CAT4", 7}});
    openTables(1);
    ASSERT_EQ(dm->Tbl_TotalenCALC_TOTAAL->asLargeInt(), 28);
    data::GeenWijzigingen = false;
    data::BerekenTotalen();
    // One message only: the work stops at the first category that fails, and the failure is
    // reported, not thrown to the caller.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(
        errors[0].startsWith(QStringLiteral("Fout in berekening Gerestitueerde bedragen\n")))
        << errors[0].toStdString();
    // The heading and its newline take 43 characters, so the failure's own text must follow.
    EXPECT_GT(errors[0].size(), 44);
    // Category 1 was already written and is not rolled back by the later failure.
    EXPECT_EQ(total(QStringLiteral("TotOntvangen"), QStringLiteral("T_CAT1")).toLongLong(), 10);
    EXPECT_EQ(total(QStringLiteral("TotOntvangen"), QStringLiteral("T_CAT2")).toLongLong(), 7);
    EXPECT_EQ(total(QStringLiteral("TotOntvangen"), QStringLiteral("T_CAT3")).toLongLong(), 7);
    // The line of 4 would have made this 4 if the remaining categories had still been computed.
    EXPECT_EQ(total(QStringLiteral("TotOntvangen"), QStringLiteral("T_CAT4")).toLongLong(), 7);
    // The totals row was refreshed all the same.
    EXPECT_EQ(dm->Tbl_TotalenT_CAT1->asLargeInt(), 10);
    // 10 + 7 + 7 + 7 = 31: the table shows the partly updated row as it is stored.
    EXPECT_EQ(dm->Tbl_TotalenCALC_TOTAAL->asLargeInt(), 31);
}

TEST_P(TotalsTest, EndTotalStartsARowForADeclarationWithoutOne)
{
    data::AangifteID = int(addDeclaration());
    addTotals(QStringLiteral("TotOntvangen"), data::AangifteID, {{"T_CAT1", 12}, {"T_CAT4", -2}});
    openTables(1);
    closeTables();
    EXPECT_TRUE(errors.empty());
    // The declaration had no row in B_Totalen; closing the tables added it, with 12 - 2 = 10.
    EXPECT_EQ(count(QStringLiteral("B_Totalen")), 1);
    EXPECT_EQ(total(QStringLiteral("B_Totalen"), QStringLiteral("GERESTITUEERDE")).toLongLong(),
              10);
    EXPECT_EQ(count(QStringLiteral("P_Totalen")), 0);

    // A second close updates the same row.
    db->exec(QStringLiteral("UPDATE TotOntvangen SET T_CAT1 = 20"));
    // Opened again so that the totals table reads the new 20; the end total then becomes 20 - 2 =
    // 18.
    openTables(1);
    closeTables();
    EXPECT_EQ(count(QStringLiteral("B_Totalen")), 1);
    EXPECT_EQ(total(QStringLiteral("B_Totalen"), QStringLiteral("GERESTITUEERDE")).toLongLong(),
              18);
}

TEST_P(TotalsTest, ADeclarantWithoutLinesGetsEmptyCategoriesAndAZeroEndTotal)
{
    data::AangifteID = int(addDeclaration());
    // Both stored totals start at 5, a value without any line behind it, so the test sees them
    // replaced and not merely left empty.
    addTotals(QStringLiteral("P_TotOntvangen"), data::AangifteID, {{"T_CAT1", 5}});
    addTotals(QStringLiteral("P_Totalen"), data::AangifteID, {{"GERESTITUEERDE", 5}});
    openTables(2);
    data::GeenWijzigingen = false;
    data::BerekenTotalen();
    // The old 5 gives way to NULL, because there are no lines to add up.
    EXPECT_TRUE(total(QStringLiteral("P_TotOntvangen"), QStringLiteral("T_CAT1")).isNull());
    EXPECT_EQ(dm->Tbl_TotalenCALC_TOTAAL->asLargeInt(), 0);
    closeTables();
    EXPECT_EQ(total(QStringLiteral("P_Totalen"), QStringLiteral("GERESTITUEERDE")).toLongLong(), 0);
}

TEST_P(TotalsTest, TheEndTotalIsNeverStale)
{
    data::AangifteID = int(addDeclaration());
    openTables(1);
    dm->Tbl_Ontv->append();
    dm->Tbl_OntvCAT->setText(QStringLiteral("2"));
    dm->Tbl_OntvBEDRAG->setText(QStringLiteral("150"));
    dm->Tbl_Ontv->post();
    // Closed at once (F12): no recomputation ran in between.
    closeTables();
    EXPECT_TRUE(errors.empty());
    // No call to BerekenTotalen was made here. Closing has to bring the category totals up to date
    // first, because the end total is taken from them.
    EXPECT_EQ(total(QStringLiteral("TotOntvangen"), QStringLiteral("T_CAT2")).toLongLong(), 150);
    EXPECT_EQ(total(QStringLiteral("B_Totalen"), QStringLiteral("GERESTITUEERDE")).toLongLong(),
              150);
}

TEST_P(TotalsTest, EndTotalOfClosedTablesReportsAndWritesNothing)
{
    data::AangifteID = int(addDeclaration());
    addTotals(QStringLiteral("B_Totalen"), data::AangifteID, {{"GERESTITUEERDE", 77}});
    // Set by hand, since openTables, which takes the declarant, is left out on purpose to keep the
    // tables closed.
    data::HuidigeAangever = 1;
    data::EindTotalen();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Fout: EindTotalen\n")));
    // The stored end total survives the failed call; it is not replaced by a zero from tables that
    // were not open.
    EXPECT_EQ(total(QStringLiteral("B_Totalen"), QStringLiteral("GERESTITUEERDE")).toLongLong(),
              77);
}

TEST_P(TotalsTest, OpslaanTabellenPostsPendingEdits)
{
    data::AangifteID = int(addDeclaration());
    addLine(data::AangifteID, QStringLiteral("1"), 5, QStringLiteral("1"));
    openTables(1);
    dm->Tbl_Ontv->edit();
    // Left unposted, so the 6 exists only in the dataset until OpslaanTabellen posts it.
    dm->Tbl_OntvBEDRAG->setAsLargeInt(6);
    data::OpslaanTabellen();
    EXPECT_EQ(dm->Tbl_Ontv->state(), db::DataSetState::Browse);
    EXPECT_EQ(scalar(QStringLiteral("SELECT BEDRAG FROM Ontvangen")).toLongLong(), 6);
    EXPECT_TRUE(errors.empty());
}

TEST_P(TotalsTest, OpslaanTabellenReportsAFailedPost)
{
    data::AangifteID = int(addDeclaration());
    const qint64 taken = addLine(data::AangifteID, QStringLiteral("1"), 5, QStringLiteral("1"));
    openTables(1);
    dm->Tbl_Ontv->append();
    // The new line takes the NR of the line already stored, which makes its post fail.
    dm->Tbl_OntvNR->setValue(taken);
    data::OpslaanTabellen();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Fout: Opslaan tabellen\n")));
    // The failed row stays open for entry, so what was typed is not lost and can be corrected or
    // cancelled.
    EXPECT_EQ(dm->Tbl_Ontv->state(), db::DataSetState::Insert);
}

// The statement tests above have an instantiation of their own; this one runs the database tests
// on each engine.
GR_INSTANTIATE_FOR_ALL_ENGINES(TotalsTest);

} // namespace
