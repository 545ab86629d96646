#include "config/RegistryRoutines.h"

#include "core/Errors.h"
#include "core/Text.h"

#include <exception>
#include <functional>
#include <utility>

namespace config {

using platform::RegistryKey;
using platform::RegistryRoot;
namespace access = platform::registry_access;

namespace {

// Both masks carry the 32-bit view flag. If only one did, a 64-bit process could write a value in
// one view and look for it in the other, and RegLM32_WriteStringIfChanged would compare with the
// wrong value.
constexpr std::uint32_t lm32Read = access::Read | access::Wow64_32Key;
constexpr std::uint32_t lm32Write = access::AllAccess | access::Wow64_32Key;

// Takes off one leading backslash at most: "\Software\X" becomes "Software\X", and a second
// backslash would stay. The empty test comes first because front() on an empty string is
// undefined.
std::string keyForPlatform(const std::string& key)
{
    // A leading "\" names the same key; the error texts keep the key as given.
    return (!key.empty() && key.front() == '\\') ? key.substr(1) : key;
}

std::string keyText(RegistryRoot root, const std::string& key)
{
    return std::string("Sleutel: ") + platform::rootName(root) + "\\" + key;
}

// The shape every reading routine shares; `read` takes the value out of the opened key.
std::int32_t readValue(platform::Registry& reg, const char* routine, RegistryRoot root,
                       std::uint32_t mask, const std::string& Key, const std::string& Name,
                       const std::function<void(RegistryKey&)>& read, std::string& ErrorText)
{
    // Cleared before any check, so text left from an earlier call cannot be taken for an error of
    // this one.
    ErrorText.clear();
    if (Key.empty()) {
        ErrorText = std::string(routine) + "\r\nKey is een verplicht veld.";
        return RegFailed;
    }
    if (Name.empty()) {
        ErrorText = std::string(routine) + "\r\nName is een verplicht veld.";
        return RegFailed;
    }
    try {
        const std::string path = keyForPlatform(Key);
        // Asking for the key before opening it is what separates code 11 (absent) from code 21
        // (present but not opened). RegCU_ReadIntegerDefOrRaise depends on the difference: it
        // accepts 11 and throws on 21.
        if (!reg.keyExists(root, path, mask)) {
            ErrorText = "In het Windows Register is een verwachte sleutel niet aangetroffen.\r\n" +
                        keyText(root, Key);
            return RegKeyMissing;
        }
        std::unique_ptr<RegistryKey> key = reg.openKey(root, path, mask);
        if (!key) {
            ErrorText = "In het Windows Register is het niet gelukt om een sleutel te openen voor "
                        "lezen.\r\n" +
                        keyText(root, Key);
            return RegUnreadable;
        }
        // A missing value gets its own code here, before the fetch, so that an exception from the
        // fetch itself ends as code 1 and not as "missing".
        if (!key->hasValue(Name)) {
            ErrorText = "In het Windows Register is een verwacht gegeven niet aangetroffen.\r\n" +
                        keyText(root, Key) + "\r\nGegeven: " + Name;
            return RegValueMissing;
        }
        read(*key);
        return RegOk;
    } catch (const std::exception& e) {
        // Both handlers fall through to the RegFailed below; no exception of the registry calls
        // above leaves this function.
        ErrorText = e.what();
    } catch (...) {
        ErrorText = std::string(routine) + ": onbekende fout in het register";
    }
    return RegFailed;
}

} // namespace

// Value is emptied first and assigned only once the fetch has returned, so it is empty on every
// code but 0. The lambda may capture by reference because readValue calls it before returning.
std::int32_t RegLM32_ReadString(platform::Registry& reg, const std::string& Key,
                                const std::string& Name, std::string& Value, std::string& ErrorText)
{
    Value.clear();
    return readValue(
        reg, "RegLM32_ReadString", RegistryRoot::LocalMachine, lm32Read, Key, Name,
        [&](RegistryKey& key) { Value = key.readString(Name); }, ErrorText);
}

std::int32_t RegCU_ReadString(platform::Registry& reg, const std::string& Key,
                              const std::string& Name, std::string& Value, std::string& ErrorText)
{
    Value.clear();
    return readValue(
        reg, "RegCU_ReadString", RegistryRoot::CurrentUser, access::Read, Key, Name,
        [&](RegistryKey& key) { Value = key.readString(Name); }, ErrorText);
}

// Default goes into Value before anything can fail. When readInteger throws, the assignment in the
// lambda never happens and Default stays.
std::int32_t RegCU_ReadIntegerDef(platform::Registry& reg, const std::string& Key,
                                  const std::string& Name, std::int32_t Default,
                                  std::int32_t& Value, std::string& ErrorText)
{
    Value = Default;
    return readValue(
        reg, "RegCU_ReadIntegerDef", RegistryRoot::CurrentUser, access::Read, Key, Name,
        [&](RegistryKey& key) { Value = key.readInteger(Name); }, ErrorText);
}

// With Default 5, a missing key (11) or missing value (12) returns 5, while code 1 or 21 throws.
// An empty Key or Name gives code 1, so it throws too and does not yield the default.
std::int32_t RegCU_ReadIntegerDefOrRaise(platform::Registry& reg, const std::string& Key,
                                         const std::string& Name, std::int32_t Default)
{
    std::int32_t value = Default;
    std::string error;
    const std::int32_t code = RegCU_ReadIntegerDef(reg, Key, Name, Default, value, error);
    if (code == RegOk || code == RegKeyMissing || code == RegValueMissing)
        return value;
    throw core::Exception(error);
}

std::int32_t RegLM32_WriteString(platform::Registry& reg, const std::string& Key,
                                 const std::string& Name, const std::string& Value,
                                 std::string& ErrorText)
{
    ErrorText.clear();
    if (Key.empty()) {
        ErrorText = "RegLM32_WriteString\r\nKey is een verplicht veld.";
        return RegFailed;
    }
    if (Name.empty()) {
        ErrorText = "RegLM32_WriteString\r\nName is een verplicht veld.";
        return RegFailed;
    }
    // The Linux registry file could not read such a value back, nor any value
    // after it; the rule holds on Windows too, so that both keep the same.
    for (const auto& [field, text] : {std::pair<const char*, const std::string&>{"Key", Key},
                                      {"Name", Name},
                                      {"Value", Value}}) {
        if (core::hasLineBreakOrNul(text)) {
            ErrorText = std::string("RegLM32_WriteString\r\n") + field +
                        " bevat een regeleinde of NUL-teken; dat kan het register niet bewaren.";
            return RegFailed;
        }
    }
    try {
        std::unique_ptr<RegistryKey> key =
            reg.createKey(RegistryRoot::LocalMachine, keyForPlatform(Key), lm32Write);
        if (!key) {
            ErrorText = "In het Windows Register is het niet gelukt om een sleutel te openen voor "
                        "schrijven.\r\n" +
                        keyText(RegistryRoot::LocalMachine, Key) + "\r\nNaam: " + Name +
                        "\r\nWaarde: " + Value;
            return RegUnwritable;
        }
        key->writeString(Name, Value);
        return RegOk;
    } catch (const std::exception& e) {
        ErrorText = e.what();
    } catch (...) {
        ErrorText = "RegLM32_WriteString: onbekende fout in het register";
    }
    return RegFailed;
}

// Stored "a" with Value "A" differs and is written; stored "a" with Value "a" returns 0 without
// opening the key for writing. When the read fails with 1 or 21, that code and its text are
// returned and no write is tried.
std::int32_t RegLM32_WriteStringIfChanged(platform::Registry& reg, const std::string& Key,
                                          const std::string& Name, const std::string& Value,
                                          std::string& ErrorText)
{
    std::string stored;
    const std::int32_t code = RegLM32_ReadString(reg, Key, Name, stored, ErrorText);
    if ((code == RegOk && stored != Value) || code == RegKeyMissing || code == RegValueMissing) {
        // The read's "missing" text is dropped here, as an absent key or value is a normal reason
        // to write; what the caller sees comes from the write alone.
        ErrorText.clear();
        return RegLM32_WriteString(reg, Key, Name, Value, ErrorText);
    }
    return code;
}

// From here on, the overloads without a registry argument only pass on
// platform::defaultRegistry(). Behaviour belongs in the overloads above, so that both forms stay
// alike.
std::int32_t RegLM32_ReadString(const std::string& Key, const std::string& Name, std::string& Value,
                                std::string& ErrorText)
{
    return RegLM32_ReadString(platform::defaultRegistry(), Key, Name, Value, ErrorText);
}

std::int32_t RegLM32_WriteString(const std::string& Key, const std::string& Name,
                                 const std::string& Value, std::string& ErrorText)
{
    return RegLM32_WriteString(platform::defaultRegistry(), Key, Name, Value, ErrorText);
}

std::int32_t RegLM32_WriteStringIfChanged(const std::string& Key, const std::string& Name,
                                          const std::string& Value, std::string& ErrorText)
{
    return RegLM32_WriteStringIfChanged(platform::defaultRegistry(), Key, Name, Value, ErrorText);
}

std::int32_t RegCU_ReadString(const std::string& Key, const std::string& Name, std::string& Value,
                              std::string& ErrorText)
{
    return RegCU_ReadString(platform::defaultRegistry(), Key, Name, Value, ErrorText);
}

std::int32_t RegCU_ReadIntegerDef(const std::string& Key, const std::string& Name,
                                  std::int32_t Default, std::int32_t& Value, std::string& ErrorText)
{
    return RegCU_ReadIntegerDef(platform::defaultRegistry(), Key, Name, Default, Value, ErrorText);
}

std::int32_t RegCU_ReadIntegerDefOrRaise(const std::string& Key, const std::string& Name,
                                         std::int32_t Default)
{
    return RegCU_ReadIntegerDefOrRaise(platform::defaultRegistry(), Key, Name, Default);
}

} // namespace config
