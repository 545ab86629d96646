// Drives as Wine presents them: C:, Z: and the scratch drives of the test command.
#include "WinTestSupport.h"

#include "core/Errors.h"
#include "platform/Drives.h"
#include "platform/win32/WinText.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

using platform::DriveType;
using platform::win32::narrow;

class WinDrives : public testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch = wintest::scratchDrives();
        ASSERT_FALSE(m_scratch.empty())
            << "GR_TEST_SCRATCH_DRIVES names no drives: run the tests with scripts/test-windows";
    }
    // Runs after a failed SetUp too, hence the check before the first letter is used. Tests here
    // write to the first scratch drive only, so the others need no cleaning.
    void TearDown() override
    {
        if (!m_scratch.empty())
            wintest::removeTree(std::string(1, m_scratch[0]) + ":\\Qor");
    }

    platform::Drives& drives = platform::defaultDrives();
    std::string m_scratch;
};

TEST_F(WinDrives, MaskHoldsSystemAndScratchDrives)
{
    const std::uint32_t mask = drives.logicalDrives();
    // Bit 0 stands for A:, so C: is bit 2 with value 4. The 26 letters fill bits 0 to 25, which is
    // why nothing may be left after shifting by 26.
    EXPECT_TRUE(mask & (1u << ('C' - 'A')));
    for (const char letter : m_scratch)
        EXPECT_TRUE(mask & (1u << (letter - 'A'))) << letter;
    // No letter beyond Z:.
    EXPECT_EQ(mask >> 26, 0u);
}

TEST_F(WinDrives, TypeOfTheTextAsGiven)
{
    // The text is passed with and without the final backslash, and both forms must give the same
    // type.
    EXPECT_EQ(drives.driveType("C:"), DriveType::Fixed);
    EXPECT_EQ(drives.driveType("C:\\"), DriveType::Fixed);
    EXPECT_EQ(drives.driveType(std::string(1, m_scratch[0]) + ":"), DriveType::Fixed);
    ASSERT_NE(wintest::removableDrive(), '\0') << "run the tests with scripts/test-windows";
    ASSERT_NE(wintest::cdromDrive(), '\0') << "run the tests with scripts/test-windows";
    EXPECT_EQ(drives.driveType(std::string(1, wintest::removableDrive()) + ":\\"),
              DriveType::Removable);
    EXPECT_EQ(drives.driveType(std::string(1, wintest::cdromDrive()) + ":"), DriveType::CdRom);
    // Q: is not given to the prefix.
    EXPECT_EQ(drives.driveType("Q:"), DriveType::NoRootDir);
}

TEST_F(WinDrives, RootPathEndsInBackslash)
{
    // A small letter is turned into a capital one.
    EXPECT_EQ(drives.rootPath('c'), "C:\\");
    EXPECT_EQ(drives.rootPath('D'), "D:\\");
}

TEST_F(WinDrives, FolderOnDriveByFullPathLeavingCurrentDirectory)
{
    // Three states follow each other on the same path: nothing there, a file with the folder's
    // name, and the folder itself. The order matters, since each step builds on what the one
    // before left on the drive.
    const char letter = m_scratch[0];
    const std::string folder = "Qor\\IB2017\\Programma";
    const std::string other = wintest::newTemporaryFolder();
    // Makes another folder current, so that the check at the end can show that the lookups did not
    // move the process to the drive they examined.
    ASSERT_TRUE(SetCurrentDirectoryW(platform::win32::widen(other).c_str()));

    EXPECT_FALSE(drives.folderExistsOnDrive(letter, folder));
    ASSERT_TRUE(CreateDirectoryW(platform::win32::widen(std::string(1, letter) + ":\\Qor").c_str(),
                                 nullptr));
    // A file where the last folder should be is not the folder.
    wintest::makeFile(std::string(1, letter) + ":\\Qor\\IB2017\\Programma", "x");
    EXPECT_FALSE(drives.folderExistsOnDrive(letter, folder));
    wintest::removeTree(std::string(1, letter) + ":\\Qor\\IB2017\\Programma");
    // CreateDirectoryW makes one level only, so this relies on Qor\IB2017 still being there after
    // the file has been removed.
    ASSERT_TRUE(CreateDirectoryW(
        platform::win32::widen(std::string(1, letter) + ":\\Qor\\IB2017\\Programma").c_str(),
        nullptr));
    EXPECT_TRUE(drives.folderExistsOnDrive(letter, folder));

    wchar_t current[MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_EQ(narrow(std::wstring(current, length)), other);
    // The current directory has to move away first, as Windows refuses to remove a folder in use
    // as one.
    SetCurrentDirectoryW(L"C:\\");
    wintest::removeTree(other);
}

TEST_F(WinDrives, UnusableRootThrowsWithWindowsCode)
{
    try {
        // A missing folder on a working drive is an ordinary false, as the test above shows; a
        // drive that cannot be reached is an IOError carrying Windows' code, so callers can tell
        // the two apart.
        drives.folderExistsOnDrive('Q', "Qor");
        FAIL() << "no failure";
    } catch (const core::IOError& e) {
        EXPECT_EQ(e.code(), ERROR_PATH_NOT_FOUND) << e.what();
        EXPECT_FALSE(std::string(e.what()).empty());
    }
}

TEST_F(WinDrives, NoMediumWithoutDriveA)
{
    // Bit 0 of the mask is drive A:. The result below only has a meaning when that drive is
    // absent, so its absence is checked first.
    ASSERT_FALSE(drives.logicalDrives() & 1u) << "the prefix has a drive A:";
    EXPECT_FALSE(drives.mediumInDriveA());
}

} // namespace
