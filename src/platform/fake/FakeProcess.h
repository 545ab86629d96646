// A host process for tests, with the arguments and executable it is given.
#pragma once

#include "platform/Process.h"

namespace platform::fake {

class FakeProcess : public Process
{
public:
    std::vector<std::string> arguments() override { return m_arguments; }
    std::string executablePath() override { return m_executable; }

    void setArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }
    void setExecutablePath(std::string path) { m_executable = std::move(path); }

private:
    std::vector<std::string> m_arguments;
    std::string m_executable;
};

} // namespace platform::fake
