// The configuration search on Windows: the shared folder, the registry and the
// drive-scan steps against Wine's registry and drives, and the startup
// parameters from a real Windows command line.
#include "WinTestSupport.h"

#include "config/ApplicatieConfiguratie.h"
#include "config/RegistryRoutines.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

namespace {

using config::TApplicatieConfiguratie;

// The key the search consults for the year 2017; registreer fills it and clean removes it.
const std::string registerSleutel = "Software\\Qor\\T2017";
// The reason text an object keeps when none of the steps has found a folder.
const std::string onbekend = "(reden nog niet bekend)";
const std::string bestandsnaam = "QorIB2017Config.ini";
// Just enough content to show that the file was really read: tests look for DriverID "FB" and for
// the user name afterwards.
const std::string inhoud = "[QorIB]\r\nNetwerk=N\r\n[DBConnection]\r\nDriverID=FB\r\n"
                           "Database=C:\\Qor\\ib2017.fdb\r\nUser_Name=SYSDBA\r\n";

// Fixture for the search order: command line, shared folder, registry, drives. A test puts a file
// at one or more of these places and checks the reason and the folder reported. The places are the
// real ones, so a run deletes \Qor on the scratch drives and on C:, the shared Qor folder and the
// registry key, whatever they held.
class WinSearch : public testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch = wintest::scratchDrives();
        // Two drives are needed for the cases where the drives disagree. When this fails the test
        // body is skipped.
        ASSERT_GE(m_scratch.size(), 2u)
            << "GR_TEST_SCRATCH_DRIVES names fewer than two drives: run scripts/test-windows";
        m_shared = platform::defaultFolders().commonAppData() + "\\Qor";
        // Before the test too: a file left at an earlier step would be found first and change the
        // outcome.
        clean();
        m_folder = wintest::newTemporaryFolder();
    }
    void TearDown() override
    {
        clean();
        wintest::removeTree(m_folder);
    }
    void clean()
    {
        wintest::deleteLocalMachine32Tree(registerSleutel);
        // The string holds one drive letter per character, so "EF" stands for E:\Qor and F:\Qor.
        for (const char letter : m_scratch)
            wintest::removeTree(std::string(1, letter) + ":\\Qor");
        wintest::removeTree(m_shared);
        wintest::removeTree("C:\\Qor");
    }
    static std::string programmaMap(char letter)
    {
        // For 'E' this gives E:\Qor\IB2017\Programma, the folder by which the scan recognises a
        // drive.
        return std::string(1, letter) + ":\\Qor\\IB2017\\Programma";
    }
    static void registreer(const std::string& map)
    {
        std::string fout;
        // Goes through the routine, which writes in the 32-bit view, the same view in which clean
        // deletes.
        ASSERT_EQ(config::RegLM32_WriteString(registerSleutel, "ConfigIniMap", map, fout),
                  config::RegOk)
            << fout;
    }

    std::string m_scratch;
    std::string m_shared;
    std::string m_folder;
};

TEST_F(WinSearch, NothingFound)
{
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false);
    c.ZoekApplIniMap();
    EXPECT_EQ(c.ApplIniMapReden(), onbekend);
    EXPECT_EQ(c.ApplIniMap(), "");
    EXPECT_EQ(c.ApplIni(), "");
    // The list of drives exists, so the search did get as far as the last step and counted no
    // drive.
    ASSERT_NE(c.DriveLetters(), nullptr);
    EXPECT_EQ(c.DriveLetters()->AantalQorSchijven(), 0);
}

TEST_F(WinSearch, SharedApplicationDataFolder)
{
    wintest::makeFile(m_shared + "\\" + bestandsnaam, inhoud);
    // The registered folder does exist, so the result would differ if the registry were asked
    // before the shared folder.
    registreer(m_folder); // a later step: not reached
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false);
    c.ZoekApplIniMap();
    EXPECT_EQ(c.ApplIniMapReden(), "Gevonden in de alles-staat-op-1-computer-defaultmap");
    EXPECT_EQ(c.ApplIniMap(), m_shared);
    EXPECT_TRUE(c.ApplIniIngelezen());
    EXPECT_EQ(c.DriverID(), "FB");
}

