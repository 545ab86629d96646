/*
 * Runs PosixDrives against a temporary folder that stands in for the drive table: an entry such as
 * "c:" is a drive, and its link or folder is that drive's root. The fixture fills the folder with
 * working links, dangling links, a plain folder and a plain file, and QOR_DOSDEVICES points the
 * code at it. The tests then ask which letters exist, where their roots lie, whether a folder is
 * on a drive, and which errors an unusable root gives. The last test runs with no such folder
 * configured.
 */
#include "platform/posix/PosixDrives.h"

#include "ScopedEnv.h"
#include "TempFolder.h"
#include "core/Errors.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using platform::DriveType;
using platform::posix::PosixDrives;
using testsupport::ScopedEnv;
using testsupport::TempFolder;
namespace fs = std::filesystem;

class PosixDrivesTest : public testing::Test
{
protected:
    // The body runs after the members are built, so drives already exists while the folder is
    // still empty. The tests pass only because the entries are looked up at the call, not when
    // PosixDrives is constructed.
    PosixDrivesTest()
    {
        fs::create_directories(folder / "dosdevices");
        fs::create_directories(folder / "c-root/Qor/IB2017/Programma");
        fs::create_directories(folder / "d-root");
        fs::create_symlink(folder / "c-root", folder / "dosdevices/c:");
        fs::create_symlink(folder / "d-root", folder / "dosdevices/d:");
        // k: and y: point to a target that is never made. They still count as drives in the mask,
        // but K: cannot be entered and has no drive type.
        fs::create_symlink(folder / "gone", folder / "dosdevices/k:");
        fs::create_symlink(folder / "gone", folder / "dosdevices/y:");
        fs::create_directories(folder / "dosdevices/z:"); // a root may be a plain folder too
        folder.write("dosdevices/e:", "not a folder");
    }

    // The order of these members matters: env takes its value from folder, so folder must be built
    // first and destroyed last.
    TempFolder folder;
    ScopedEnv env{"QOR_DOSDEVICES", folder / "dosdevices"};
    PosixDrives drives;
};

TEST_F(PosixDrivesTest, EveryEntryOfTheFolderIsADrive)
{
    // Bit 0 is A, so the bits stand for C (2), D (3), E (4), K (10), Y (24) and Z (25). E is a
    // plain file and K and Y dangle, yet their bits are set: the mask reports entries, not usable
    // roots.
    const std::uint32_t expected =
        (1u << 2) | (1u << 3) | (1u << 4) | (1u << 10) | (1u << 24) | (1u << 25);
    EXPECT_EQ(drives.logicalDrives(), expected);
    EXPECT_EQ(drives.rootPath('C'), folder / "dosdevices/c:/");
    EXPECT_EQ(drives.rootPath('c'), folder / "dosdevices/c:/");
}

TEST_F(PosixDrivesTest, TestsAFolderByItsFullPathWithoutChangingTheCurrentDirectory)
{
    const fs::path before = fs::current_path();
    EXPECT_TRUE(drives.folderExistsOnDrive('C', "Qor/IB2017/Programma"));
    EXPECT_FALSE(drives.folderExistsOnDrive('D', "Qor/IB2017/Programma"));
    // An empty path asks about the root itself, here the plain folder z:.
    EXPECT_TRUE(drives.folderExistsOnDrive('Z', ""));
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(PosixDrivesTest, AFolderLinkCountsWhetherOrNotItsTargetIsReachable)
{
    fs::create_directories(folder / "d-root/Qor/IB2017");
    // The target does not exist, yet the link is expected to count as a folder; the regular file
    // below is not.
    fs::create_symlink(folder / "unreachable", folder / "d-root/Qor/IB2017/Programma");
    EXPECT_TRUE(drives.folderExistsOnDrive('D', "Qor/IB2017/Programma"));
    folder.write("d-root/Qor/IB2016/Programma", "a file, not a folder");
    EXPECT_FALSE(drives.folderExistsOnDrive('D', "Qor/IB2016/Programma"));
}

struct EnterCase
{
    const char* name;
    friend void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }
    char letter;
    int code;
    std::string message;
};

class EnteringARoot : public PosixDrivesTest, public testing::WithParamInterface<EnterCase>
{
};

TEST_P(EnteringARoot, FailsWithAWindowsErrorCode)
{
    try {
        // A root that cannot be entered throws, while a missing folder on a good root only returns
        // false. FAIL is reached only if no exception came.
        drives.folderExistsOnDrive(GetParam().letter, "Qor");
        FAIL() << "no error";
    } catch (const core::IOError& e) {
        EXPECT_EQ(e.code(), GetParam().code);
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// A dangling link and a letter without an entry both give code 2; a root that is a file gives 267.
INSTANTIATE_TEST_SUITE_P(
    Roots, EnteringARoot,
    testing::Values(EnterCase{"danglingLink", 'K', 2, "The specified file was not found."},
                    EnterCase{"rootIsAFile", 'E', 267, "The directory name is invalid."},
                    EnterCase{"noEntry", 'Q', 2, "The specified file was not found."}),
    [](const auto& info) { return info.param.name; });

TEST_F(PosixDrivesTest, DriveTypesAreAskedOfDriveRootsOnly)
{
    // Only a letter with a colon and at most one slash or backslash is accepted. K: and E: are
    // well formed but their roots are not folders.
    for (const char* text : {"", "C", "C:\\Qor", "C:x", "1:", "Q:", "K:", "E:"})
        EXPECT_EQ(drives.driveType(text), DriveType::NoRootDir) << text;
    // The actual type depends on the file system that holds the temporary folder, so the test only
    // rules out two values and compares the spellings with each other.
    const DriveType c = drives.driveType("C:");
    EXPECT_NE(c, DriveType::NoRootDir);
    EXPECT_NE(c, DriveType::Unknown);
    EXPECT_EQ(drives.driveType("c:\\"), c);
    EXPECT_EQ(drives.driveType("C:/"), c);
}

TEST_F(PosixDrivesTest, WithoutDriveAThereIsNoMedium)
{
    EXPECT_FALSE(drives.mediumInDriveA());
    // The link is added after the first query, so the second one must look at the folder again.
    fs::create_symlink(folder / "d-root", folder / "dosdevices/a:");
    EXPECT_TRUE(drives.mediumInDriveA());
}

TEST(PosixDrivesDefault, WithoutTheFolderThereIsOneFixedDriveCAtTheRoot)
{
    ScopedEnv env("QOR_DOSDEVICES", std::nullopt);
    PosixDrives drives;
    EXPECT_EQ(drives.logicalDrives(), 1u << 2);
    EXPECT_EQ(drives.rootPath('C'), "/");
    // For a letter that has no drive, rootPath gives an empty string, whereas folderExistsOnDrive
    // throws.
    EXPECT_EQ(drives.rootPath('D'), "");
    EXPECT_TRUE(drives.folderExistsOnDrive('C', "etc"));
    EXPECT_THROW(drives.folderExistsOnDrive('D', "etc"), core::IOError);
}

} // namespace
