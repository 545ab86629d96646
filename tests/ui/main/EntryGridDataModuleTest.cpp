// The entry grid on the real data module: lines kept with the keyboard carry
// the declaration and the declarant, a new line starts in the category
// column through the data module's signal, and saving for the totals stores
// no empty line. The data module's signals as a window connects them.
#include "ui/main/EntryGrid.h"

#include "data/DataModuleFixture.h"
#include "data/ModuleState.h"
#include "data/Totals.h"
#include "ui/components/AdvStatusBar.h"
#include "ui/components/MessageBoxes.h"
#include "ui/components/ScreenRoutines.h"
#include "ui/components/StatusRoutines.h"
#include "ui/dbaware/DBEdit.h"
#include "ui/dbaware/GridTestSupport.h"
#include "ui/main/DataModuleBinding.h"

#include <QPointer>
#include <QProgressBar>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using gridtest::press;
using gridtest::type;
using ::testing::ElementsAre;

class EntryGridOnDataModule : public datatest::DataModuleFixture
{
protected:
    void TearDown() override
    {
        entry.reset();
        DataModuleFixture::TearDown();
    }

    void showGrid()
    {
        grid = window.add(ui::EntryGrid::createGrid(window.window()));
        grid->setDataSource(dm->DtSrc_OntvRente);
        entry = std::make_unique<ui::EntryGrid>(grid, nullptr, nullptr);
        ui::connectDataModule(*dm, window.window(), {grid, nullptr, nullptr});
        ASSERT_TRUE(window.show());
        grid->setFocus();
    }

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
    ui::BewaarEnBereken(grid);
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
    ui::BewaarEnBereken(grid);
    EXPECT_EQ(count(QStringLiteral("Ontvangen")), 0);
    EXPECT_EQ(dm->Tbl_Ontv->state(), db::DataSetState::Browse);
}

