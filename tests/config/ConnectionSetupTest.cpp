// The connection set-up: the file's "DBConnection" section handed to the
// connection line by line, the password turned back, reconnection for MySQL.
#include "config/ConnectionSetup.h"

#include "ConfigTestSupport.h"
#include "config/Password.h"
#include "config/YearConfigurations.h"
#include "core/Errors.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

using testsupport::pad;

// Keeps whatever the set-up writes to a connection, so that a test can compare the whole result
// afterwards.
class RecordingConnection : public config::ConnectionTarget
{
public:
    std::vector<std::string>& params() override { return m_params; }
    void setLoginPrompt(bool on) override { loginPrompt = on; }
    void setAutoReconnect(bool on) override { autoReconnect = on; }

    // The entry from before the set-up: the expected lists lack it, which proves that the set-up
    // replaces the list instead of adding to it.
    std::vector<std::string> m_params{"Oud=1"};
    // Both switches start without a value, so a test can tell "never set" from "set to false".
    std::optional<bool> loginPrompt;
    std::optional<bool> autoReconnect;
};

// The configuration object is shared by the whole process, so it is released before and after each
// test. A test first places its file with bestand, then calls configureer.
class ConnectionSetup : public testing::Test
{
protected:
    ConnectionSetup()
    {
        // Without this, a configuration left by an earlier test would be used again and this
        // test's file would never be searched for.
        config::VrijgevenApplicatieConfiguratie();
        fake.process.setExecutablePath(pad(programma, "QorIB2017"));
    }
    ~ConnectionSetup() override { config::VrijgevenApplicatieConfiguratie(); }

    // Puts the file in the executable's folder, where the search finds it without help from the
    // registry.
    void bestand(const std::string& inhoud)
    {
        fake.folders.addFile(pad(programma, "QorIB2017Config.ini"), inhoud);
    }
    void configureer() { config::ConfigureerConnectie(connection, 2017, fake.services()); }

    platform::fake::FakePlatform fake;
    RecordingConnection connection;
    // The empty first part yields a leading separator: with "/" this becomes
    // "/opt/Qor/IB2017/Programma". As a member it is ready before the constructor's body uses it.
    const std::string programma = pad("", "opt", "Qor", "IB2017", "Programma");
};

TEST_F(ConnectionSetup, HandsTheSectionOverUnchangedWithThePasswordTurnedBack)
{
    bestand("[QorIB]\nNetwerk=J\n"
            "[DBConnection]\n"
            "DriverID=FB\n"
            "Database=/data/qor.fdb\n"
            "User_Name=SYSDBA\n"
            "Password=" +
            config::VerhulWachtwoord(std::string("masterkey")) +
            "\n"
            "CharacterSet=UTF8\n");
    configureer();
    // Comparing the whole list also checks the order of the lines and that Netwerk, from the other
    // section, is not handed over.
    EXPECT_EQ(connection.m_params,
              (std::vector<std::string>{"DriverID=FB", "Database=/data/qor.fdb", "User_Name=SYSDBA",
                                        "Password=masterkey", "CharacterSet=UTF8"}));
    EXPECT_EQ(connection.loginPrompt, false);
    EXPECT_EQ(connection.autoReconnect, std::nullopt); // Firebird keeps the default
    // No "Server" key reaches the connection, whatever the configuration reports.
    EXPECT_EQ(config::GeefApplicatieConfiguratie().DBServer(), "localhost");
}

TEST_F(ConnectionSetup, MySQLReconnectsAutomatically)
{
    // The empty Password line is needed: a section without that key ends in the assertion error.
    bestand("[DBConnection]\nDriverID=MySQL\nServer=db\nPort=3306\nPassword=\n");
    configureer();
    EXPECT_EQ(connection.autoReconnect, true);
    EXPECT_EQ(connection.m_params,
              (std::vector<std::string>{"DriverID=MySQL", "Server=db", "Port=3306", "Password="}));
}

