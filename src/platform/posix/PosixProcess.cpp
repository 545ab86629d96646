/*
 * Reads the program's arguments and path from /proc/self anew at each call, and reports a failed
 * read as an empty result instead of an exception.
 */
#include "platform/posix/PosixProcess.h"

#include "core/Errors.h"
#include "platform/posix/PosixFiles.h"

#include <climits>
#include <unistd.h>

namespace platform {

namespace posix {

std::vector<std::string> PosixProcess::arguments()
{
    std::string content;
    try {
        readWholeFile("/proc/self/cmdline", content);
    } catch (const core::Exception&) {
        return {};
    }
    // Each argument ends with a NUL; an empty argument is an empty field.
    std::vector<std::string> all;
    std::size_t pos = 0;
    // The eight bytes "prog\0a\0\0" give "prog", "a" and "": pos goes 0, 5, 7 and stops at 8, the
    // size.
    while (pos < content.size()) {
        std::size_t end = content.find('\0', pos);
        if (end == std::string::npos)
            end = content.size();
        all.push_back(content.substr(pos, end - pos));
        pos = end + 1;
    }
    if (all.empty())
        return {};
    // The first field is the program's own name and is left out; begin() + 1 relies on the check
    // for an empty list above.
    return std::vector<std::string>(all.begin() + 1, all.end());
}

std::string PosixProcess::executablePath()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink() writes no closing NUL, so the length must come from n.
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

} // namespace posix

Process& defaultProcess()
{
    static posix::PosixProcess process;
    return process;
}

} // namespace platform
