// The entry grid on the real data module: lines kept with the keyboard carry
// the declaration and the declarant, a new line starts in the category
// column through the data module's handler, and saving for the totals
// stores no empty line.
#include "ui/main/EntryGrid.h"

#include "data/DataModuleFixture.h"
#include "data/ModuleState.h"
#include "data/Totals.h"
#include "data/WindowHooks.h"
#include "ui/dbaware/GridTestSupport.h"

#include <gtest/gtest.h>

namespace {

using gridtest::press;
using gridtest::type;

class EntryGridOnDataModule : public datatest::DataModuleFixture
{
protected:
    void TearDown() override
    {
        data::Frm_Hoofd = nullptr;
        data::windowHooks() = savedHooks;
        entry.reset();
        DataModuleFixture::TearDown();
    }

    void showGrid()
    {
        grid = window.add(ui::EntryGrid::createGrid(window.window()));
        grid->setDataSource(dm->DtSrc_OntvRente);
        entry = std::make_unique<ui::EntryGrid>(grid, nullptr, nullptr);
        data::Frm_Hoofd = window.window();
        ASSERT_TRUE(window.show());
        grid->setFocus();
    }

    data::WindowHooks savedHooks = data::windowHooks();
    gridtest::TestWindow window;
    ui::DBGrid* grid = nullptr;
    std::unique_ptr<ui::EntryGrid> entry;
};

TEST_P(EntryGridOnDataModule, KeyboardLinesCarryTheDeclarationAndDeclarant)
{
    const qint64 id = addDeclaration();
    const qint64 other = addDeclaration(QStringLiteral("Anders"));
    addLine(other, QStringLiteral("1"), 999, QStringLiteral("2"));
    data::AangifteID = std::int32_t(id);
    ASSERT_NO_FATAL_FAILURE(openTables(2));
    ASSERT_NO_FATAL_FAILURE(showGrid());
    EXPECT_EQ(grid->model()->rowCount(), 0); // nothing of the other declaration

    press(Qt::Key_Down);
    type(QStringLiteral("4"));
    press(Qt::Key_Return);
    type(QStringLiteral("afkoop"));
    press(Qt::Key_Return);
    type(QStringLiteral("1200"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->selectedIndex(), 0);
    EXPECT_EQ(dm->Tbl_Ontv->state(), db::DataSetState::Insert);
    const QVariantMap binds{{QStringLiteral("ID"), id}};
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = :ID AND "
                                    "AANGEVER = '2' AND CAT = '4' AND BEDRAG = 1200 AND "
                                    "OMSCHRIJVING = 'Afkoop'"),
                     binds)
                  .toLongLong(),
              1);

    // Saving for the totals with the untouched new line in the grid.
    data::BewaarEnBereken(grid);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = :ID"), binds).toLongLong(),
        1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT T_CAT4 FROM P_TotOntvangen WHERE ID = :ID"), binds)
                  .toLongLong(),
              1200);
}

TEST_P(EntryGridOnDataModule, SavingAnEmptyListStoresNoLine)
{
    const qint64 id = addDeclaration();
    data::AangifteID = std::int32_t(id);
    ASSERT_NO_FATAL_FAILURE(openTables(1));
    ASSERT_NO_FATAL_FAILURE(showGrid());
    data::BewaarEnBereken(grid);
    EXPECT_EQ(count(QStringLiteral("Ontvangen")), 0);
    EXPECT_EQ(dm->Tbl_Ontv->state(), db::DataSetState::Browse);
}

GR_INSTANTIATE_FOR_ALL_ENGINES(EntryGridOnDataModule);

} // namespace
