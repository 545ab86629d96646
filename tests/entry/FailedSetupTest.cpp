// Calls of the export after a set-up that failed (no configuration file for
// 2017, a driver the set-up does not know) or with a driver name the
// connection does not know: each failure is told in one Dutch box, the empty
// window closes without writing or reporting anything further, and every
// later call tells the reason again, once.
#include "ModuleHarness.h"

#include "config/ConnectionSetup.h"
#include "config/ConnectionTarget.h"
#include "data/TDataModule1.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QAbstractItemModel>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

namespace {

using namespace testsupport;

struct SetupFault
{
    const char* name;
    // The configuration file's lines as the fault leaves them.
    void (*configure)(QStringList& ini);
    // The declaration years whose files the configuration folder holds.
    QStringList years;
    // The driver the connection is given after a set-up that went well;
    // empty: the configuration file's.
    const char* connectionDriver;
    // What the one box of a call (and of a load whose set-up fails) begins with.
    QString text;
    // Whether the set-up at load fails and reports, or only the window's open.
    bool setupFails;
};

void keep(QStringList&) {}

void replaceDriver(QStringList& ini)
{
    for (QString& line : ini)
        if (line.startsWith(QLatin1String("DriverID=")))
            line = QStringLiteral("DriverID=IB");
}

const QStringList allYears{QStringLiteral("2016"), QStringLiteral("2017"), QStringLiteral("2018")};

std::vector<SetupFault> setupFaults()
{
    return {
        {"NoConfigurationFileFor2017",
         keep,
         {QStringLiteral("2016"), QStringLiteral("2018")},
         "",
         QStringLiteral("Configuratiebestand niet gevonden: "),
         true},
        {"DriverTheSetUpDoesNotKnow", replaceDriver, allYears, "",
         QStringLiteral("Onverwacht: geen DriverID."), true},
        {"DriverTheConnectionDoesNotKnow", keep, allYears, "IB",
         QStringLiteral("Fout: Openen database\nOnbekend databasestuurprogramma \"IB\" (DriverID "
                        "moet FB of MySQL zijn)"),
         false},
    };
}

// The fault, and whether the load steps run at the first call (as on
// Windows) or when the library loads (as on Linux).
using Param = std::tuple<SetupFault, bool>;

class FailedSetup : public DemoDatabaseTest<Param>
{
};

TEST_P(FailedSetup, OneDutchBoxPerCallAndTheCloseWritesAndReportsNothing)
{
    const auto& [fault, loadAtFirstCall] = GetParam();
    const auto count = [&](const char* sql) {
        return db->scalar(QString::fromLatin1(sql)).toLongLong();
    };
    const qint64 lines = count("SELECT COUNT(*) FROM Ontvangen");
    const qint64 totals = count("SELECT COUNT(*) FROM TotOntvangen");
    const qint64 endTotals =
        count("SELECT COUNT(*) FROM B_Totalen") * 1000 + count("SELECT COUNT(*) FROM P_Totalen");

    data::TDataModule1::ConnectionConfigurer previous;
    if (*fault.connectionDriver) {
        previous = data::TDataModule1::setConnectionConfigurer(
            [driver = std::string(fault.connectionDriver)](config::ConnectionTarget& target,
                                                           std::uint16_t year) {
                config::ConfigureerConnectie(target, year);
                for (std::string& entry : target.params())
                    if (entry.rfind("DriverID=", 0) == 0)
                        entry = "DriverID=" + driver;
            });
    }
    ModuleHarness module(*db, fault.configure, fault.years);
    const auto boxesBegin = [&](int expected) {
        const QStringList texts = module.boxTexts();
        EXPECT_EQ(texts.size(), expected) << texts.join(QLatin1Char('|')).toStdString();
        for (const QString& text : texts)
            EXPECT_TRUE(text.startsWith(fault.text)) << text.toStdString() << "\ninstead of\n"
                                                     << fault.text.toStdString();
        for (const ui::BoxRequest& box : module.boxes()) {
            EXPECT_EQ(box.kind, ui::BoxKind::Error);
            EXPECT_EQ(box.caption, QStringLiteral("Gerestitueerde bedragen"));
        }
    };
    boxesBegin(fault.setupFails ? 1 : 0);
    if (loadAtFirstCall) {
        module.unloadBeforeTheFirstCall();
        module.clearBoxes();
    }

    // The first call: the load's box, when the set-up failed at it, was the
    // call's one box.
    const int firstCallBoxes = fault.setupFails && !loadAtFirstCall ? 0 : 1;
    for (const int call : {1, 2}) {
        module.clearBoxes();
        bool shown = false;
        const GR_Aangever returned = module.call(2, 1, [&](ui::TFrm_Hoofd& w) {
            shown = w.isVisible();
            EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 0);
            // Typing into the empty window takes nothing and tells nothing.
            w.DBGrid_OntvRente->setFocus();
            pressKey(Qt::Key_Insert);
            typeLine(QStringLiteral("1"), QStringLiteral("niets"), QStringLiteral("5"));
            pressKey(Qt::Key_PageDown);
            pressKey(Qt::Key_PageUp);
            pressKey(Qt::Key_F12);
        });
        EXPECT_TRUE(shown) << "call " << call;
        EXPECT_EQ(returned, 2) << "call " << call;
        EXPECT_TRUE(module.hostWindow().isVisible()) << "call " << call;
        boxesBegin(call == 1 ? firstCallBoxes : 1);
    }

    if (previous)
        data::TDataModule1::setConnectionConfigurer(std::move(previous));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ontvangen"), lines);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TotOntvangen"), totals);
    EXPECT_EQ(count("SELECT COUNT(*) FROM B_Totalen") * 1000 +
                  count("SELECT COUNT(*) FROM P_Totalen"),
              endTotals);
    EXPECT_EQ(count("SELECT GERESTITUEERDE FROM P_Totalen WHERE ID = 1"), demo::EindTotaalPartner1);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedSetup,
                         ::testing::Combine(::testing::ValuesIn(setupFaults()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_LoadAtFirstCall" : "_LoadFirst");
                         });

} // namespace
