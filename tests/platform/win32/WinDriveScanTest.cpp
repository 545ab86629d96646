// The drive scan on Wine's drives: C:, Z: (the host's "/") and the scratch
// drives D: and E: of the test command, which the tests fill with the folder.
#include "WinTestSupport.h"

#include "config/DriveLetters.h"
#include "core/Errors.h"
#include "platform/Folders.h"
#include "platform/win32/WinText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

namespace {

// Has no drive letter or leading backslash: the tests put the letter, a colon and a backslash in
// front, and TDriveLetters receives it as it stands.
const std::string programma = "Qor\\IB2017\\Programma";

// Deliberately not a testing::Test, so that it can be joined both to a fixture with parameters and
// to a plain one without a second Test base.
class WinDriveScanBase
{
protected:
    // Kept out of a constructor because the ASSERT macros need a function that returns void. A
    // failure here makes GoogleTest skip the test body, but TearDown still runs. The cleaning at
    // the end removes folders left by an earlier run, which the scan would otherwise find.
    void prepare()
    {
        m_scratch = wintest::scratchDrives();
        ASSERT_GE(m_scratch.size(), 2u)
            << "GR_TEST_SCRATCH_DRIVES names fewer than two drives: run scripts/test-windows";
        m_removable = wintest::removableDrive();
        m_cdrom = wintest::cdromDrive();
        ASSERT_NE(m_removable, '\0') << "no GR_TEST_REMOVABLE_DRIVE: run scripts/test-windows";
        ASSERT_NE(m_cdrom, '\0') << "no GR_TEST_CDROM_DRIVE: run scripts/test-windows";
        clean();
    }
    void clean()
    {
        // After a prepare that stopped early, letters can still be '\0'; those name no drive and
        // are skipped. The whole Qor tree goes, not just its last folder.
        for (const char letter : m_scratch + m_removable + m_cdrom)
            if (letter != '\0')
                wintest::removeTree(std::string(1, letter) + ":\\Qor");
    }
    void give(char letter) const
    {
        ASSERT_TRUE(
            platform::defaultFolders().createFolders(std::string(1, letter) + ":\\" + programma));
    }

    // The letters of the drives holding the folder after a scan.
    static std::string scan()
    {
        config::TDriveLetters scan(programma);
        std::string resultaat;
        std::string waarschuwing;
        // EXPECT and not ASSERT, as an ASSERT cannot be used in a function that returns a string.
        EXPECT_TRUE(scan.DriveLettersOphalen(resultaat, waarschuwing)) << resultaat;
        EXPECT_EQ(waarschuwing, "");
        std::string found;
        for (std::uint16_t i = 0; i < scan.AantalQorSchijven(); ++i)
            found += scan.GetQorSchijf(i);
        return found;
    }

