// Paths in the platform's own form for the configuration tests.
#pragma once

#include "platform/Folders.h"

#include <string>

namespace testsupport {

// The parts joined with the platform's path separator.
template <typename... Parts> std::string pad(const std::string& first, const Parts&... rest)
{
    std::string out = first;
    ((out += platform::pathSeparator, out += rest), ...);
    return out;
}

} // namespace testsupport
