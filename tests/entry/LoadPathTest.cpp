// A first call of the export in a library whose load steps have not run yet,
// as on Windows, where the loader lock keeps them out of DllMain and the first
// call runs them.
#include "ModuleHarness.h"

#include "data/ModuleState.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

class LoadPath : public DemoDatabaseTest<Engine>
{
};

TEST_P(LoadPath, FirstCallWithoutALoadKeepsItsArguments)
{
    ModuleHarness module(*db);
    module.unloadBeforeTheFirstCall();
    const qint64 partnerLines =
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND AANGEVER = '2'"))
            .toLongLong();
    ASSERT_GT(partnerLines, 0) << "the demo declaration has partner lines";

    const GR_Aangever returned = module.call(
        2, 1,
        [&](ui::TFrm_Hoofd& w) {
            EXPECT_EQ(data::AangifteID, 1);
            EXPECT_EQ(data::HuidigeAangever, 2);
            EXPECT_EQ(data::AanroeperVenster,
                      static_cast<std::uintptr_t>(module.hostWindow().winId()));
            EXPECT_EQ(w.pos(), QPoint(140, 90)) << "held at the position record";
            EXPECT_FALSE(module.hostWindow().isVisible()) << "the host's window is hidden";
            EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), partnerLines);
            pressKey(Qt::Key_F12);
        },
        QPoint(140, 90));
    EXPECT_EQ(returned, 2);
    EXPECT_TRUE(module.hostWindow().isVisible()) << "the host's window is restored";
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, LoadPath, ::testing::Values(Engine::FirebirdEmbedded),
                         engineParamName);

} // namespace
