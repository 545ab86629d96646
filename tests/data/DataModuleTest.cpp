// The data module: its components and fields, the connection set-up at
// creation, the handlers, and the detail tables kept to the declaration.
#include "DataModuleFixture.h"

#include "core/Errors.h"
#include "data/ModuleState.h"
#include "data/Totals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

// Adds nothing to the fixture. It gives these tests a suite name of their own, which the macro at
// the end of the file needs to instantiate them.
class DataModuleTest : public datatest::DataModuleFixture
{
};

TEST_P(DataModuleTest, ComponentsInTheDeclaredOrder)
{
    QStringList names;
    // QObject::children() lists direct children in the order they were added, so the exact
    // comparison pins the order of construction as well as the names. A component created earlier
    // or later than now fails here.
    for (QObject* child : dm->children())
        names << child->objectName();
    EXPECT_EQ(names, (QStringList{"DtSrc_OntvRente", "Tbl_Ontv", "Tbl_Belastingplichtige",
                                  "DtSrc_Belastingplichtige", "Tbl_Totalen", "DtSrc_Totalen",
                                  "Qry_Totalen", "Tbl_B_EindTotalen", "Tbl_P_EindTotalen",
                                  "QorIBConnection"}));
    EXPECT_EQ(dm->objectName(), QStringLiteral("DataModule1"));
    EXPECT_EQ(dm->Tbl_OntvBEDRAG->objectName(), QStringLiteral("Tbl_OntvBEDRAG"));
    EXPECT_EQ(dm->Tbl_OntvBEDRAG->displayFormat(), QStringLiteral("#,0"));
    EXPECT_EQ(dm->Tbl_OntvOMSCHRIJVING->size(), 50);
    EXPECT_EQ(dm->Tbl_TotalenCALC_TOTAAL->kind(), db::FieldKind::Calculated);
    EXPECT_EQ(dm->Tbl_TotalenCALC_TOTAAL->displayFormat(), QStringLiteral("#,0"));
    EXPECT_TRUE(dm->Tbl_BelastingplichtigeID->readOnly());
    EXPECT_EQ(dm->DtSrc_OntvRente->dataSet(), dm->Tbl_Ontv);
    EXPECT_EQ(dm->Tbl_Ontv->masterSource(), dm->DtSrc_Belastingplichtige);
}

TEST_P(DataModuleTest, CreationConfiguresTheConnectionAndLinksEveryDataset)
{
    EXPECT_THAT(configuredYears, ElementsAre(2017));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(dm->QorIBConnection->driverId(), db->driverId());
    EXPECT_FALSE(dm->QorIBConnection->connected()); // configured, not opened
    // findChildren searches the whole object tree, so a dataset added to the module later is
    // checked here without being named.
    for (db::DataSet* ds : dm->findChildren<db::DataSet*>()) {
        EXPECT_EQ(ds->connection(), dm->QorIBConnection) << ds->objectName().toStdString();
        EXPECT_EQ(ds->fetchMode(), db::FetchMode::All);
        EXPECT_TRUE(ds->updatePersistent());
    }
}

TEST_P(DataModuleTest, AFailedSetUpIsReportedAndLeavesTheDesignLinks)
{
    // The setter hands back the configurer that was in place, so `failing` holds the previous one
    // and not the throwing lambda. It is put back as soon as `other` exists.
    auto failing =
        data::TDataModule1::setConnectionConfigurer([](config::ConnectionTarget&, std::uint16_t) {
            throw core::Exception("Configuratiebestand niet gevonden: ");
        });
    // The configurer runs during construction, so the replacement must be installed before this
    // line. Its exception does not leave the constructor: it goes to the failure reporter and the
    // object can still be inspected.
    data::TDataModule1 other;
    data::TDataModule1::setConnectionConfigurer(failing);
    // Handed to the module's failure reporter, message and all (the window
    // layer's handler makes the standard report of it).
    EXPECT_THAT(failures, ElementsAre("Configuratiebestand niet gevonden: "));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(other.Tbl_Ontv->connection(), other.QorIBConnection);
    EXPECT_FALSE(other.Tbl_Ontv->updatePersistent()); // the options were not applied
    EXPECT_TRUE(other.QorIBConnection->params().empty());
}