TEST_F(WinSearch, RegistryFolderWithTheFile)
{
    wintest::makeFile(m_folder + "\\" + bestandsnaam, inhoud);
    // The drive step would find one too, but the registry comes first.
    wintest::makeFile(programmaMap(m_scratch[0]) + "\\" + bestandsnaam, inhoud);
    // Registered with a backslash at the end and expected without one: the search trims it before
    // it joins folder and file name.
    registreer(m_folder + "\\");
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false);
    c.ZoekApplIniMap();
    EXPECT_EQ(c.ApplIniMapReden(),
              "Gevonden in windowsregister LOCAL_MACHINE\\Software\\Qor\\T20xx");
    EXPECT_EQ(c.ApplIniMap(), m_folder);
    EXPECT_EQ(c.ApplIni(), m_folder + "\\" + bestandsnaam);
    EXPECT_TRUE(c.ApplIniIngelezen());
    EXPECT_EQ(c.UserName(), "SYSDBA");
    // No drive list was made, which shows that the scan did not run at all, although a file was
    // waiting there.
    EXPECT_EQ(c.DriveLetters(), nullptr);
}

TEST_F(WinSearch, RegistryFolderThatDoesNotExistIsCreated)
{
    // Neither "nieuw" nor "Cfg" exists. The registry's folder counts as found even so: it is
    // created with its parent, while the flag for a file that was read stays false.
    const std::string map = m_folder + "\\nieuw\\Cfg";
    registreer(map);
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false);
    c.ZoekApplIniMap();
    EXPECT_EQ(c.ApplIniMapReden(),
              "Gevonden in windowsregister LOCAL_MACHINE\\Software\\Qor\\T20xx");
    EXPECT_EQ(c.ApplIniMap(), map);
    EXPECT_FALSE(c.ApplIniIngelezen());
    EXPECT_TRUE(platform::defaultFolders().folderExists(map));
}

TEST_F(WinSearch, OtherProgramNameNeverReadsTheRegistry)
{
    registreer(m_folder);
    // The file name follows the program name, so this one would fit if the registry were
    // consulted. That makes the program name the one thing that stops the search here.
    wintest::makeFile(m_folder + "\\QorXY2017Config.ini", inhoud);
    TApplicatieConfiguratie c("Qor", "QorXY", 2017, false);
    c.ZoekApplIniMap();
    EXPECT_EQ(c.ApplIniMapReden(), onbekend);
    EXPECT_EQ(c.ApplIniMap(), "");
}

TEST_F(WinSearch, RegistryValueOfAnotherTypeGoesOnToTheDrives)
{
    HKEY key = nullptr;
    // Written with the API because registreer can store nothing but a text. The view must be the
    // 32-bit one, or the search would see a missing key and not a wrong type.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Qor\\T2017", 0, nullptr, 0,
                              KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD number = 1;
    RegSetValueExW(key, L"ConfigIniMap", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                   sizeof number);
    RegCloseKey(key);
    // On the second scratch drive, so the scan has to look beyond the first one. A failed registry
    // step does not end the search.
    wintest::makeFile(programmaMap(m_scratch[1]) + "\\" + bestandsnaam, inhoud);
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false);
    c.ZoekApplIniMap();
    EXPECT_EQ(c.ApplIniMapReden(),
              "Gevonden op enige schijf met een IB-programma-map van dit jaar.");
    EXPECT_EQ(c.ApplIniMap(), programmaMap(m_scratch[1]));
}

TEST_F(WinSearch, OneDriveWithTheProgramFolderAndTheFile)
{
    wintest::makeFile(programmaMap(m_scratch[0]) + "\\" + bestandsnaam, inhoud);
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false);
    c.ZoekApplIniMap();
    EXPECT_EQ(c.ApplIniMapReden(),
              "Gevonden op enige schijf met een IB-programma-map van dit jaar.");
    EXPECT_EQ(c.ApplIniMap(), programmaMap(m_scratch[0]));
    EXPECT_EQ(c.ApplIni(), programmaMap(m_scratch[0]) + "\\" + bestandsnaam);
    EXPECT_TRUE(c.ApplIniIngelezen());
}

TEST_F(WinSearch, OneDriveWithTheProgramFolderButNoFile)
{
    // The folder alone makes the drive count as one with the program, as the count of 1 below
    // shows, but without the file it is not taken as the configuration folder.
    ASSERT_TRUE(platform::defaultFolders().createFolders(programmaMap(m_scratch[0])));
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false);
    c.ZoekApplIniMap();
    EXPECT_EQ(c.ApplIniMapReden(), onbekend);
    EXPECT_EQ(c.ApplIniMap(), "");
    ASSERT_NE(c.DriveLetters(), nullptr);
    EXPECT_EQ(c.DriveLetters()->AantalQorSchijven(), 1);
}

