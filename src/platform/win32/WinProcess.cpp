/*
 * Returns the command-line arguments and the path of the running executable as UTF-8, each empty
 * when Windows cannot supply it.
 */
#include "platform/win32/WinProcess.h"

#include "platform/win32/WinText.h"

#include <windows.h>

#include <shellapi.h>

namespace platform {

namespace win32 {

std::vector<std::string> WinProcess::arguments()
{
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv)
        return {};
    std::vector<std::string> arguments;
    // Starts at 1 to leave out the program name.
    for (int i = 1; i < count; ++i)
        arguments.push_back(narrow(argv[i]));
    // The pointers and their strings form one block, released by this single call.
    LocalFree(argv);
    return arguments;
}

std::string WinProcess::executablePath()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        // A path that filled the buffer may have been cut short.
        if (length < buffer.size()) {
            buffer.resize(length);
            return narrow(buffer);
        }
        // A 300-character path fills the first 260 units, so the second round asks with 520 and
        // gets it whole.
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace win32

Process& defaultProcess()
{
    static win32::WinProcess process;
    return process;
}

} // namespace platform
