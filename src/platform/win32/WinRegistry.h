// The registry on Windows: the registry itself through advapi32, with the
// access masks handed on unchanged (so KEY_WOW64_32KEY selects the 32-bit view).
#pragma once

#include "platform/Registry.h"

namespace platform::win32 {

class WinRegistry : public Registry
{
public:
    bool keyExists(RegistryRoot root, const std::string& path, std::uint32_t access) override;
    std::unique_ptr<RegistryKey> openKey(RegistryRoot root, const std::string& path,
                                         std::uint32_t access) override;
    std::unique_ptr<RegistryKey> createKey(RegistryRoot root, const std::string& path,
                                           std::uint32_t access) override;
};

} // namespace platform::win32
