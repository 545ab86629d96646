// Files and folders through the wide-character API, with names beyond ASCII.
#include "WinTestSupport.h"

#include "core/Errors.h"
#include "platform/Folders.h"
#include "platform/win32/WinText.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

using platform::win32::widen;

// Each test gets a new folder of its own and works inside it, so tests cannot see each other's
// files.
class WinFolders : public testing::Test
{
protected:
    void SetUp() override { m_root = wintest::newTemporaryFolder(); }
    void TearDown() override { wintest::removeTree(m_root); }

    platform::Folders& folders = platform::defaultFolders();
    std::string m_root;
};

// "Aangifte É€" in UTF-8: the name must reach Windows as UTF-16.
const std::string nonAscii = "Aangifte \xC3\x89\xE2\x82\xAC";

TEST_F(WinFolders, CreatesFolderWithItsParents)
{
    // Three levels are missing below the root folder, and a single createFolders call has to make
    // all of them.
    const std::string path = m_root + "\\" + nonAscii + "\\b\\c";
    EXPECT_FALSE(folders.folderExists(path));
    EXPECT_TRUE(folders.createFolders(path));
    EXPECT_TRUE(folders.folderExists(path));
    EXPECT_FALSE(folders.fileExists(path));
    // Seen by Windows under its UTF-16 name.
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    // Again: it exists, which is what counts.
    EXPECT_TRUE(folders.createFolders(path + "\\"));
}

TEST_F(WinFolders, CannotCreateFolderWhereAFileIs)
{
    const std::string file = m_root + "\\bestand";
    wintest::makeFile(file, "x");
    // Three refusals, each reported as false and not as an exception: a file already has the name,
    // a file stands where a parent folder is needed, and the path is empty.
    EXPECT_FALSE(folders.createFolders(file));
    EXPECT_FALSE(folders.createFolders(file + "\\onder"));
    EXPECT_FALSE(folders.createFolders(""));
}

TEST_F(WinFolders, WritesAndReadsWholeFilesAsBytes)
{
    const std::string path = m_root + "\\" + nonAscii + ".ini";
    // "\r\n" and "\n" stay as they are; no byte-order mark is added.
    const std::string content = "[QorIB]\r\nNetwerk=J\nNaam=\xC3\xA9\r\n";
    folders.writeFile(path, content);
    EXPECT_TRUE(folders.fileExists(path));
    EXPECT_FALSE(folders.folderExists(path));
    std::string back;
    ASSERT_TRUE(folders.readFile(path, back));
    EXPECT_EQ(back, content);

    // Shorter than the first content on purpose: if the file were written over without being cut
    // off, the rest of the old text would follow these four bytes.
    folders.writeFile(path, "kort");
    ASSERT_TRUE(folders.readFile(path, back));
    EXPECT_EQ(back, "kort");
    // Nothing of the replacement is left beside the file.
    WIN32_FIND_DATAW entry;
    int count = 0;
    const HANDLE find = FindFirstFileW(widen(m_root + "\\*").c_str(), &entry);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // FindFirstFileW has already filled entry with the first name, so the loop handles it before
    // asking for the next. The names "." and ".." are the folder itself and its parent; without
    // them just the written file may remain, giving 1.
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..")
            ++count;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    EXPECT_EQ(count, 1);
}

TEST_F(WinFolders, MissingFileReadsAsFalse)
{
    // Filled beforehand to show that a failed read empties the text, so old content cannot be
    // mistaken for the file's.
    std::string content = "oud";
    EXPECT_FALSE(folders.readFile(m_root + "\\geen.ini", content));
    EXPECT_TRUE(content.empty());
    EXPECT_FALSE(folders.fileExists(m_root + "\\geen.ini"));
    EXPECT_FALSE(folders.fileExists(""));
    EXPECT_FALSE(folders.folderExists(""));
}

TEST_F(WinFolders, WriteIntoMissingFolderThrowsWithWindowsCode)
{
    try {
        // Both geen and map are missing, and writeFile does not make parent folders as
        // createFolders does. The error must carry Windows' code for a missing path and name the
        // file in its message.
        folders.writeFile(m_root + "\\geen\\map\\x.ini", "x");
        FAIL() << "no failure";
    } catch (const core::IOError& e) {
        EXPECT_EQ(e.code(), ERROR_PATH_NOT_FOUND) << e.what();
        EXPECT_NE(std::string(e.what()).find("x.ini"), std::string::npos) << e.what();
    }
}

TEST_F(WinFolders, CommonAppDataIsAnExistingAbsoluteFolder)
{
    const std::string folder = folders.commonAppData();
    // The length is checked first because substr throws when its start lies past the end. For a
    // path such as C:\ProgramData the two characters after the letter are the colon and the
    // backslash, which makes it absolute.
    ASSERT_GE(folder.size(), 3u);
    EXPECT_EQ(folder.substr(1, 2), ":\\") << folder;
    EXPECT_TRUE(folders.folderExists(folder)) << folder;
}

} // namespace
