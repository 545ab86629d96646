// A failure inside the registry layer itself (as opposed to a missing key or
// value, which the interface reports by its results).
#pragma once

#include "core/Errors.h"

#include <string>

namespace platform {

class RegistryError : public core::Exception
{
public:
    using core::Exception::Exception;
    ~RegistryError() override;

    // The one wording for a value read as the wrong type, shared by the backends.
    static RegistryError wrongType(const std::string& valueName);
};

} // namespace platform
