/*
 * Answers questions about files and folders, creates folder chains, and reads or replaces whole
 * files, with UTF-8 paths widened just before each Windows call. The queries and readFile report
 * failure through their return value, whereas writeFile throws core::IOError by way of fail. Both
 * existence checks rest on attributesOf, and createFolders takes its answer from folderExists
 * rather than from the creation calls. writeFile fills a temporary file beside the target and
 * renames it over the target as its last step.
 */
#include "platform/win32/WinFolders.h"

#include "core/Errors.h"
#include "platform/win32/WinText.h"

#include <windows.h>

#include <shlobj.h>

namespace platform {

namespace win32 {

namespace {

// An empty path gives the same result as a path Windows cannot query, so both existence checks
// answer false for it.
DWORD attributesOf(const std::string& path)
{
    return path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(widen(path).c_str());
}

// The code is a parameter because cleanup calls such as DeleteFileW can replace the thread's last
// error before the message is built.
[[noreturn]] void fail(const std::string& what, const std::string& path, DWORD code)
{
    throw core::IOError(what + " " + path + ": " + systemMessage(code), static_cast<int>(code));
}

class Handle
{
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    // Forgets the handle after closing it, so a second call or the destructor does nothing more.
    // writeFile calls it directly because a destructor cannot report that closing failed.
    bool close()
    {
        const bool ok = !valid() || CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE m_handle;
};

} // namespace

std::string WinFolders::commonAppData()
{
    wchar_t buffer[MAX_PATH];
    if (SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, buffer) != S_OK)
        return {};
    return narrow(buffer);
}

bool WinFolders::createFolders(const std::string& path)
{
    if (path.empty())
        return false;
    if (folderExists(path))
        return true;
    // Each parent in turn, from the top; those that exist already (or, as a
    // drive "C:" or a share "\\server\share", cannot be made) fail harmlessly,
    // and only the folder itself decides the answer.
    const std::wstring wide = widen(path);
    // Cuts at the first separator of each run: "C:\a\b" tries "C:", then "C:\a", and the call
    // after the loop makes the full path. Starting at 1 avoids an empty prefix for a leading
    // separator.
    for (std::size_t i = 1; i < wide.size(); ++i)
        if ((wide[i] == L'\\' || wide[i] == L'/') && wide[i - 1] != L'\\' && wide[i - 1] != L'/')
            CreateDirectoryW(wide.substr(0, i).c_str(), nullptr);
    CreateDirectoryW(wide.c_str(), nullptr);
    return folderExists(path);
}

bool WinFolders::fileExists(const std::string& path)
{
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool WinFolders::folderExists(const std::string& path)
{
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool WinFolders::readFile(const std::string& path, std::string& content)
{
    content.clear();
    if (path.empty())
        return false;
    Handle file(CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return false;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
            // Drops the part already read, so a false result never comes with half a file.
            content.clear();
            return false;
        }
        // A successful read of zero bytes means end of file; an empty file therefore returns true
        // with empty content.
        if (got == 0)
            return true;
        content.append(buffer, got);
    }
}

void WinFolders::writeFile(const std::string& path, const std::string& content)
{
    // Staying in the target's folder keeps the rename on one volume, and the process id keeps two
    // processes from sharing a temporary file.
    const std::string temporary = path + ".new-" + std::to_string(GetCurrentProcessId());
    const std::wstring wideTemporary = widen(temporary);
    {
        Handle file(CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid())
            fail("Kan bestand niet aanmaken:", temporary, GetLastError());
        std::size_t written = 0;
        while (written < content.size()) {
            // At most 1 MiB per call, which also fits a DWORD: 2,500,000 bytes go out as
            // 1,048,576, 1,048,576 and 402,848.
            const DWORD chunk =
                static_cast<DWORD>(std::min<std::size_t>(content.size() - written, 1u << 20));
            DWORD put = 0;
            if (!WriteFile(file.get(), content.data() + written, chunk, &put, nullptr)) {
                const DWORD code = GetLastError();
                // The file was opened without sharing, so it must be closed before it can be
                // deleted.
                file.close();
                DeleteFileW(wideTemporary.c_str());
                fail("Kan bestand niet schrijven:", temporary, code);
            }
            written += put;
        }
        // The data must be on disk before the rename makes them the file.
        if (!FlushFileBuffers(file.get()) || !file.close()) {
            const DWORD code = GetLastError();
            file.close();
            DeleteFileW(wideTemporary.c_str());
            fail("Kan bestand niet schrijven:", temporary, code);
        }
    }
    if (!MoveFileExW(wideTemporary.c_str(), widen(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        DeleteFileW(wideTemporary.c_str());
        fail("Kan bestand niet vervangen:", path, code);
    }
}

} // namespace win32

Folders& defaultFolders()
{
    static win32::WinFolders folders;
    return folders;
}

} // namespace platform