TEST_F(ConnectionSetup, APlainTextPasswordReachesTheConnectionEmpty)
{
    bestand("[DBConnection]\nDriverID=FB\npassword=geheim\n");
    configureer();
    // The key is recognised in lower case and keeps its spelling; only the value is emptied,
    // because it is not in the form VerhulWachtwoord makes.
    EXPECT_EQ(connection.m_params, (std::vector<std::string>{"DriverID=FB", "password="}));
}

// A key given twice (in any letter case) reaches the connection once, in
// the place of its first line with the value of its last, as the reader of
// the file takes it: so the password turned back is the one the connection
// uses, and no other entry of the section holds a password in any form.
TEST_F(ConnectionSetup, OfAPasswordGivenTwiceTheLastIsTurnedBack)
{
    bestand(
        "[DBConnection]\nDriverID=FB\nPassword=" + config::VerhulWachtwoord(std::string("eerste")) +
        "\nUser_Name=SYSDBA\nPASSWORD=" + config::VerhulWachtwoord(std::string("laatste")) + "\n");
    configureer();
    // The surviving entry also keeps the first line's spelling of the key, "Password" and not
    // "PASSWORD".
    EXPECT_EQ(connection.m_params,
              (std::vector<std::string>{"DriverID=FB", "Password=laatste", "User_Name=SYSDBA"}));
}

TEST_F(ConnectionSetup, TheSearchRunsOnceInTheModulesLifetime)
{
    bestand("[DBConnection]\nDriverID=FB\nPassword=\n");
    configureer();
    const config::TApplicatieConfiguratie* first = &config::GeefApplicatieConfiguratie();
    // A fresh connection with its own old entry: it must be filled completely from the
    // configuration that the first call left behind.
    RecordingConnection second;
    config::ConfigureerConnectie(second, 2017, fake.services());
    EXPECT_EQ(&config::GeefApplicatieConfiguratie(), first);
    EXPECT_EQ(second.m_params, connection.m_params);
}

// One way for the set-up to fail. The assertion flag tells core::AssertionFailed from other
// core::Exception errors, both of which arrive in the same catch.
struct FailureCase
{
    const char* name;
    std::optional<std::string> file; // none: no configuration file anywhere
    std::string message;
    bool assertion;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

// ConnectionSetup is a plain fixture, so the parameter comes in through WithParamInterface.
class SetupFailures : public ConnectionSetup, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(SetupFailures, StopTheSetUpWithTheirMessage)
{
    if (GetParam().file)
        bestand(*GetParam().file);
    // "@pad" in a message stands for the configuration file's path.
    std::string expected = GetParam().message;
    // The path depends on the platform's separator, so it is filled in here rather than in the
    // table. The 4 is the length of "@pad"; a message without the mark is compared as it stands.
    if (const std::size_t at = expected.find("@pad"); at != std::string::npos)
        expected.replace(at, 4, pad(programma, "QorIB2017Config.ini"));
    try {
        configureer();
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        // The cast gives null for an error that is not an assertion, so the type is checked in
        // both directions.
        EXPECT_EQ(dynamic_cast<const core::AssertionFailed*>(&e) != nullptr, GetParam().assertion);
        EXPECT_EQ(e.what(), expected);
    }
    // Each of these failures must come before the set-up touches reconnection.
    EXPECT_EQ(connection.autoReconnect, std::nullopt);
}

// The driver rows carry an empty Password so that a missing password cannot be what stops them.
// "DriverID=FBEmbed" begins with "DriverID=FB" and is still refused, so a matching beginning is
// not enough. "driverid=FB" is recognised but refused for its spelling, with a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Messages, SetupFailures,
    testing::Values(
        FailureCase{"noFileAnywhere", std::nullopt, "Configuratiebestand niet gevonden: ", false},
        FailureCase{"noSection", "[QorIB]\nNetwerk=J\n",
                    "Geen of lege DBConnection-sectie in configuratiebestand @pad", false},
        FailureCase{"emptySection", "[DBConnection]\n[QorIB]\nNetwerk=J\n",
                    "Geen of lege DBConnection-sectie in configuratiebestand @pad", false},
        FailureCase{"noPassword", "[DBConnection]\nDriverID=FB\n",
                    "Assertion failure (Common\\ApplicatieConfiguratie)", true},
        FailureCase{"driverIB", "[DBConnection]\nDriverID=IB\nPassword=\n",
                    "Onverwacht: geen DriverID", false},
        FailureCase{"driverFBEmbed", "[DBConnection]\nDriverID=FBEmbed\nPassword=\n",
                    "Onverwacht: geen DriverID", false},
        FailureCase{"noDriver", "[DBConnection]\nDatabase=x\nPassword=\n",
                    "Onverwacht: geen DriverID", false},
        FailureCase{"driverKeyInOtherCase", "[DBConnection]\ndriverid=FB\nPassword=\n",
                    "Onverwacht begin van DriverID", false}),
    [](const auto& info) { return info.param.name; });

