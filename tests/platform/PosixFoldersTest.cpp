/*
 * Checks the folder and file helpers of PosixFolders against real temporary folders, and the
 * choice of the common configuration folder against values of XDG_CONFIG_DIRS. Queries and folder
 * creation report failure by returning false, while writing a file throws. The write test reads
 * its result back through the same object.
 */
#include "platform/posix/PosixFolders.h"

#include "ScopedEnv.h"
#include "TempFolder.h"
#include "core/Errors.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using platform::posix::PosixFolders;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

struct AppDataCase
{
    const char* name;
    friend void PrintTo(const AppDataCase& c, std::ostream* os) { *os << c.name; }
    // nullopt is the case without the variable and "" the case where it is set but empty; both
    // must lead to the default.
    std::optional<std::string> xdgConfigDirs;
    std::string expected;
};

class CommonAppData : public testing::TestWithParam<AppDataCase>
{
};

TEST_P(CommonAppData, IsTheFirstConfigurationFolder)
{
    ScopedEnv env("XDG_CONFIG_DIRS", GetParam().xdgConfigDirs);
    EXPECT_EQ(PosixFolders().commonAppData(), GetParam().expected);
}

// Only the first entry of the list counts. "/a/b:/c" gives /a/b, but "rel:/c" gives the default
// /etc/xdg and not /c: a relative first entry is not skipped in favour of the next.
INSTANTIATE_TEST_SUITE_P(Environment, CommonAppData,
                         testing::Values(AppDataCase{"unset", std::nullopt, "/etc/xdg"},
                                         AppDataCase{"empty", "", "/etc/xdg"},
                                         AppDataCase{"one", "/opt/xdg", "/opt/xdg"},
                                         AppDataCase{"several", "/a/b:/c", "/a/b"},
                                         AppDataCase{"relativeIgnored", "rel:/c", "/etc/xdg"}),
                         [](const auto& info) { return info.param.name; });

TEST(PosixFolders, CreatesFoldersWithTheirParents)
{
    TempFolder t;
    PosixFolders folders;
    EXPECT_TRUE(folders.createFolders(t / "a/b/c"));
    EXPECT_TRUE(folders.folderExists(t / "a/b/c"));
    // The result tells whether the folder is there afterwards, not whether this call made it.
    EXPECT_TRUE(folders.createFolders(t / "a/b/c")); // already there
    const std::string file = t.write("f", "x");
    // A regular file stands in the middle of the path, so no folder can be made below it.
    EXPECT_FALSE(folders.createFolders(file + "/sub"));
    EXPECT_FALSE(folders.createFolders(""));
}

TEST(PosixFolders, TellsFilesFromFolders)
{
    TempFolder t;
    PosixFolders folders;
    const std::string file = t.write("sub/f.ini", "x");
    EXPECT_TRUE(folders.fileExists(file));
    EXPECT_FALSE(folders.folderExists(file));
    EXPECT_TRUE(folders.folderExists(t / "sub"));
    EXPECT_FALSE(folders.fileExists(t / "sub"));
    EXPECT_FALSE(folders.fileExists(t / "missing"));
    EXPECT_FALSE(folders.fileExists(""));
}

TEST(PosixFolders, WritesAWholeFileByReplacingIt)
{
    TempFolder t;
    PosixFolders folders;
    // The old text is longer than the new, so a write over it without truncation would leave a
    // tail behind "new".
    const std::string file = t.write("f.ini", "old content that is longer");
    folders.writeFile(file, "new");
    std::string content;
    ASSERT_TRUE(folders.readFile(file, content));
    EXPECT_EQ(content, "new");
    // A single entry shows that no temporary file stayed beside f.ini.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(t.path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
    EXPECT_FALSE(folders.readFile(t / "missing", content));
    EXPECT_THROW(folders.writeFile(t / "missing/f.ini", "x"), core::IOError);
}

} // namespace