TEST_P(DataModuleTest, ALineOfDeclarant2CarriesItsDeclarantAndDeclaration)
{
    const qint64 other = addDeclaration(QStringLiteral("Ander"));
    // openTables takes only the declarant, so the declaration has to be in AangifteID before it is
    // called.
    data::AangifteID = int(addDeclaration());
    // Same declarant, other declaration: the count of 0 below shows that the lines are restricted
    // by both.
    addLine(other, QStringLiteral("1"), 5, QStringLiteral("2"));
    openTables(2);
    EXPECT_EQ(dm->Tbl_Ontv->recordCount(), 0);
    // Only the category and the amount are entered. The declarant and the declaration checked
    // after the post are filled in by the module.
    dm->Tbl_Ontv->append();
    dm->Tbl_OntvCAT->setText(QStringLiteral("2"));
    dm->Tbl_OntvBEDRAG->setText(QStringLiteral("150"));
    dm->Tbl_Ontv->post();
    EXPECT_EQ(dm->Tbl_OntvAANGEVER->asString(), QStringLiteral("2"));
    EXPECT_EQ(dm->Tbl_OntvID->asLargeInt(), data::AangifteID);
    // Read with a separate query, so this checks the stored row and not the dataset's copy.
    // Trimming makes blanks that pad the column irrelevant.
    EXPECT_EQ(scalar(QStringLiteral("SELECT AANGEVER FROM Ontvangen WHERE ID = :id"),
                     {{"id", data::AangifteID}})
                  .toString()
                  .trimmed(),
              QStringLiteral("2"));
    closeTables();

    // The stored line must stay hidden from declarant 1 and come back for declarant 2, which also
    // shows that it outlived the closing of the tables.
    openTables(1);
    EXPECT_EQ(dm->Tbl_Ontv->recordCount(), 0);
    closeTables();
    openTables(2);
    EXPECT_EQ(dm->Tbl_Ontv->recordCount(), 1);
}

TEST_P(DataModuleTest, DetailTablesOpenRestrictedToTheDeclaration)
{
    const qint64 first = addDeclaration(QStringLiteral("Eerste"));
    data::AangifteID = int(addDeclaration());
    addLine(first, QStringLiteral("1"), 5, QStringLiteral("1"));
    addLine(data::AangifteID, QStringLiteral("1"), 7, QStringLiteral("1"));
    // An end total for the other declaration only. If the table opened unrestricted, its record
    // count below would be 1 instead of 0.
    addTotals(QStringLiteral("B_Totalen"), first, {{"GERESTITUEERDE", 111}});
    data::HuidigeAangever = 1;
    // Set before the first open, because the tables are expected to be restricted from the moment
    // they open.
    dm->setDeclarationId(data::AangifteID);
    dm->Tbl_Belastingplichtige->open();
    EXPECT_EQ(dm->Tbl_BelastingplichtigeID->asLargeInt(), data::AangifteID);
    // Opened before the window links them: already only this declaration.
    dm->Tbl_Ontv->open();
    dm->Tbl_B_EindTotalen->open();
    ASSERT_EQ(dm->Tbl_Ontv->recordCount(), 1);
    EXPECT_EQ(dm->Tbl_OntvBEDRAG->asLargeInt(), 7);
    EXPECT_EQ(dm->Tbl_B_EindTotalen->recordCount(), 0);
}

