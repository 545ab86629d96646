#include "platform/win32/WinDrives.h"

#include "core/Errors.h"
#include "platform/win32/WinText.h"

#include <windows.h>

#include <vector>

namespace platform {

namespace win32 {

namespace {

// No "insert a disk" or "drive not ready" dialog while a drive is probed;
// the previous error mode comes back however the probe ends.
class QuietErrorMode
{
public:
    QuietErrorMode() : m_previous(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~QuietErrorMode() { SetErrorMode(m_previous); }
    QuietErrorMode(const QuietErrorMode&) = delete;
    QuietErrorMode& operator=(const QuietErrorMode&) = delete;

private:
    UINT m_previous;
};

std::wstring currentDirectory()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0)
            return {};
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(length + 1);
    }
}

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::uint32_t WinDrives::logicalDrives()
{
    return GetLogicalDrives();
}

DriveType WinDrives::driveType(const std::string& text)
{
    return static_cast<DriveType>(GetDriveTypeW(widen(text).c_str()));
}

std::string WinDrives::rootPath(char letter)
{
    return std::string(1, upper(letter)) + ":\\";
}

bool WinDrives::folderExistsOnDrive(char letter, const std::string& relativeFolder)
{
    const std::wstring root = widen(rootPath(letter));
    {
        QuietErrorMode quiet;
        const std::wstring previous = currentDirectory();
        if (!SetCurrentDirectoryW(root.c_str())) {
            const DWORD code = GetLastError();
            throw core::IOError(systemMessage(code), static_cast<int>(code));
        }
        if (!previous.empty())
            SetCurrentDirectoryW(previous.c_str());
    }
    // Asked by its full path. GetFileAttributesW does not follow a link at the
    // end of the path, so a folder link counts whether or not its target is there.
    const DWORD attributes = GetFileAttributesW((root + widen(relativeFolder)).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool WinDrives::mediumInDriveA()
{
    QuietErrorMode quiet;
    ULARGE_INTEGER available{};
    ULARGE_INTEGER total{};
    ULARGE_INTEGER free{};
    return GetDiskFreeSpaceExW(L"A:\\", &available, &total, &free) != 0;
}

} // namespace win32

Drives& defaultDrives()
{
    static win32::WinDrives drives;
    return drives;
}

} // namespace platform