    // One drive letter per character, without colons; '\0' in the two fields below means that no
    // drive was given.
    std::string m_scratch;
    char m_removable = '\0';
    char m_cdrom = '\0';
};

struct ScanCase
{
    const char* name;
    // Positions and not letters, because the letters are known only when the test runs.
    std::vector<int> holders; // indexes into the scratch drives
    friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

class WinDriveScan : public testing::TestWithParam<ScanCase>, protected WinDriveScanBase
{
protected:
    void SetUp() override { prepare(); }
    void TearDown() override { clean(); }
};

TEST_P(WinDriveScan, FindsTheDrivesHoldingTheFolderInLetterOrder)
{
    std::string expected;
    for (const int i : GetParam().holders) {
        give(m_scratch[static_cast<std::size_t>(i)]);
        expected += m_scratch[static_cast<std::size_t>(i)];
    }
    // The folders are made in the order of the case, but the scan must report by letter. With
    // scratch drives D and E, the case {1, 0} builds "ED", which is sorted to "DE".
    std::sort(expected.begin(), expected.end());
    config::TDriveLetters scan(programma);
    // Filled beforehand to show that the scan replaces both texts instead of adding to them or
    // leaving them alone.
    std::string resultaat = "oud";
    std::string waarschuwing = "oud";
    ASSERT_TRUE(scan.DriveLettersOphalen(resultaat, waarschuwing)) << resultaat;
    EXPECT_EQ(resultaat, "OK");
    EXPECT_EQ(waarschuwing, "");
    std::string found;
    for (std::uint16_t i = 0; i < scan.AantalQorSchijven(); ++i)
        found += scan.GetQorSchijf(i);
    EXPECT_EQ(found, expected);
    // Valid indexes run from 0 to the count minus one, so the count itself is the first one
    // refused; with no drives found that is index 0.
    EXPECT_THROW(scan.GetQorSchijf(scan.AantalQorSchijven()), core::RangeError);

    // A second scan gives the same list, not a doubled one.
    ASSERT_TRUE(scan.DriveLettersOphalen(resultaat, waarschuwing));
    EXPECT_EQ(scan.AantalQorSchijven(), expected.size());
}

// NoDrive has no holders: finding nothing is still a success with "OK" and a count of 0.
INSTANTIATE_TEST_SUITE_P(Cases, WinDriveScan,
                         testing::Values(ScanCase{"NoDrive", {}}, ScanCase{"FirstDrive", {0}},
                                         ScanCase{"SecondDrive", {1}},
                                         ScanCase{"TwoDrives", {1, 0}}),
                         [](const testing::TestParamInfo<ScanCase>& info) {
                             return info.param.name;
                         });

class WinDriveScanPlace : public testing::Test, protected WinDriveScanBase
{
protected:
    void SetUp() override { prepare(); }
    void TearDown() override { clean(); }
};

TEST_F(WinDriveScanPlace, LeavesTheCurrentDirectoryAsItWas)
{
    give(m_scratch[1]);
    const std::string before = wintest::newTemporaryFolder();
    // A folder away from the scanned drives becomes the current directory, so a scan that changed
    // directory and did not return would show.
    ASSERT_TRUE(SetCurrentDirectoryW(platform::win32::widen(before).c_str()));
    config::TDriveLetters scan(programma);
    std::string resultaat;
    std::string waarschuwing;
    ASSERT_TRUE(scan.DriveLettersOphalen(resultaat, waarschuwing));
    wchar_t current[MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_EQ(platform::win32::narrow(std::wstring(current, length)), before);
    // Windows does not remove a folder that is the current directory of a process, so the test
    // steps out of it first.
    SetCurrentDirectoryW(L"C:\\");
    wintest::removeTree(before);
}

TEST_F(WinDriveScanPlace, RemovableDriveIsSkippedWithoutDriveA)
{
    // The medium test is made on drive A:, which the prefix does not have.
    give(m_removable);
    // The second drive shows that the scan really ran: an empty result alone could also come from
    // a scan that found nothing at all.
    give(m_scratch[0]);
    EXPECT_EQ(scan(), std::string(1, m_scratch[0]));
}

TEST_F(WinDriveScanPlace, OpticalDriveIsNotARemovableOne)
{
    give(m_cdrom);
    EXPECT_EQ(scan(), std::string(1, m_cdrom));
}

// A drive whose root has gone (as a network drive's share can) is reported
// in a warning line with Windows' own code and message, and the scan goes on.
class WinDriveScanVanished : public WinDriveScanPlace
{
protected:
    void SetUp() override
    {
        WinDriveScanPlace::SetUp();
        m_letter = wintest::vanishingDrive();
        m_root = wintest::vanishingRoot();
        ASSERT_NE(m_letter, '\0') << "no GR_TEST_VANISHING_DRIVE: run scripts/test-windows";
        ASSERT_FALSE(m_root.empty());
        // Renaming the folder behind the drive takes its root away while the letter itself
        // remains. This comes last in the set-up, after the checks that there is a letter and a
        // folder to rename.
        ASSERT_TRUE(MoveFileW(platform::win32::widen(m_root).c_str(),
                              platform::win32::widen(m_root + ".weg").c_str()));
    }
    void TearDown() override
    {
        // The name is put back before the base cleans up, so that later tests find the drive
        // whole. With an empty m_root nothing was renamed.
        if (!m_root.empty())
            MoveFileW(platform::win32::widen(m_root + ".weg").c_str(),
                      platform::win32::widen(m_root).c_str());
        WinDriveScanPlace::TearDown();
    }

    char m_letter = '\0';
    std::string m_root;
};

TEST_F(WinDriveScanVanished, GivesAWarningLineAndScansTheOtherDrives)
{
    give(m_scratch[1]);
    config::TDriveLetters scan(programma);
    std::string resultaat;
    std::string waarschuwing;
    ASSERT_TRUE(scan.DriveLettersOphalen(resultaat, waarschuwing)) << resultaat;
    EXPECT_EQ(resultaat, "OK");
    // The whole line is compared, including the line end. For a drive V it reads "Kon drive V:
    // niet controleren: I/O-error 3 ", followed by the system's message for code 3.
    EXPECT_EQ(waarschuwing, std::string("Kon drive ") + m_letter +
                                ": niet controleren: I/O-error " +
                                std::to_string(ERROR_PATH_NOT_FOUND) + " " +
                                platform::win32::systemMessage(ERROR_PATH_NOT_FOUND) + "\r\n");
    // The lost drive does not count as a holder, and the folder on the second scratch drive is
    // still found.
    ASSERT_EQ(scan.AantalQorSchijven(), 1);
    EXPECT_EQ(scan.GetQorSchijf(0), m_scratch[1]);
}

TEST_F(WinDriveScanPlace, SystemDriveIsBuiltIn)
{
    // The drive may be written with or without the final backslash. A letter without a drive, a
    // removable drive and an optical one all count as not built in.
    EXPECT_TRUE(config::TDriveLetters::StaatOpIngebouwdeSchijf("C:\\"));
    EXPECT_TRUE(config::TDriveLetters::StaatOpIngebouwdeSchijf(std::string(1, m_scratch[0]) + ":"));
    EXPECT_FALSE(config::TDriveLetters::StaatOpIngebouwdeSchijf("Q:\\"));
    EXPECT_FALSE(config::TDriveLetters::StaatOpIngebouwdeSchijf(std::string(1, m_removable) + ":"));
    EXPECT_FALSE(config::TDriveLetters::StaatOpIngebouwdeSchijf(std::string(1, m_cdrom) + ":\\"));
}

} // namespace
