// Faults of the host's configuration file and of the registry file, through the
// whole connection set-up: the search, reading the file and filling the
// connection. Each either carries on with the rules' defaults or ends with the
// rules' message, and none may crash or hang. The configuration file lies in
// the in-memory file system; the registry is the Linux backend's own file in a
// temporary folder.
#include "config/ConnectionSetup.h"
#include "config/Password.h"
#include "config/YearConfigurations.h"
#include "config/fake/FakeConnectionTarget.h"
#include "core/Errors.h"
#include "platform/fake/FakePlatform.h"
#include "platform/posix/PosixRegistry.h"

#include "ScopedEnv.h"
#include "TempFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using config::TApplicatieConfiguratie;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

const std::string map = "/srv/qor/config";
const std::string bestand = map + "/QorIB2017Config.ini";
const std::size_t tienMBGroot = 10 * 1024 * 1024;
const std::string tienMB(tienMBGroot, 'x');

// Whole copies of `stuk` up to 10 MB, mostly by doubling (every test process
// makes the whole table).
std::string tienMBVan(const std::string& stuk)
{
    std::string s = stuk;
    while (s.size() * 2 <= tienMBGroot)
        s += s;
    const std::size_t rest = (tienMBGroot - s.size()) / stuk.size() * stuk.size();
    s += s.substr(0, rest);
    return s;
}

std::string registerNaar(const std::string& folder)
{
    return "Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Qor\\T2017]\r\n"
           "\"ConfigIniMap\"=\"" +
           folder + "\"\r\n";
}