TEST_F(WinSearch, TwoDrivesWithTheProgramFolderFindNothing)
{
    // Exactly two drives, even when more scratch drives are named, to match the count below. Both
    // hold a usable file, yet the search chooses neither of them.
    for (const char letter : m_scratch.substr(0, 2))
        wintest::makeFile(programmaMap(letter) + "\\" + bestandsnaam, inhoud);
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false);
    c.ZoekApplIniMap();
    EXPECT_EQ(c.ApplIniMapReden(), onbekend);
    EXPECT_EQ(c.ApplIniMap(), "");
    ASSERT_NE(c.DriveLetters(), nullptr);
    EXPECT_EQ(c.DriveLetters()->AantalQorSchijven(), 2);
}

TEST_F(WinSearch, YearBeforeLooksForItsOwnProgramFolder)
{
    wintest::makeFile(
        std::string(1, m_scratch[0]) + ":\\Qor\\IB2016\\Programma\\QorIB2016Config.ini", inhoud);
    // The 2017 folder on the other drive is a decoy: a scan that ignored the year passed in would
    // see that one, or would find two candidates and give up.
    wintest::makeFile(programmaMap(m_scratch[1]) + "\\" + bestandsnaam, inhoud);
    TApplicatieConfiguratie c("Qor", "QorIB", 2016, true);
    c.ZoekApplIniMap();
    EXPECT_EQ(c.ApplIniMap(), std::string(1, m_scratch[0]) + ":\\Qor\\IB2016\\Programma");
}

// The first two steps in a process started with a real Windows command line.
class WinSearchFromCommandLine : public WinSearch
{
protected:
    // Runs the probe program with the given tail and returns what it printed, a reason line and a
    // folder line, or an error line.
    std::string search(const std::string& tail)
    {
        // The child inherits this variable, which makes it run the search. It is cleared right
        // after, because the parameter tests start the same program in another mode.
        SetEnvironmentVariableW(L"GR_PROBE_SEARCH", L"1");
        const wintest::ChildResult result = wintest::runChild(GR_PARAMETER_PROBE, tail);
        SetEnvironmentVariableW(L"GR_PROBE_SEARCH", nullptr);
        // EXPECT and not ASSERT: an ASSERT returns without a value, which a function with a result
        // does not allow.
        EXPECT_EQ(result.exitCode, 0u) << result.output;
        return result.output;
    }
};

TEST_F(WinSearchFromCommandLine, ConfigsmapWithBlanksInQuotes)
{
    // The blank in the folder name would split the argument; the quotes around the whole of it
    // keep it together.
    const std::string map = m_folder + "\\Mijn configuratie";
    wintest::makeFile(map + "\\" + bestandsnaam, inhoud);
    EXPECT_EQ(search("\"-configsmap=" + map + "\""),
              "reden:QorConfig gestart met opstartparameter \"-Configsmap\"\nmap:" + map + "\n");
}

TEST_F(WinSearchFromCommandLine, ConfigsmapWithoutTheFileIsAnError)
{
    // Even with the file found by a later step.
    wintest::makeFile(m_shared + "\\" + bestandsnaam, inhoud);
    // The folder is never created. A folder given on the command line is binding: the search
    // reports the error and does not go on to the shared folder, where a file is ready.
    const std::string map = m_folder + "\\Leeg";
    EXPECT_EQ(search("/CONFIGSMAP=\"" + map + "\""),
              "fout:Configuratiebestand bestaat niet in de map die als opstartparameter is "
              "opgegeven: \r\n" +
                  map + "\\" + bestandsnaam + "\n");
}

TEST_F(WinSearchFromCommandLine, GestartDoorNamesTheHostsProgram)
{
    const std::string programma = m_folder + "\\Qor 2017\\IB2017\\Programma";
    // Just the configuration file is made, not QorIB2017.exe, so the folder comes from the text of
    // the parameter and not from a program found on disk.
    wintest::makeFile(programma + "\\" + bestandsnaam, inhoud);
    EXPECT_EQ(search("-gestartdoor=\"" + programma + "\\QorIB2017.exe\""),
              "reden:Gevonden naast exe\nmap:" + programma + "\n");
}

