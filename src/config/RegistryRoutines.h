// One registry value per call, with the module's result codes and Dutch texts.
// Codes: 0 done, 1 empty argument or failure of the registry layer, 11 key
// missing, 12 value missing, 21 key not readable, 22 key not writable. The
// error text is emptied on entry and filled only on failure. Nothing throws
// except RegCU_ReadIntegerDefOrRaise. A key path may begin with "\": it names
// the same key.
#pragma once

#include "platform/Registry.h"

#include <cstdint>
#include <string>

namespace config {

inline constexpr std::int32_t RegOk = 0;
inline constexpr std::int32_t RegFailed = 1;
inline constexpr std::int32_t RegKeyMissing = 11;
inline constexpr std::int32_t RegValueMissing = 12;
inline constexpr std::int32_t RegUnreadable = 21;
inline constexpr std::int32_t RegUnwritable = 22;

// HKEY_LOCAL_MACHINE, always the 32-bit view.
std::int32_t RegLM32_ReadString(const std::string& Key, const std::string& Name, std::string& Value,
                                std::string& ErrorText);
std::int32_t RegLM32_WriteString(const std::string& Key, const std::string& Name,
                                 const std::string& Value, std::string& ErrorText);
// Writes only when the value is missing or differs (exact comparison).
std::int32_t RegLM32_WriteStringIfChanged(const std::string& Key, const std::string& Name,
                                          const std::string& Value, std::string& ErrorText);

// HKEY_CURRENT_USER, the default view, reading only.
std::int32_t RegCU_ReadString(const std::string& Key, const std::string& Name, std::string& Value,
                              std::string& ErrorText);
// Value holds Default on every code but 0.
std::int32_t RegCU_ReadIntegerDef(const std::string& Key, const std::string& Name,
                                  std::int32_t Default, std::int32_t& Value,
                                  std::string& ErrorText);
// The value, or Default when the key or the value is missing; any other
// failure throws core::Exception with the error text.
std::int32_t RegCU_ReadIntegerDefOrRaise(const std::string& Key, const std::string& Name,
                                         std::int32_t Default);

// The same routines on a given registry (tests hand in a fake).
std::int32_t RegLM32_ReadString(platform::Registry& reg, const std::string& Key,
                                const std::string& Name, std::string& Value,
                                std::string& ErrorText);
std::int32_t RegLM32_WriteString(platform::Registry& reg, const std::string& Key,
                                 const std::string& Name, const std::string& Value,
                                 std::string& ErrorText);
std::int32_t RegLM32_WriteStringIfChanged(platform::Registry& reg, const std::string& Key,
                                          const std::string& Name, const std::string& Value,
                                          std::string& ErrorText);
std::int32_t RegCU_ReadString(platform::Registry& reg, const std::string& Key,
                              const std::string& Name, std::string& Value, std::string& ErrorText);
std::int32_t RegCU_ReadIntegerDef(platform::Registry& reg, const std::string& Key,
                                  const std::string& Name, std::int32_t Default,
                                  std::int32_t& Value, std::string& ErrorText);
std::int32_t RegCU_ReadIntegerDefOrRaise(platform::Registry& reg, const std::string& Key,
                                         const std::string& Name, std::int32_t Default);

} // namespace config
