// The process the module runs in (the host's).
#pragma once

#include <string>
#include <vector>

namespace platform {

class Process
{
public:
    virtual ~Process() = default;
    // The command-line arguments from argument 1 onwards, split as the platform splits them.
    virtual std::vector<std::string> arguments() = 0;
    // The full path of the process's executable file.
    virtual std::string executablePath() = 0;
};

Process& defaultProcess();

} // namespace platform