TEST_P(DataModuleTest, AnUnknownDeclarationShowsNoRows)
{
    // A line exists under a real declaration, so the empty tables below result from the
    // restriction and not from an empty database.
    addLine(addDeclaration(), QStringLiteral("1"), 5, QStringLiteral("1"));
    data::AangifteID = 987654;
    dm->setDeclarationId(data::AangifteID);
    dm->Tbl_Belastingplichtige->open();
    dm->Tbl_Ontv->open();
    EXPECT_TRUE(dm->Tbl_Belastingplichtige->isEmpty());
    EXPECT_TRUE(dm->Tbl_Ontv->isEmpty());
}

// The declaration travels by parameter from openDeclaration to the SQL: the
// row read, the lines shown and the totals recomputed are those of the
// declaration given, whatever the module-wide AangifteID still says.
TEST_P(DataModuleTest, TheDeclarationOpenedIsTheOneGivenWhateverTheStateSays)
{
    const qint64 stale = addDeclaration(QStringLiteral("Vorige"));
    const qint64 given = addDeclaration(QStringLiteral("Deze"));
    addLine(stale, QStringLiteral("1"), 5, QStringLiteral("1"));
    addLine(given, QStringLiteral("1"), 7, QStringLiteral("1"));
    addTotals(QStringLiteral("TotOntvangen"), stale, {{"T_CAT1", 1}});
    data::AangifteID = int(stale);
    data::HuidigeAangever = 1;
    // openDeclaration is called directly here and not through openTables, so the test opens the
    // connection first.
    dm->QorIBConnection->open();
    ASSERT_TRUE(dm->openDeclaration(1, std::int32_t(given)));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(dm->declarationId(), given);
    EXPECT_EQ(dm->Tbl_BelastingplichtigeCORRESP_NAAM->asString().trimmed(), QStringLiteral("Deze"));
    ASSERT_EQ(dm->Tbl_Ontv->recordCount(), 1);
    EXPECT_EQ(dm->Tbl_OntvBEDRAG->asLargeInt(), 7);
    // BerekenTotalen recomputes only after a change. Clearing the flag stands in for an edit of
    // the lines.
    data::GeenWijzigingen = false;
    data::BerekenTotalen();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT T_CAT1 FROM TotOntvangen WHERE ID = :id"), {{"id", given}})
            .toLongLong(),
        7);
    // The old declaration keeps the 1 it was given. Had the recomputation followed AangifteID,
    // this would be 5, the sum of that declaration's own line.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT T_CAT1 FROM TotOntvangen WHERE ID = :id"), {{"id", stale}})
            .toLongLong(),
        1);
    EXPECT_EQ(dm->Tbl_TotalenCALC_TOTAAL->asLargeInt(), 7);
}

TEST_P(DataModuleTest, EditingThenCancellingStillCountsAsAChange)
{
    data::AangifteID = int(addDeclaration());
    addLine(data::AangifteID, QStringLiteral("1"), 5, QStringLiteral("1"));
    openTables(1);
    EXPECT_TRUE(data::GeenWijzigingen);
    dm->Tbl_Ontv->edit();
    dm->Tbl_Ontv->cancel();
    // Nothing was posted, yet the flag is down. False therefore means that the lines may have
    // changed, not that the stored data differ.
    EXPECT_FALSE(data::GeenWijzigingen);
}

TEST_P(DataModuleTest, DeletingALineCountsAsAChange)
{
    data::AangifteID = int(addDeclaration());
    addLine(data::AangifteID, QStringLiteral("1"), 5, QStringLiteral("1"));
    openTables(1);
    dm->Tbl_Ontv->remove();
    EXPECT_FALSE(data::GeenWijzigingen);
    // The module keeps its own answer besides the global flag, and a deletion has to show in both.
    EXPECT_TRUE(dm->linesChangedSinceCalculation());
}

TEST_P(DataModuleTest, ChangesToTheOtherTablesDoNotCount)
{
    data::AangifteID = int(addDeclaration());
    openTables(1); // appends and posts the totals row
    // A totals row was inserted, but only the lines count. Otherwise the first opening of a
    // declaration would already look like an edit.
    EXPECT_TRUE(data::GeenWijzigingen);
}

