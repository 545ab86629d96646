// The process on Linux: /proc/self/cmdline and /proc/self/exe.
#pragma once

#include "platform/Process.h"

namespace platform::posix {

class PosixProcess : public Process
{
public:
    std::vector<std::string> arguments() override;
    std::string executablePath() override;
};

} // namespace platform::posix
