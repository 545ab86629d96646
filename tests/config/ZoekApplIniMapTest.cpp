// The search for the configuration folder, step by step, on fake platform services.
#include "config/YearConfigurations.h"

#include "ConfigTestSupport.h"
#include "core/Errors.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

using config::TApplicatieConfiguratie;
using platform::RegistryRoot;
using testsupport::pad;

// The separator as a string, so that a test can append it to a path; whether a folder ends in one
// matters in steps 1 and 2.
const std::string S(1, platform::pathSeparator);
const std::string fileName = "QorIB2017Config.ini";

// One command line, the parameter asked for and the expected answer. An absent parameter (nullopt)
// differs from an empty one: "-configsmap=" gives "", while "-configsmap" without the equals sign
// gives nullopt.
struct ParameterCase
{
    const char* name;
    std::vector<std::string> arguments;
    std::string parameter;
    std::optional<std::string> value;
    // GoogleTest finds this through argument-dependent lookup and prints the case's name instead
    // of the raw bytes of the struct.
    friend void PrintTo(const ParameterCase& c, std::ostream* os) { *os << c.name; }
};

class StartupParameters : public testing::TestWithParam<ParameterCase>
{
};

TEST_P(StartupParameters, FollowTheHostsRules)
{
    platform::fake::FakePlatform fake;
    fake.process.setArguments(GetParam().arguments);
    // Startup parameters can be asked for without a search: ZoekApplIniMap is not called here.
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false, fake.services());
    EXPECT_EQ(c.OpstartparameterWaarde(GetParam().parameter), GetParam().value);
}

// The rules behind the cases: a name needs a leading dash or slash and an equals sign, and must
// match in full but in any case. The last valid entry wins, so "/a", "x", "/b" gives "/b", while a
// later "-configsmap" without a value leaves "/a" standing.
INSTANTIATE_TEST_SUITE_P(
    Rules, StartupParameters,
    testing::Values(
        ParameterCase{"dash", {"-configsmap=D:\\Cfg"}, "configsmap", "D:\\Cfg"},
        ParameterCase{"slashUpperCase", {"/CONFIGSMAP=D:\\Cfg"}, "configsmap", "D:\\Cfg"},
        ParameterCase{"valueKeepsItsCase", {"-ConfigsMap=/Srv/CFG"}, "configsmap", "/Srv/CFG"},
        ParameterCase{"mixedCaseName", {"-gestartdoor=C:\\x.exe"}, "GestartDoor", "C:\\x.exe"},
        ParameterCase{"lastWins", {"-configsmap=/a", "x", "-configsmap=/b"}, "configsmap", "/b"},
        ParameterCase{
            "withoutEqualsIgnored", {"-configsmap=/a", "-configsmap"}, "configsmap", "/a"},
        ParameterCase{"onlyWithoutEquals", {"-configsmap"}, "configsmap", std::nullopt},
        ParameterCase{"emptyArgumentPassedOver", {"", "-configsmap=/a", ""}, "configsmap", "/a"},
        ParameterCase{
            "noDashOrSlash", {"configsmap=/a", "+configsmap=/b"}, "configsmap", std::nullopt},
        ParameterCase{"emptyValue", {"-configsmap="}, "configsmap", ""},
        ParameterCase{"prefixOfAnotherName", {"-configsmapx=/a"}, "configsmap", std::nullopt},
        ParameterCase{"nothing", {}, "configsmap", std::nullopt},
        ParameterCase{"nonAsciiValue", {"-configsmap=/d\xC3\xA9"}, "configsmap", "/d\xC3\xA9"}),
    [](const auto& info) { return info.param.name; });

// The search of one object, with the host's executable in its program folder.
class Search : public testing::Test
{
protected:
    Search()
    {
        fake.process.setExecutablePath(pad(programma, "QorIB2017"));
        fake.folders.setCommonAppData(pad("", "shared"));
        // A drive without folders gives the drive scan something to query but no match, so the
        // search comes up empty unless a test adds a file, a registry value or a program folder.
        fake.drives.add('C');
    }

    // Builds the object and searches at once, so files, arguments, registry and drives must be set
    // up before the call. An exception from the search would take the object with it; tests that
    // inspect the object after an error therefore build it themselves.
    std::unique_ptr<TApplicatieConfiguratie> zoek(const std::string& programmaNaam = "QorIB",
                                                  std::uint16_t jaar = 2017, bool vorig = false)
    {
        auto c = std::make_unique<TApplicatieConfiguratie>("Qor", programmaNaam, jaar, vorig,
                                                           fake.services());
        c->ZoekApplIniMap();
        return c;
    }

