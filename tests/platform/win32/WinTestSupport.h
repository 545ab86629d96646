// Helpers for the tests that run under Windows (in practice Wine): scratch
// folders and the scratch drives that the test command gives the Wine prefix.
#pragma once

#include <string>
#include <vector>

namespace wintest {

// The letters of the scratch drives (GR_TEST_SCRATCH_DRIVES, e.g. "DE"): drives
// whose roots the tests may fill and empty. Empty when none were given.
std::string scratchDrives();
// The letters of a floppy drive (GR_TEST_REMOVABLE_DRIVE) and of an optical
// drive (GR_TEST_CDROM_DRIVE) of the prefix, also free to fill; '\0' when not given.
char removableDrive();
char cdromDrive();
// A drive whose root folder a test may move away and back
// (GR_TEST_VANISHING_DRIVE), and that root's path through another drive
// (GR_TEST_VANISHING_ROOT); '\0' and empty when not given.
char vanishingDrive();
std::string vanishingRoot();

// A new empty folder under the system's temporary folder, with a name unique
// to this process and call.
std::string newTemporaryFolder();

// Removes a folder with everything in it; a missing folder is fine.
void removeTree(const std::string& path);

// Makes a file with the given content, and its folders.
void makeFile(const std::string& path, const std::string& content);

// Deletes a registry key (HKEY_LOCAL_MACHINE in the 32-bit view, or
// HKEY_CURRENT_USER) with everything below it; a missing key is fine.
void deleteLocalMachine32Tree(const std::string& path);
void deleteCurrentUserTree(const std::string& path);

// The path of a file in the folder of the running test program.
std::string besideThisProgram(const std::string& fileName);

// Starts the program (a file beside the running test program) with
// CreateProcessW and the command line made of the program's quoted path, a blank and `tail`
// (written the Windows way), and collects what it writes to its standard output until it ends.
struct ChildResult
{
    unsigned long exitCode = 255;
    std::string output;
};
ChildResult runChild(const std::string& program, const std::string& tail);

// The lines of a text whose lines end in "\n".
std::vector<std::string> lines(const std::string& text);

} // namespace wintest
