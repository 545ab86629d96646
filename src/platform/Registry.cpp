/*
 * Spells a registry root as Windows does; only LocalMachine is tested for.
 */
#include "platform/Registry.h"

namespace platform {

const char* rootName(RegistryRoot root)
{
    return root == RegistryRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

} // namespace platform