    platform::fake::FakePlatform fake;
    // Initialised before the constructor body runs, which uses it for the executable's path. The
    // year in the folder name is what the tests for neighbouring years depend on.
    const std::string programma = pad("", "opt", "Qor", "IB2017", "Programma");
};

TEST_F(Search, Step1TheFolderOfTheStartupParameter)
{
    const std::string cfg = pad("", "srv", "Cfg");
    fake.folders.addFile(pad(cfg, fileName), "[QorIB]\nNetwerk=J\n");
    fake.folders.addFile(pad(programma, fileName)); // would be found next, but is not used
    // The folder is passed with a trailing separator, and ApplIniMap is expected to return it
    // without one.
    fake.process.setArguments({"-configsmap=" + cfg + S});
    const auto c = zoek();
    EXPECT_EQ(c->ApplIniMap(), cfg);
    // The reason is a fixed text: it says "-Configsmap" although the argument was typed in lower
    // case.
    EXPECT_EQ(c->ApplIniMapReden(), "QorConfig gestart met opstartparameter \"-Configsmap\"");
    EXPECT_EQ(c->ApplIni(), pad(cfg, fileName));
    EXPECT_TRUE(c->ApplIniIngelezen());
    EXPECT_EQ(c->Netwerk(), u'J');
}

TEST_F(Search, Step1AStartupFolderWithoutTheFileEndsTheSearchWithAnError)
{
    // A usable file next to the executable shows that a wrong startup folder stops the search
    // instead of letting it fall through to step 2.
    fake.folders.addFile(pad(programma, fileName));
    const std::string cfg = pad("", "srv", "Leeg");
    fake.process.setArguments({"-configsmap=" + cfg});
    auto c =
        std::make_unique<TApplicatieConfiguratie>("Qor", "QorIB", 2017, false, fake.services());
    try {
        c->ZoekApplIniMap();
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.what(),
                  "Configuratiebestand bestaat niet in de map die als opstartparameter is "
                  "opgegeven: \r\n" +
                      pad(cfg, fileName));
    }
    // The failed search leaves the folder and the reason at their starting values, the same as
    // when nothing is found.
    EXPECT_EQ(c->ApplIniMap(), "");
    EXPECT_EQ(c->ApplIniMapReden(), "(reden nog niet bekend)");
}

TEST_F(Search, Step2NextToTheExecutable)
{
    fake.folders.addFile(pad(programma, fileName));
    // Both places hold the file, so the result proves the order: the executable's folder goes
    // before the shared one.
    fake.folders.addFile(pad("", "shared", "Qor", fileName));
    const auto c = zoek();
    EXPECT_EQ(c->ApplIniMap(), programma);
    EXPECT_EQ(c->ApplIniMapReden(), "Gevonden naast exe");
}

struct StarterCase
{
    const char* name;
    std::string gestartDoor;
    std::string folder;
    friend void PrintTo(const StarterCase& c, std::ostream* os) { *os << c.name; }
};

// Search already derives from testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class Step2Starter : public Search, public testing::WithParamInterface<StarterCase>
{
};

// The executable's own folder holds no file in these cases, so a hit can come only from
// GestartDoor. Everything after the last separator is dropped, even when it is a folder: /host/bin
// gives /host, and only /host/bin/ gives /host/bin.
TEST_P(Step2Starter, TakesTheFolderPartOfGestartDoor)
{
    fake.folders.addFile(pad(GetParam().folder, fileName));
    fake.process.setArguments({"/GestartDoor=" + GetParam().gestartDoor});
    const auto c = zoek();
    EXPECT_EQ(c->ApplIniMap(), GetParam().folder);
    EXPECT_EQ(c->ApplIniMapReden(), "Gevonden naast exe");
}

INSTANTIATE_TEST_SUITE_P(Values, Step2Starter,
                         testing::Values(StarterCase{"filePath", pad("", "host", "bin", "Qor.exe"),
                                                     pad("", "host", "bin")},
                                         StarterCase{"folderWithoutSeparatorGivesItsParent",
                                                     pad("", "host", "bin"), pad("", "host")},
                                         StarterCase{"folderWithSeparator",
                                                     pad("", "host", "bin") + S,
                                                     pad("", "host", "bin")}),
                         [](const auto& info) { return info.param.name; });

