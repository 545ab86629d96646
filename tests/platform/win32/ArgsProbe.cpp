// A child program for the command-line tests: writes what the platform layer
// makes of its own command line to its standard output, as UTF-8, one line
// for the executable path and then one line per argument, each line ending in
// "\n" (written raw, so no "\r" is added).
#include "platform/Process.h"

#include <windows.h>

#include <string>

int main()
{
    platform::Process& process = platform::defaultProcess();
    std::string out = process.executablePath() + "\n";
    for (const std::string& argument : process.arguments())
        out += argument + "\n";
    DWORD written = 0;
    const HANDLE stdOut = GetStdHandle(STD_OUTPUT_HANDLE);
    return WriteFile(stdOut, out.data(), static_cast<DWORD>(out.size()), &written, nullptr) &&
                   written == out.size()
               ? 0
               : 1;
}
