/*
 * Holds the error type's destructor and the shared wording for a wrongly typed value, into which
 * the name goes unchanged.
 */
#include "platform/RegistryError.h"

namespace platform {

RegistryError::~RegistryError() = default;

RegistryError RegistryError::wrongType(const std::string& valueName)
{
    return RegistryError("Ongeldig gegevenstype voor '" + valueName + "'");
}

} // namespace platform