// With the flag set, the year after the requested one is replaced in the program folder: for 2016,
// IB2017 becomes IB2016.
TEST_F(Search, Step2ForTheYearBeforeMapsThisYearsProgramFolder)
{
    const std::string vorig = pad("", "opt", "Qor", "IB2016", "Programma");
    fake.folders.addFile(pad(vorig, "QorIB2016Config.ini"));
    const auto c = zoek("QorIB", 2016, true);
    EXPECT_EQ(c->ApplIniMap(), vorig);
    EXPECT_EQ(c->ApplIniMapReden(), "Gevonden naast exe");
    // Without the flag the folder is taken as it is.
    fake.folders.addFile(pad(programma, "QorIB2016Config.ini"));
    // The file in the 2016 folder is still there, yet the host's own folder is chosen, so the flag
    // alone makes the difference.
    EXPECT_EQ(zoek("QorIB", 2016, false)->ApplIniMap(), programma);
}

TEST_F(Search, Step2ForTheYearAfterReplacesTheYearPlusTwoOnly)
{
    // The host of 2017 holds no 2019 in its folder, so its own folder is looked in.
    fake.folders.addFile(pad(programma, "QorIB2018Config.ini"));
    // For 2018 the text to replace would be 2019. IB2017 does not contain it, so the path stays
    // unchanged and the 2018 file is found beside the host.
    const auto c = zoek("QorIB", 2018, true);
    EXPECT_EQ(c->ApplIniMap(), programma);
}

TEST_F(Search, Step3TheSingleComputerFolder)
{
    fake.folders.addFile(pad("", "shared", "Qor", fileName));
    const auto c = zoek();
    EXPECT_EQ(c->ApplIniMap(), pad("", "shared", "Qor"));
    EXPECT_EQ(c->ApplIniMapReden(), "Gevonden in de alles-staat-op-1-computer-defaultmap");
}

// Unlike the other steps, this one accepts a folder that has no configuration file, and even one
// that does not exist yet. A wrong registry value therefore ends the search too, without an error.
TEST_F(Search, Step4TheRegistryFolderIsTakenAndMadeWithoutLookingForTheFile)
{
    const std::string cfg = pad("", "net", "Qor", "Config");
    fake.registry.setString(RegistryRoot::LocalMachine, "Software\\Qor\\T2017", "ConfigIniMap",
                            cfg);
    const auto c = zoek();
    EXPECT_EQ(c->ApplIniMap(), cfg);
    EXPECT_EQ(c->ApplIniMapReden(),
              "Gevonden in windowsregister LOCAL_MACHINE\\Software\\Qor\\T20xx");
    // Nothing in the test creates this folder, so the search must have done it.
    EXPECT_TRUE(fake.folders.folderExists(cfg));
    EXPECT_FALSE(c->ApplIniIngelezen());
    EXPECT_EQ(c->DriveLetters(), nullptr); // the search ended before the drive scan
}

TEST_F(Search, Step4IsOnlyForQorIB)
{
    fake.registry.setString(RegistryRoot::LocalMachine, "Software\\Qor\\T2017", "ConfigIniMap",
                            pad("", "net"));
    // The registry value is present but ignored for this program name, and no other step has
    // anything to find.
    const auto c = zoek("QorVPB");
    EXPECT_EQ(c->ApplIniMap(), "");
    EXPECT_EQ(c->ApplIniMapReden(), "(reden nog niet bekend)");
}

TEST_F(Search, Step4AnyRegistryFailurePassesOnSilently)
{
    fake.registry.setString(RegistryRoot::LocalMachine, "Software\\Qor\\T2017", "ConfigIniMap",
                            pad("", "net"));
    // The value exists but its key cannot be read. Step 5 is given a hit below, so reaching it
    // shows that the search went on without an exception.
    fake.registry.makeUnreadable(RegistryRoot::LocalMachine, "Software\\Qor\\T2017");
    const std::string opC = fake.drives.rootPath('C') + pad("Qor", "IB2017", "Programma");
    // The drive scan looks at the folders listed per drive, relative to its root; the file itself
    // is looked up by full path in fake.folders. A hit in step 5 needs both.
    fake.drives.add('C').folders.insert(pad("Qor", "IB2017", "Programma"));
    fake.folders.addFile(pad(opC, fileName));
    const auto c = zoek();
    EXPECT_EQ(c->ApplIniMapReden(),
              "Gevonden op enige schijf met een IB-programma-map van dit jaar.");
    EXPECT_EQ(c->ApplIniMap(), opC);
}