TEST_F(ConnectionSetup, ASectionWithoutTheFileOfTheFoundFolderIsNotFound)
{
    // The registry names a folder without the file: it is recorded, but there is nothing to read.
    fake.registry.setString(platform::RegistryRoot::LocalMachine, "Software\\Qor\\T2017",
                            "ConfigIniMap", pad("", "net"));
    try {
        configureer();
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        // The message ends with the full path because a folder was found; when the search finds
        // none, it stops after the colon, as in the noFileAnywhere case.
        EXPECT_EQ(e.what(),
                  "Configuratiebestand niet gevonden: " + pad("", "net", "QorIB2017Config.ini"));
    }
}

// A list of connection entries with either the driver expected from it or, when error is filled,
// the message expected instead.
struct DriverCase
{
    const char* name;
    std::vector<std::string> params;
    std::string driver; // empty: error
    std::string error;
    friend void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.name; }
};

class DriverFromParams : public testing::TestWithParam<DriverCase>
{
};

TEST_P(DriverFromParams, FindsFirebirdFirstThenMySQL)
{
    // An empty error selects the comparison of the returned driver; otherwise the call has to
    // throw.
    if (GetParam().error.empty()) {
        EXPECT_EQ(config::DriverIDUitParams(GetParam().params), GetParam().driver);
    } else {
        try {
            config::DriverIDUitParams(GetParam().params);
            FAIL() << "no error";
        } catch (const core::Exception& e) {
            EXPECT_EQ(e.what(), GetParam().error);
        }
    }
}

// FB wins even when it stands after MySQL in the list. The value matches in any letter case and is
// returned as written, so "DriverID=mysql" gives "mysql". Blanks around the equals sign are not
// skipped, so "DriverID = FB" counts as no driver.
INSTANTIATE_TEST_SUITE_P(
    Lists, DriverFromParams,
    testing::Values(DriverCase{"fb", {"Database=x", "DriverID=FB"}, "FB", ""},
                    DriverCase{"mysql", {"DriverID=MySQL"}, "MySQL", ""},
                    DriverCase{"firebirdBeforeMySQL", {"DriverID=MySQL", "DriverID=FB"}, "FB", ""},
                    DriverCase{"valueInOtherCase", {"DriverID=mysql"}, "mysql", ""},
                    DriverCase{
                        "keyInOtherCase", {"DRIVERID=FB"}, "", "Onverwacht begin van DriverID"},
                    DriverCase{"other", {"DriverID=IB"}, "", "Onverwacht: geen DriverID"},
                    DriverCase{"blanks", {"DriverID = FB"}, "", "Onverwacht: geen DriverID"},
                    DriverCase{"empty", {}, "", "Onverwacht: geen DriverID"}),
    [](const auto& info) { return info.param.name; });

TEST(DriverFromConnection, ReadsTheConnectionsList)
{
    RecordingConnection c;
    // Replaces the old entry, leaving the driver line as the only one to read.
    c.m_params = {"DriverID=FB"};
    EXPECT_EQ(config::DriverIDUitParams(c), "FB");
}

} // namespace
