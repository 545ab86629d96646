// The registry as the module sees it: two roots, keys named by paths of parts
// joined with "\", and string and 32-bit integer values. Each backend maps this
// onto what its system has; the routines that give the module's result codes
// and texts sit above it, in config/.
#pragma once

#include "platform/RegistryError.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class RegistryRoot { LocalMachine, CurrentUser };

// The access masks are the Windows numbers, so that the Windows backend hands
// them on unchanged; other backends look only at whether writing is asked.
namespace registry_access {
inline constexpr std::uint32_t Read = 0x00020019;      // KEY_READ
inline constexpr std::uint32_t AllAccess = 0x000F003F; // KEY_ALL_ACCESS
inline constexpr std::uint32_t Wow64_32Key = 0x0200;   // KEY_WOW64_32KEY
// True when the mask asks for more than reading (KEY_SET_VALUE, KEY_CREATE_SUB_KEY).
inline constexpr bool asksWrite(std::uint32_t access)
{
    return (access & 0x0006) != 0;
}
} // namespace registry_access

enum class RegistryValueType { None, String, ExpandString, DWord, Other };

// An opened key. Value names are compared without regard to letter case, as
// Windows does. Failures of the layer throw RegistryError.
class RegistryKey
{
public:
    virtual ~RegistryKey() = default;
    virtual RegistryValueType valueType(const std::string& name) = 0;
    bool hasValue(const std::string& name) { return valueType(name) != RegistryValueType::None; }
    // A plain or an expandable string, as stored (never expanded); another type
    // or a missing value throws RegistryError.
    virtual std::string readString(const std::string& name) = 0;
    // A 32-bit integer (double-word) value; another type or a missing value
    // throws RegistryError.
    virtual std::int32_t readInteger(const std::string& name) = 0;
    // Writes a plain string value, replacing any value of that name.
    virtual void writeString(const std::string& name, const std::string& value) = 0;
};

// Key paths are relative to the root, parts joined with "\"; one leading "\"
// names the same key. Key names are compared without regard to letter case.
class Registry
{
public:
    virtual ~Registry() = default;
    virtual bool keyExists(RegistryRoot root, const std::string& path, std::uint32_t access) = 0;
    // The existing key opened with the access asked; nullptr when it cannot be
    // opened so (missing or refused).
    virtual std::unique_ptr<RegistryKey> openKey(RegistryRoot root, const std::string& path,
                                                 std::uint32_t access) = 0;
    // The key opened for writing, created with any missing parents first;
    // nullptr when it can be neither opened nor created.
    virtual std::unique_ptr<RegistryKey> createKey(RegistryRoot root, const std::string& path,
                                                   std::uint32_t access) = 0;
};

// The name of a root as error texts and registry exports spell it.
const char* rootName(RegistryRoot root);

// The registry of this system (the backend chosen when building), one for the
// process, living as long as the process.
Registry& defaultRegistry();

} // namespace platform