TEST_F(Search, Step5TwoDrivesWithTheProgramFolderFindNothing)
{
    const std::string metMap = pad("Qor", "IB2017", "Programma");
    fake.drives.add('C').folders.insert(metMap);
    fake.drives.add('D').folders.insert(metMap);
    // The file is on C: alone, but that does not break the tie: two drives with the program folder
    // are ambiguous and neither is used.
    fake.folders.addFile(pad(fake.drives.rootPath('C') + metMap, fileName));
    const auto c = zoek();
    EXPECT_EQ(c->ApplIniMap(), "");
    EXPECT_EQ(c->ApplIniMapReden(), "(reden nog niet bekend)");
    ASSERT_NE(c->DriveLetters(), nullptr);
    EXPECT_EQ(c->DriveLetters()->AantalQorSchijven(), 2);
    EXPECT_EQ(c->DriveLetters()->MetMap(), metMap);
}

TEST_F(Search, Step5OneDriveWithoutTheFileFindsNothingAndScansOnce)
{
    fake.drives.add('D').folders.insert(pad("Qor", "IB2017", "Programma"));
    const auto c = zoek();
    EXPECT_EQ(c->ApplIniMap(), "");
    const std::size_t queries = fake.drives.typeQueries().size();
    // Guards the comparison below, which would also hold if no scan had ever queried a drive.
    EXPECT_GT(queries, 0u);
    // Searching again on the same object reuses the first scan, so a drive added later would go
    // unnoticed by this object.
    c->ZoekApplIniMap();
    EXPECT_EQ(fake.drives.typeQueries().size(), queries);
}

TEST_F(Search, Step5AFailedScanIsAnErrorWithItsResult)
{
    // A failed drive listing is reported, whereas an unreadable registry key in step 4 is passed
    // over.
    fake.drives.failListingWith("stuk");
    auto c =
        std::make_unique<TApplicatieConfiguratie>("Qor", "QorIB", 2017, false, fake.services());
    try {
        c->ZoekApplIniMap();
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
        // addresses.
        EXPECT_STREQ(e.what(), "Fout bij ophalen van de drive-letters: -: stuk");
    }
}

// The module-wide objects.
class ModuleWide : public Search
{
protected:
    // The module-wide objects outlive a single test. This body runs before Search destroys `fake`,
    // so they are freed while the services they were made with still exist.
    ~ModuleWide() override { config::VrijgevenApplicatieConfiguratie(); }
    // Clears what an earlier test in the same process may have left; freeing is also allowed when
    // there is nothing to free.
    void SetUp() override { config::VrijgevenApplicatieConfiguratie(); }
};

TEST_F(ModuleWide, AskingBeforeInitIsAnError)
{
    try {
        config::GeefApplicatieConfiguratie();
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        EXPECT_STREQ(e.what(), "InitApplicatieConfiguratie is nog niet uitgevoerd.");
    }
}

TEST_F(ModuleWide, InitMakesThreeYearsOnceAndFreeingEmptiesThem)
{
    fake.folders.addFile(pad(programma, fileName));
    // The years 2017 and 2016 each get a file in their own folder; 2018 gets none, and Init still
    // makes its object without an error.
    fake.folders.addFile(pad("", "opt", "Qor", "IB2016", "Programma", "QorIB2016Config.ini"));
    config::InitApplicatieConfiguratie("Qor", "QorIB", 2017, fake.services());
    TApplicatieConfiguratie& jaar = config::GeefApplicatieConfiguratie();
    EXPECT_EQ(jaar.Belastingjaar(), 2017);
    EXPECT_FALSE(jaar.IsVorigJaar());
    EXPECT_EQ(jaar.ApplIniMap(), programma);
    ASSERT_NE(config::previousYearConfiguration(), nullptr);
    EXPECT_EQ(config::previousYearConfiguration()->Belastingjaar(), 2016);
    EXPECT_TRUE(config::previousYearConfiguration()->IsVorigJaar());
    EXPECT_EQ(config::previousYearConfiguration()->ApplIniMap(),
              pad("", "opt", "Qor", "IB2016", "Programma"));
    ASSERT_NE(config::nextYearConfiguration(), nullptr);
    EXPECT_EQ(config::nextYearConfiguration()->Belastingjaar(), 2018);
    // The flag is set for the following year as well, so it marks a year other than the host's
    // rather than an earlier one.
    EXPECT_TRUE(config::nextYearConfiguration()->IsVorigJaar());

    // A second call does nothing, even with other arguments.
    config::InitApplicatieConfiguratie("Qor", "QorVPB", 2020, fake.services());
    // The same address proves that the object was kept, not replaced by an equal one.
    EXPECT_EQ(&config::GeefApplicatieConfiguratie(), &jaar);
    EXPECT_EQ(jaar.ProgrammaNaam(), "QorIB");

    // The reference `jaar` must not be used after this call.
    config::VrijgevenApplicatieConfiguratie();
    EXPECT_THROW(config::GeefApplicatieConfiguratie(), core::Exception);
    EXPECT_EQ(config::previousYearConfiguration(), nullptr);
    EXPECT_EQ(config::nextYearConfiguration(), nullptr);
}

