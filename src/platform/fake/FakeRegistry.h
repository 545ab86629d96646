// An in-memory registry for tests. Keys can be made unreadable or unwritable,
// and the whole registry can be made to fail, to reach every result code.
#pragma once

#include "platform/Registry.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace platform::fake {

class FakeRegistry : public Registry
{
public:
    struct Value
    {
        RegistryValueType type = RegistryValueType::String;
        std::string text;
        std::int32_t number = 0;
    };

    bool keyExists(RegistryRoot root, const std::string& path, std::uint32_t access) override;
    std::unique_ptr<RegistryKey> openKey(RegistryRoot root, const std::string& path,
                                         std::uint32_t access) override;
    std::unique_ptr<RegistryKey> createKey(RegistryRoot root, const std::string& path,
                                           std::uint32_t access) override;

    // Set-up, each making the key (and its parents) when missing.
    void addKey(RegistryRoot root, const std::string& path);
    void setString(RegistryRoot root, const std::string& path, const std::string& name,
                   const std::string& text, bool expandable = false);
    void setInteger(RegistryRoot root, const std::string& path, const std::string& name,
                    std::int32_t number);
    // A value of a kind that is neither text nor a double word (binary).
    void setBinary(RegistryRoot root, const std::string& path, const std::string& name);
    void makeUnreadable(RegistryRoot root, const std::string& path);
    void makeUnwritable(RegistryRoot root, const std::string& path);
    // Every later operation throws RegistryError with this message.
    void failWith(const std::string& message) { m_failure = message; }

    std::optional<Value> value(RegistryRoot root, const std::string& path,
                               const std::string& name) const;
    // Number of values written through the interface.
    int writes() const { return m_writes; }

private:
    friend class FakeRegistryKey;
    struct Key
    {
        std::map<std::string, std::pair<std::string, Value>> values; // folded name -> (name, value)
        bool unreadable = false;
        bool unwritable = false;
    };
    using Id = std::pair<RegistryRoot, std::string>; // folded path
    Key& ensure(RegistryRoot root, const std::string& path);
    Key* find(RegistryRoot root, const std::string& path);
    void check() const;

    std::map<Id, Key> m_keys;
    std::optional<std::string> m_failure;
    int m_writes = 0;
};

} // namespace platform::fake
