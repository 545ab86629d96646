/*
 * Helpers for the Windows tests: drives named by environment variables, temporary files and
 * folders, registry clean-up, and child programs whose output is captured. The clean-up functions
 * report no failure and accept that their target is missing, so fixtures can call them both before
 * and after a test. Creating a temporary folder or starting a child does throw on failure. Paths
 * and texts are UTF-8 and are converted to UTF-16 at the Windows calls.
 */
#include "WinTestSupport.h"

#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/win32/WinText.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

namespace wintest {

using platform::win32::narrow;
using platform::win32::widen;

std::string scratchDrives()
{
    const char* drives = std::getenv("GR_TEST_SCRATCH_DRIVES");
    // An unset variable gives an empty string, which the search tests turn into a failure with an
    // explanation.
    return drives ? std::string(drives) : std::string();
}

namespace {

char driveFrom(const char* variable)
{
    const char* letter = std::getenv(variable);
    // Accepts exactly one capital letter: "E" gives 'E', while "e", "E:" and an unset variable
    // give '\0', meaning no such drive.
    return letter && letter[0] >= 'A' && letter[0] <= 'Z' && letter[1] == '\0' ? letter[0] : '\0';
}

} // namespace

char removableDrive()
{
    return driveFrom("GR_TEST_REMOVABLE_DRIVE");
}

char cdromDrive()
{
    return driveFrom("GR_TEST_CDROM_DRIVE");
}

char vanishingDrive()
{
    return driveFrom("GR_TEST_VANISHING_DRIVE");
}

std::string vanishingRoot()
{
    const char* root = std::getenv("GR_TEST_VANISHING_ROOT");
    return root ? std::string(root) : std::string();
}

std::string newTemporaryFolder()
{
    // Tells the folders of one process apart; the process number in the name does so for programs
    // running side by side.
    static std::atomic<int> counter{0};
    wchar_t base[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    // When the buffer is too small the call returns the size it needs, which is more than
    // MAX_PATH, so both failures are caught here.
    if (length == 0 || length > MAX_PATH)
        throw std::runtime_error("no temporary folder");
    const std::string path = narrow(std::wstring(base, length)) + "gr-test-" +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(counter++);
    // Windows reuses process numbers, so a folder of this name may remain from an earlier run.
    removeTree(path);
    if (!platform::defaultFolders().createFolders(path))
        throw std::runtime_error("cannot create " + path);
    return path;
}

void removeTree(const std::string& path)
{
    const std::wstring wide = widen(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // A link to a folder is removed as a link and not entered; going into it would delete the
    // contents of its target.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        if (!DeleteFileW(wide.c_str()))
            RemoveDirectoryW(wide.c_str());
        return;
    }
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((wide + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // Without this test the function would call itself on the same folder and then on the
            // parent.
            if (name != L"." && name != L"..")
                removeTree(path + "\\" + narrow(name));
        } while (FindNextFileW(find, &entry));
        // Must come before the folder is removed: an open search keeps it in use.
        FindClose(find);
    }
    // Works on an empty folder alone, hence after its contents.
    RemoveDirectoryW(wide.c_str());
}

void makeFile(const std::string& path, const std::string& content)
{
    const std::size_t slash = path.find_last_of('\\');
    if (slash != std::string::npos)
        platform::defaultFolders().createFolders(path.substr(0, slash));
    platform::defaultFolders().writeFile(path, content);
}

void deleteLocalMachine32Tree(const std::string& path)
{
    // Suffices for a key without subkeys. With subkeys it fails, and the steps below take over.
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, widen(path).c_str(), KEY_WOW64_32KEY, 0);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, widen(path).c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                      &key) == ERROR_SUCCESS) {
        // RegDeleteTreeW has no view flag, so it gets a key opened in the 32-bit view. With a null
        // name it empties that key but leaves the key itself, which the last call removes.
        RegDeleteTreeW(key, nullptr);
        RegCloseKey(key);
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, widen(path).c_str(), KEY_WOW64_32KEY, 0);
    }
}

void deleteCurrentUserTree(const std::string& path)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, widen(path).c_str());
}

std::string besideThisProgram(const std::string& fileName)
{
    const std::string self = platform::defaultProcess().executablePath();
    return self.substr(0, self.find_last_of('\\') + 1) + fileName;
}

ChildResult runChild(const std::string& program, const std::string& tail)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        throw std::runtime_error("CreatePipe failed");
    // The child needs the writing end only, so the reading end is taken out of the inheritance.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION child{};
    // The quotes keep a path with blanks in one piece. The tail is added unchanged, so its quoting
    // is up to the caller.
    std::wstring commandLine = L"\"" + widen(besideThisProgram(program)) + L"\"";
    if (!tail.empty())
        commandLine += L" " + widen(tail);
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &child);
    // Our copy of the writing end has to go, or ReadFile would keep waiting after the child has
    // ended.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));
    }
    ChildResult result;
    char buffer[4096];
    DWORD got = 0;
    // Read before waiting: a child that fills the pipe stops until someone reads, and would then
    // never exit.
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
        result.output.append(buffer, got);
    CloseHandle(readEnd);
    WaitForSingleObject(child.hProcess, INFINITE);
    // Remains the result if the exit code cannot be obtained, so that does not look like success.
    DWORD code = 255;
    GetExitCodeProcess(child.hProcess, &code);
    result.exitCode = code;
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    return result;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        // A final line break adds no empty line: "a\nb\n" gives "a" and "b", while "a\n\nb" gives
        // three entries.
        out.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    return out;
}

} // namespace wintest