TEST_F(ModuleWide, YearZeroMakesOnlyTheYearsObject)
{
    config::InitApplicatieConfiguratie("Qor", "QorIB", 0, fake.services());
    // With year 0 the file name has no year part: QorIBConfig.ini instead of QorIB2017Config.ini.
    EXPECT_EQ(config::GeefApplicatieConfiguratie().ConfigFileName(), "QorIBConfig.ini");
    EXPECT_EQ(config::previousYearConfiguration(), nullptr);
    EXPECT_EQ(config::nextYearConfiguration(), nullptr);
}

TEST_F(ModuleWide, AFailedSearchKeepsTheObjectsStoredSoFar)
{
    fake.process.setArguments({"-configsmap=" + pad("", "nergens")});
    // The year's object is stored before its search runs, so it survives the exception; the
    // neighbouring years come later and are not made.
    EXPECT_THROW(config::InitApplicatieConfiguratie("Qor", "QorIB", 2017, fake.services()),
                 core::Exception);
    EXPECT_EQ(config::GeefApplicatieConfiguratie().ApplIniMap(), "");
    EXPECT_EQ(config::previousYearConfiguration(), nullptr);
    // Init does not run again once the year's object exists.
    fake.process.setArguments({});
    // The argument that caused the error is gone, but the existing object makes Init return at
    // once. The neighbouring years stay absent until everything is freed and Init runs again.
    config::InitApplicatieConfiguratie("Qor", "QorIB", 2017, fake.services());
    EXPECT_EQ(config::previousYearConfiguration(), nullptr);
}

TEST_F(ModuleWide, WithNothingFoundEveryYearScansTheDrivesOnce)
{
    config::InitApplicatieConfiguratie("Qor", "QorIB", 2017, fake.services());
    EXPECT_EQ(config::GeefApplicatieConfiguratie().ApplIniMapReden(), "(reden nog niet bekend)");
    // One drive (C:), one type query per scan.
    EXPECT_EQ(fake.drives.typeQueries().size(), 3u);
    // Each year scans for its own program folder, here that of 2016.
    EXPECT_EQ(config::previousYearConfiguration()->DriveLetters()->MetMap(),
              pad("Qor", "IB2016", "Programma"));
}

} // namespace

#ifndef _WIN32
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "config/ConnectionSetup.h"
#include "config/Password.h"
#include "config/RegistryRoutines.h"

#include <filesystem>

namespace {

// The search and the connection set-up on the real Linux backends: the
// registry and the drives in temporary folders named by the environment.
class SearchOnLinux : public testing::Test
{
protected:
    SearchOnLinux()
    {
        config::VrijgevenApplicatieConfiguratie();
        std::filesystem::create_directories(folder / "dosdevices");
        std::filesystem::create_directories(folder / "registry");
        // No test puts a configuration file in this folder, so step 2 finds nothing and the later
        // steps get their turn.
        process.setExecutablePath(folder / "host/bin/qorhost");
    }
    ~SearchOnLinux() override { config::VrijgevenApplicatieConfiguratie(); }

    // Only the process is a fake, because the executable's path and arguments must be chosen by
    // the test.
    platform::Services services()
    {
        return platform::Services{platform::defaultRegistry(), platform::defaultDrives(),
                                  platform::defaultFolders(), process};
    }

    // Records what the set-up passes on. `reconnect` starts as false, so a true value proves that
    // setAutoReconnect was called.
    class Connection : public config::ConnectionTarget
    {
    public:
        std::vector<std::string>& params() override { return list; }
        void setLoginPrompt(bool) override {}
        void setAutoReconnect(bool on) override { reconnect = on; }
        std::vector<std::string> list;
        bool reconnect = false;
    };