TEST_P(EntryGridOnDataModule, BewaarEnBerekenRecomputesOnlyForTheLinesTable)
{
    data::AangifteID = int(addDeclaration());
    addLine(data::AangifteID, QStringLiteral("1"), 5, QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(openTables(1));
    auto* totalEdit = window.add(new ui::DBEdit(window.window()));
    totalEdit->setDataSource(dm->DtSrc_Totalen);
    totalEdit->setDataField(QStringLiteral("T_CAT1"));
    ASSERT_NO_FATAL_FAILURE(showGrid());
    auto stored = [this] {
        return scalar(QStringLiteral("SELECT T_CAT1 FROM TotOntvangen WHERE ID = :ID"),
                      {{QStringLiteral("ID"), data::AangifteID}});
    };
    // A line changed before: only the lines grid recomputes for it.
    data::GeenWijzigingen = false;
    ui::BewaarEnBereken(totalEdit);
    EXPECT_TRUE(stored().isNull());
    ui::BewaarEnBereken(window.elsewhere());
    EXPECT_TRUE(stored().isNull());
    // The grid, with nothing changed since: recomputed all the same.
    data::GeenWijzigingen = true;
    ui::BewaarEnBereken(grid);
    EXPECT_EQ(stored().toLongLong(), 5);
    EXPECT_FALSE(data::GeenWijzigingen);
    EXPECT_TRUE(errors.empty());
}

// Each signal of the data module reaches the control the window gave for it,
// an error message becomes an error box, and a control left out shows
// nothing.
TEST_P(EntryGridOnDataModule, TheDataModuleReachesTheWindowsControlsThroughItsSignals)
{
    std::vector<ui::BoxRequest> boxes;
    const ui::BoxHook previous = ui::setBoxHook([&boxes](const ui::BoxRequest& r) {
        boxes.push_back(r);
        return true;
    });
    QWidget parent;
    ui::DBGrid* lines = ui::EntryGrid::createGrid(&parent);
    auto* bar = new ui::TAdvStatusBar(&parent);
    bar->addPanel(100);
    auto* progressBar = new QProgressBar(&parent);
    progressBar->setRange(0, 100);
    ui::connectDataModule(*dm, &parent, {lines, bar, progressBar});

    lines->setSelectedIndex(2);
    emit dm->newLineStarted();
    EXPECT_EQ(lines->selectedIndex(), 0);
    emit dm->linesStateChanged(db::DataSetState::Insert);
    EXPECT_EQ(bar->panelText(0), ui::statusTextFor(db::DataSetState::Insert).value());
    emit dm->totalsProgress(1, 4);
    EXPECT_EQ(progressBar->maximum(), 4);
    EXPECT_EQ(progressBar->value(), 1);
    emit dm->totalsProgress(3, -1);
    EXPECT_EQ(progressBar->maximum(), 4);
    EXPECT_EQ(progressBar->value(), 3);
    dm->reportError(QStringLiteral("Fout: Opslaan tabellen\nweg"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::BoxKind::Error);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Fout: Opslaan tabellen\nweg"));

    // Only the grid given: the others stay as they are.
    QWidget other;
    ui::DBGrid* otherLines = ui::EntryGrid::createGrid(&other);
    auto* otherBar = new ui::TAdvStatusBar(&other);
    otherBar->addPanel(100);
    otherBar->setPanelText(0, QStringLiteral("eerder"));
    ui::connectDataModule(*dm, &other, {otherLines, nullptr, nullptr});
    otherLines->setSelectedIndex(1);
    emit dm->newLineStarted();
    emit dm->linesStateChanged(db::DataSetState::Browse);
    EXPECT_EQ(otherLines->selectedIndex(), 0);
    EXPECT_EQ(otherBar->panelText(0), QStringLiteral("eerder"));
    ui::setBoxHook(previous);
}

// The bar the progress goes to is the one of the window bound at the moment:
// a window that went, or gave its connections back when it closed, leaves
// nothing behind that a later step could reach, and the next window's bar
// takes the progress.
TEST_P(EntryGridOnDataModule, TheProgressGoesToTheBarOfTheWindowOfTheMoment)
{
    auto makeBar = [](QWidget& w) {
        auto* bar = new QProgressBar(&w);
        bar->setRange(0, 100);
        return bar;
    };
    auto first = std::make_unique<QWidget>();
    QPointer<QProgressBar> firstBar = makeBar(*first);
    ui::connectDataModule(*dm, first.get(), {nullptr, nullptr, firstBar});
    data::showProgress(0, 4);
    data::showProgress(1);
    EXPECT_EQ(firstBar->maximum(), 4);
    EXPECT_EQ(firstBar->value(), 1);
    first.reset(); // the window goes between two steps
    EXPECT_TRUE(firstBar.isNull());
    data::showProgress(2);

    QWidget second;
    QPointer<QProgressBar> secondBar = makeBar(second);
    const auto connections = ui::connectDataModule(*dm, &second, {nullptr, nullptr, secondBar});
    data::showProgress(3);
    EXPECT_EQ(secondBar->value(), 3);
    // Its controls go while the window stays: nothing is reached.
    delete secondBar.data();
    data::showProgress(4, 8);

    // A whole recompute with the window of a later call, the closed one's
    // connections given back.
    for (const QMetaObject::Connection& c : connections)
        QObject::disconnect(c);
    QWidget third;
    QProgressBar* thirdBar = makeBar(third);
    ui::connectDataModule(*dm, &third, {nullptr, nullptr, thirdBar});
    std::vector<int> values;
    QObject::connect(thirdBar, &QProgressBar::valueChanged,
                     [&values](int v) { values.push_back(v); });
    data::AangifteID = int(addDeclaration());
    addLine(data::AangifteID, QStringLiteral("2"), 40, QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(openTables(1));
    data::GeenWijzigingen = false;
    data::BerekenTotalen();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(thirdBar->maximum(), 4);
    EXPECT_THAT(values, ElementsAre(0, 1, 2, 3, 4, 0));
}

GR_INSTANTIATE_FOR_ALL_ENGINES(EntryGridOnDataModule);

} // namespace