std::string utf16le(const std::string& ascii)
{
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

const std::string goed = "[QorIB]\nNetwerk=J\n[DBConnection]\nDriverID=FB\nDatabase=/data/q.fdb\n"
                         "User_Name=SYSDBA\nPassword=" +
                         config::VerhulWachtwoord(std::string("geheim")) + "\n";

using Target = config::fake::FakeConnectionTarget;

struct Geval
{
    const char* naam;
    std::optional<std::string> configuratie;    // at `bestand`; nullopt: no file
    std::optional<std::string> registerBestand; // the local machine's registry file
    std::string fout;                           // the message, empty when the set-up succeeds
    bool assertie = false;                      // the failure is the assertion error
    // Further checks of the connection and of the configuration object.
    std::function<void(const Target&, const TApplicatieConfiguratie&)> controle = nullptr;
};

void PrintTo(const Geval& g, std::ostream* os)
{
    *os << g.naam;
}

bool heeft(const Target& t, const std::string& regel)
{
    return std::find(t.m_params.begin(), t.m_params.end(), regel) != t.m_params.end();
}

class ConfigFault : public testing::TestWithParam<Geval>
{
protected:
    void SetUp() override { config::VrijgevenApplicatieConfiguratie(); }
    void TearDown() override { config::VrijgevenApplicatieConfiguratie(); }

    TempFolder registerMap;
    ScopedEnv env{"QOR_REGISTRY", registerMap.path()};
    platform::posix::PosixRegistry registry;
    platform::fake::FakePlatform fakes;
};

TEST_P(ConfigFault, EndsWithTheRulesOutcome)
{
    const Geval& g = GetParam();
    if (g.configuratie)
        fakes.folders.addFile(bestand, *g.configuratie);
    if (g.registerBestand)
        registerMap.write("HKEY_LOCAL_MACHINE.reg", *g.registerBestand);
    fakes.process.setExecutablePath("/opt/qor/IB2017/Programma/QorIB2017");
    const platform::Services services{registry, fakes.drives, fakes.folders, fakes.process};

    Target target;
    std::string fout;
    bool assertie = false;
    try {
        config::ConfigureerConnectie(target, 2017, services);
    } catch (const core::AssertionFailed& e) {
        fout = e.what();
        assertie = true;
    } catch (const core::Exception& e) {
        fout = e.what();
    }
    EXPECT_EQ(fout.substr(0, 200), g.fout.substr(0, 200));
    EXPECT_EQ(assertie, g.assertie);
    if (g.controle)
        g.controle(target, config::GeefApplicatieConfiguratie());
    // No password reaches any message.
    EXPECT_EQ(fout.find("geheim"), std::string::npos);
}

const std::string nietGevonden = "Configuratiebestand niet gevonden: ";
const std::string leeg = "Geen of lege DBConnection-sectie in configuratiebestand " + bestand;

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigFault,
    testing::Values(
        Geval{"WellFormed", goed, registerNaar(map), "", false,
              [](const Target& t, const TApplicatieConfiguratie& c) {
                  EXPECT_TRUE(heeft(t, "Password=geheim"));
                  EXPECT_FALSE(t.loginPrompt);
                  EXPECT_EQ(c.Netwerk(), u'J');
              }},
        // The registry names the folder, which is taken without a test: the
        // file's absence is reported by the set-up.
        Geval{"FileMissing", std::nullopt, registerNaar(map), nietGevonden + bestand, false,
              [](const Target& t, const TApplicatieConfiguratie& c) {
                  EXPECT_TRUE(t.m_params.empty());
                  EXPECT_FALSE(c.ApplIniIngelezen());
                  EXPECT_EQ(c.ApplIniMap(), map);
              }},
        Geval{"NoFileAnywhere", std::nullopt, std::nullopt, nietGevonden, false,
              [](const Target&, const TApplicatieConfiguratie& c) {
                  EXPECT_EQ(c.ApplIniMapReden(), "(reden nog niet bekend)");
              }},
        // An empty file is read: every setting keeps the default of an absent key.
        Geval{"EmptyFile", "", registerNaar(map), leeg, false,
              [](const Target&, const TApplicatieConfiguratie& c) {
                  EXPECT_TRUE(c.ApplIniIngelezen());
                  EXPECT_EQ(c.Netwerk(), u'?');
                  EXPECT_EQ(c.Port(), 0);
                  EXPECT_EQ(c.DriverID(), "");
                  EXPECT_EQ(c.Password(), "");
              }},
        Geval{"NoDBConnectionSection", "[QorIB]\nNetwerk=N\nAangiftenMap=/data/Aangiften\n",
              registerNaar(map), leeg, false,
              [](const Target&, const TApplicatieConfiguratie& c) {
                  EXPECT_EQ(c.Netwerk(), u'N');
                  EXPECT_EQ(c.AangiftenMap(), "/data/Aangiften");
              }},
        Geval{"EmptyDBConnectionSection", "[DBConnection]\n; nothing here\n", registerNaar(map),
              leeg},
        Geval{"NoPassword", "[DBConnection]\nDriverID=FB\nDatabase=/data/q.fdb\n",
              registerNaar(map), "Assertion failure (Common\\ApplicatieConfiguratie)", true},
        Geval{"NoDriverID", "[DBConnection]\nDatabase=/data/q.fdb\nPassword=\n", registerNaar(map),
              "Onverwacht: geen DriverID"},
        // Bytes that are not UTF-8 are handed on as they stand.
        Geval{"NotUtf8",
              "[DBConnection]\nDriverID=FB\nDatabase=/data/Aangifte\xE9\xFF.fdb\n"
              "User_Name=\xC3\nPassword=\x80\x81\n",
              registerNaar(map), "", false,
              [](const Target& t, const TApplicatieConfiguratie& c) {
                  EXPECT_TRUE(heeft(t, "Database=/data/Aangifte\xE9\xFF.fdb"));
                  EXPECT_TRUE(heeft(t, "Password=")); // no version mark: an empty password
                  EXPECT_EQ(c.DatabaseName(), "/data/Aangifte\xE9\xFF.fdb");
              }},
        // A UTF-16 file is not the UTF-8 the host writes: its sections are not found.
        Geval{"Utf16File", utf16le(goed), registerNaar(map), leeg},
        Geval{"TenMegabyteValue",
              "[QorIB]\nAangiftenMap=" + tienMB +
                  "\n[DBConnection]\nDriverID=MySQL\nDatabase=" + tienMB + "\nPassword=\n",
              registerNaar(map), "", false,
              [](const Target& t, const TApplicatieConfiguratie& c) {
                  EXPECT_TRUE(heeft(t, "Database=" + tienMB));
                  EXPECT_TRUE(t.autoReconnect);
                  EXPECT_EQ(c.AangiftenMap().size(), tienMB.size());
              }},
        Geval{"TenMegabyteLineWithoutEquals",
              "[DBConnection]\nDriverID=FB\n" + tienMB + "\nPassword=\n", registerNaar(map), "",
              false,
              [](const Target& t, const TApplicatieConfiguratie&) {
                  EXPECT_EQ(t.m_params.size(), 2u);
              }},
        Geval{"TenMegabyteStoredPassword",
              "[DBConnection]\nDriverID=FB\nPassword=" +
                  config::VerhulWachtwoord(std::string("ab")) + tienMB + "\n",
              registerNaar(map), "", false,
              [](const Target& t, const TApplicatieConfiguratie& c) {
                  EXPECT_EQ(c.Password().size(), 0u); // a hand-changed form reads as empty
                  EXPECT_TRUE(heeft(t, "Password="));
              }},
        Geval{"TenMegabyteSectionName", "[" + tienMB + "]\n" + goed, registerNaar(map), ""},
        // A registry file that cannot be read: the registry step passes on
        // silently and no other step finds the file.
        Geval{"RegistryMalformed", goed, "Windows Registry Editor Version 5.00\r\n\"x\"=\"y\"\r\n",
              nietGevonden},
        Geval{"RegistryBinaryNoise", goed, std::string("\x00\x01[\xFE\xFF\x00\x7F", 8),
              nietGevonden},
        Geval{"RegistryUtf16Export", goed, utf16le(registerNaar(map)), ""},
        Geval{"RegistryTenMegabyteValue", goed,
              registerNaar(map) + "\"Lang\"=\"" + tienMB + "\"\r\n", ""},
        Geval{"RegistryTenMegabyteKeyPath", goed,
              registerNaar(map) + "[HKEY_LOCAL_MACHINE\\" + tienMBVan("a\\") + "]\r\n",
              nietGevonden},
        Geval{"RegistryTenMegabyteOfContinuedHex", goed,
              registerNaar(map) + "\"Hex\"=hex:00,\\\r\n" + tienMBVan("  00,00\\\n") + "  00\r\n",
              ""}),
    [](const testing::TestParamInfo<Geval>& info) { return std::string(info.param.naam); });

// The same file next to the host's executable is found before the registry is
// asked, so a malformed registry file does not matter then.
TEST_F(ConfigFault, AMalformedRegistryIsNotReadWhenTheFileLiesNextToTheExecutable)
{
    fakes.folders.addFile("/opt/qor/IB2017/Programma/QorIB2017Config.ini", goed);
    registerMap.write("HKEY_LOCAL_MACHINE.reg", "[HKEY_LOCAL_MACHINE\\A\r\n");
    fakes.process.setExecutablePath("/opt/qor/IB2017/Programma/QorIB2017");
    Target target;
    config::ConfigureerConnectie(
        target, 2017, platform::Services{registry, fakes.drives, fakes.folders, fakes.process});
    EXPECT_TRUE(heeft(target, "Password=geheim"));
    EXPECT_EQ(config::GeefApplicatieConfiguratie().ApplIniMapReden(), "Gevonden naast exe");
}

} // namespace