// The window's grid puts its cursor on the first column at each of these
// (see ui::connectDataModule).
TEST_P(DataModuleTest, NewRowsOfTheLinesAndTheTotalsSayANewLineStarted)
{
    data::AangifteID = int(addDeclaration());
    openTables(1); // the totals row the declaration had not
    EXPECT_EQ(newLines, 1);
    newLines = 0;
    dm->Tbl_Ontv->append();
    dm->Tbl_Ontv->cancel();
    // The line was cancelled and still counts: the signal belongs to the start of a row, not to
    // its post.
    EXPECT_EQ(newLines, 1);
    db->exec(QStringLiteral("DELETE FROM TotOntvangen"));
    // The row was deleted outside the dataset, so the table has to read again before a new row is
    // appended.
    dm->Tbl_Totalen->refresh();
    dm->Tbl_Totalen->append();
    EXPECT_EQ(newLines, 2);
    dm->Tbl_Totalen->cancel();
}

TEST_P(DataModuleTest, StateChangesOfBothSourcesShowTheLinesTable)
{
    data::AangifteID = int(addDeclaration());
    // A reference, so states recorded later appear in it too. A copy would stay empty.
    std::vector<db::DataSetState>& shown = states;
    openTables(1);
    const std::size_t opened = shown.size();
    // A lower bound only, because opening also appends and posts the missing totals row, which
    // brings further state changes.
    EXPECT_GE(opened, 2u); // Tbl_Ontv and Tbl_Totalen opened
    dm->Tbl_Ontv->append();
    EXPECT_EQ(shown.back(), db::DataSetState::Insert);
    dm->Tbl_Ontv->cancel();
    EXPECT_EQ(shown.back(), db::DataSetState::Browse);
    dm->Tbl_Totalen->edit(); // the totals table's change still shows Tbl_Ontv
    EXPECT_EQ(shown.back(), db::DataSetState::Browse);
    dm->Tbl_Totalen->cancel();
    closeTables();
    EXPECT_EQ(shown.back(), db::DataSetState::Inactive);
}

// One totals row and the sum expected of it. A default QVariant stands for NULL in that category.
struct CalcCase
{
    QVariant cat1, cat2, cat3, cat4;
    qint64 total;
};

TEST_P(DataModuleTest, CalcTotaalAddsTheCategoriesWithNullAsZero)
{
    const CalcCase cases[] = {
        {QVariant(), QVariant(), QVariant(), QVariant(), 0},
        {QVariant(10), QVariant(), QVariant(-3), QVariant(), 7},
        {QVariant(1000000), QVariant(2), QVariant(3), QVariant(4), 1000009},
    };
    data::AangifteID = int(addDeclaration());
    for (const CalcCase& c : cases) {
        // The previous case's row goes first, so the declaration has a single totals row in each
        // round.
        db->exec(QStringLiteral("DELETE FROM TotOntvangen"));
        addTotals(QStringLiteral("TotOntvangen"), data::AangifteID,
                  {{"T_CAT1", c.cat1}, {"T_CAT2", c.cat2}, {"T_CAT3", c.cat3}, {"T_CAT4", c.cat4}});
        openTables(1);
        EXPECT_EQ(dm->Tbl_TotalenCALC_TOTAAL->asLargeInt(), c.total);
        // Even with four NULL categories the calculated field holds 0 and is not NULL itself.
        EXPECT_FALSE(dm->Tbl_TotalenCALC_TOTAAL->isNull());
        closeTables();
    }
    EXPECT_TRUE(errors.empty());
}

// TEST_P only defines the tests; they run through this instantiation, once for each engine.
GR_INSTANTIATE_FOR_ALL_ENGINES(DataModuleTest);

} // namespace