TEST_F(WinSearch, NetworkDefaultFolderNeedsTheProgramOnDriveC)
{
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false);
    // The same object is asked before and after the program file appears, so the answer must be
    // worked out anew and not kept from the first call.
    EXPECT_EQ(c.ApplIniNetwerkDefaultMap(), "");
    // Two bytes will do, as the file is not started here; its presence alone changes the answer.
    wintest::makeFile("C:\\Qor\\IB2017\\Programma\\QorIB2017.exe", "MZ");
    EXPECT_EQ(c.ApplIniNetwerkDefaultMap(), "C:\\Qor\\IB2017\\Programma");
    wintest::removeTree("C:\\Qor");
}

// Startup parameters: a child program started with a real Windows command line.
struct ParameterCase
{
    // Also becomes the last part of the test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    // Placed behind the program's name as it stands, so quotes and backslashes reach Windows
    // exactly as written here.
    const char* tail;
    const char* configsmap;  // nullptr: not given
    const char* gestartDoor; // nullptr: not given
    // googletest finds this function by the argument's type and prints the case name in its
    // messages, not the raw bytes of the struct.
    friend void PrintTo(const ParameterCase& c, std::ostream* os) { *os << c.name; }
};

class WinStartupParameters : public testing::TestWithParam<ParameterCase>
{
};

TEST_P(WinStartupParameters, FromTheWindowsCommandLine)
{
    const ParameterCase& c = GetParam();
    // The names for the probe to look up, separated by semicolons. Their order is also the order
    // of the output lines compared below.
    ASSERT_TRUE(SetEnvironmentVariableW(L"GR_PROBE_NAMES", L"configsmap;GestartDoor"));
    const wintest::ChildResult result = wintest::runChild(GR_PARAMETER_PROBE, c.tail);
    // Cleared before the ASSERT, which could leave the test and pass the variable on to a later
    // child.
    SetEnvironmentVariableW(L"GR_PROBE_NAMES", nullptr);
    ASSERT_EQ(result.exitCode, 0u) << result.output;
    // Builds the line expected for one parameter: "configsmap:1:D:\Twee" when it was given,
    // "configsmap:0:" when it was not. The 1 or 0 keeps an empty value apart from an absent one.
    const auto expect = [](const char* name, const char* value) {
        return std::string(name) + ":" + (value ? std::string("1:") + value : std::string("0:"));
    };
    EXPECT_EQ(wintest::lines(result.output),
              (std::vector<std::string>{expect("configsmap", c.configsmap),
                                        expect("GestartDoor", c.gestartDoor)}));
}

// Windows' own splitting decides some cases. In /CONFIGSMAP="D:\Mijn Cfg\\" the two backslashes
// before the closing quote become one, so the value ends in a single backslash. In
// NoLeadingDashOrSlash the second argument starts with a blank inside its quotes, so the dash is
// not its first character and the parameter is ignored. WithoutEqualsSignIgnored shows that a
// following argument is not taken as the value.
INSTANTIATE_TEST_SUITE_P(
    Cases, WinStartupParameters,
    testing::Values(ParameterCase{"None", "", nullptr, nullptr},
                    ParameterCase{"QuotedFolderWithBlank",
                                  "\"-configsmap=C:\\Program Files\\Qor\\Cfg\"",
                                  "C:\\Program Files\\Qor\\Cfg", nullptr},
                    ParameterCase{"QuotesAroundTheValueOnly", "/CONFIGSMAP=\"D:\\Mijn Cfg\\\\\"",
                                  "D:\\Mijn Cfg\\", nullptr},
                    ParameterCase{"LastOneWins", "-configsmap=D:\\Een \"\" /ConfigsMap=D:\\Twee",
                                  "D:\\Twee", nullptr},
                    ParameterCase{"WithoutEqualsSignIgnored",
                                  "-configsmap \"-gestartdoor=C:\\Qor\\IB2017\\"
                                  "Programma\\QorIB2017.exe\"",
                                  nullptr, "C:\\Qor\\IB2017\\Programma\\QorIB2017.exe"},
                    ParameterCase{"NoLeadingDashOrSlash",
                                  "configsmap=D:\\Cfg \" -configsmap=D:\\Cfg\"", nullptr, nullptr},
                    ParameterCase{"ValueKeepsItsCase", "/gestartDOOR=C:\\QoR\\x.EXE", nullptr,
                                  "C:\\QoR\\x.EXE"}),
    [](const testing::TestParamInfo<ParameterCase>& info) { return info.param.name; });

} // namespace