    // Must stay above the ScopedEnv members, which take their paths from it; members are
    // initialised in the order of declaration.
    testsupport::TempFolder folder;
    testsupport::ScopedEnv registry{"QOR_REGISTRY", folder / "registry"};
    testsupport::ScopedEnv dosdevices{"QOR_DOSDEVICES", folder / "dosdevices"};
    testsupport::ScopedEnv shared{"XDG_CONFIG_DIRS", folder / "xdg"};
    platform::fake::FakeProcess process;
};

TEST_F(SearchOnLinux, FindsTheFolderTheRegistryNames)
{
    const std::string cfg = folder / "net/Config";
    // A .reg file doubles the backslashes within a quoted value; this path has forward slashes and
    // can go in as it is.
    folder.write("registry/HKEY_LOCAL_MACHINE.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                                    "[HKEY_LOCAL_MACHINE\\Software\\Qor\\T2017]\r\n"
                                                    "\"ConfigIniMap\"=\"" +
                                                        cfg + "\"\r\n");
    // The password is stored in its hidden form and must arrive at the connection as plain "pw".
    folder.write("net/Config/QorIB2017Config.ini",
                 "[DBConnection]\nDriverID=MySQL\nServer=db\nUser_Name=qor\nPassword=" +
                     config::VerhulWachtwoord(std::string("pw")) + "\n");
    Connection c;
    // No Init call comes first: ConfigureerConnectie sees to the module-wide objects itself, as
    // the question after it shows.
    config::ConfigureerConnectie(c, 2017, services());
    EXPECT_EQ(config::GeefApplicatieConfiguratie().ApplIniMapReden(),
              "Gevonden in windowsregister LOCAL_MACHINE\\Software\\Qor\\T20xx");
    EXPECT_EQ(c.list, (std::vector<std::string>{"DriverID=MySQL", "Server=db", "User_Name=qor",
                                                "Password=pw"}));
    EXPECT_TRUE(c.reconnect);
}

TEST_F(SearchOnLinux, FindsTheOneDriveWithThisYearsProgramFolder)
{
    std::filesystem::create_directories(folder / "c-root");
    // A drive is a link named after its letter. C: has no program folder and D: does, so exactly
    // one drive matches.
    std::filesystem::create_symlink(folder / "c-root", folder / "dosdevices/c:");
    std::filesystem::create_directories(folder / "d-root");
    std::filesystem::create_symlink(folder / "d-root", folder / "dosdevices/d:");
    folder.write("d-root/Qor/IB2017/Programma/QorIB2017Config.ini", "[QorIB]\nNetwerk=N\n");
    config::InitApplicatieConfiguratie("Qor", "QorIB", 2017, services());
    const config::TApplicatieConfiguratie& c = config::GeefApplicatieConfiguratie();
    EXPECT_EQ(c.ApplIniMapReden(),
              "Gevonden op enige schijf met een IB-programma-map van dit jaar.");
    // The folder is reported through the drive link, not as the d-root folder it points to.
    EXPECT_EQ(c.ApplIniMap(), folder / "dosdevices/d:/Qor/IB2017/Programma");
    EXPECT_EQ(c.Netwerk(), u'N');
    // The search read the registry and left its file as it was: not there at all.
    EXPECT_FALSE(std::filesystem::exists(folder / "registry/HKEY_LOCAL_MACHINE.reg"));
}

TEST_F(SearchOnLinux, SavingRecordsTheFolderInTheRegistryFile)
{
    // The folder is handed to the constructor, so no search runs. It does not exist yet; saving
    // has to create it along with the file.
    config::TApplicatieConfiguratie c("Qor", "QorIB", 2017, false, folder / "cfg", "r", services());
    c.SetDriverID("FB");
    c.BewaarApplIniWijzigingen();
    std::string value;
    std::string error;
    // Read back through the registry routine, where 0 means success. This is the value that step 4
    // of a later search for 2017 takes.
    EXPECT_EQ(config::RegLM32_ReadString("Software\\Qor\\T2017", "ConfigIniMap", value, error), 0);
    EXPECT_EQ(value, folder / "cfg");
    EXPECT_TRUE(std::filesystem::exists(folder / "cfg/QorIB2017Config.ini"));
}

} // namespace
#endif
