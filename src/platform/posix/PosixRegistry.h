// The registry on Linux: one file per root in the text form of a registry
// export. The folder is $QOR_REGISTRY for both roots when set; otherwise
// $XDG_CONFIG_HOME/Qor/registry (falling back to ~/.config) for the current
// user and /etc/xdg/Qor/registry for the local machine. The files are named
// HKEY_CURRENT_USER.reg and HKEY_LOCAL_MACHINE.reg. There is one view, so the
// 32-bit view flag changes nothing. Reading never changes a file; every
// write replaces its file atomically.
#pragma once

#include "platform/Registry.h"

namespace platform::posix {

class PosixRegistry : public Registry
{
public:
    bool keyExists(RegistryRoot root, const std::string& path, std::uint32_t access) override;
    std::unique_ptr<RegistryKey> openKey(RegistryRoot root, const std::string& path,
                                         std::uint32_t access) override;
    std::unique_ptr<RegistryKey> createKey(RegistryRoot root, const std::string& path,
                                           std::uint32_t access) override;

    // Where the root's file lies, as the environment says now.
    static std::string folderOf(RegistryRoot root);
    static std::string fileOf(RegistryRoot root);
};

} // namespace platform::posix
