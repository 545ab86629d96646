// The process on Windows: GetCommandLineW split by CommandLineToArgvW, the
// system's own rules for quotes and backslashes, and GetModuleFileNameW.
#pragma once

#include "platform/Process.h"

namespace platform::win32 {

class WinProcess : public Process
{
public:
    std::vector<std::string> arguments() override;
    std::string executablePath() override;
};

} // namespace platform::win32
