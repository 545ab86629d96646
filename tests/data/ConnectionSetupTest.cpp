// The data module's creation through the real connection set-up: the host's
// configuration file (on fake platform services) fills QorIBConnection, which
// then opens the test database and its tables.
#include "config/ConnectionSetup.h"
#include "config/Wachtwoord.h"
#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "platform/fake/FakePlatform.h"
#include "support/TestDatabase.h"
#include "ui/components/MessageBoxes.h"

#include <gtest/gtest.h>

namespace {

class ConnectionSetupTest : public testsupport::EngineTest
{
};

TEST_P(ConnectionSetupTest, TheConfigurationFileFillsTheConnection)
{
    // The configuration search runs once per process and keeps the services
    // it was given: one set for every case of the run.
    static platform::fake::FakePlatform fake;
    // The host's folder in the form of the system the search runs on.
#if defined(_WIN32)
    const std::string hostFolder = "C:\\host\\";
#else
    const std::string hostFolder = "/host/";
#endif
    fake.process.setExecutablePath(hostFolder + "QorIB.exe");
    std::string ini = "[DBConnection]\r\n";
    for (const auto& [key, value] : db->connectionParameters()) {
        const std::string v = key == QLatin1String("Password")
                                  ? config::VerhulWachtwoord(value.toStdString())
                                  : value.toStdString();
        ini += key.toStdString() + "=" + v + "\r\n";
        if (key == QLatin1String("DriverID"))
            ini += "MonitorBy=Remote\r\n"; // a key of no meaning to us: kept as it is
    }
    fake.folders.addFile(hostFolder + "QorIB2017Config.ini", ini);

    std::vector<ui::BoxRequest> boxes;
    ui::setBoxHook([&boxes](const ui::BoxRequest& r) {
        boxes.push_back(r);
        return true;
    });
    auto previous = TDataModule1::setConnectionConfigurer(
        [](config::ConnectionTarget& target, std::uint16_t jaar) {
            config::ConfigureerConnectie(target, jaar, fake.services());
        });
    gr::resetModuleState();
    {
        TDataModule1 dm;
        for (const ui::BoxRequest& b : boxes)
            ADD_FAILURE() << b.text.toStdString();
        EXPECT_EQ(dm.QorIBConnection->param(QStringLiteral("MonitorBy")), QStringLiteral("Remote"));
        EXPECT_EQ(dm.QorIBConnection->autoReconnect(), !testsupport::isFirebird(GetParam()));
        EXPECT_FALSE(dm.QorIBConnection->loginPrompt());
        const qint64 id = db->insertReturningKey(QStringLiteral("Belplichtige"),
                                                 {{QStringLiteral("CORRESP_NAAM"), "Jansen"}});
        gr::AangifteID = int(id);
        dm.QorIBConnection->open();
        dm.Tbl_Belastingplichtige->open();
        EXPECT_EQ(dm.Tbl_BelastingplichtigeCORRESP_NAAM->asString(), QStringLiteral("Jansen"));
    }
    TDataModule1::setConnectionConfigurer(previous);
    ui::setBoxHook({});
    gr::resetModuleState();
}

GR_INSTANTIATE_FOR_ALL_ENGINES(ConnectionSetupTest);

} // namespace
