// One registry root kept as a file in the text form of a registry export
// ("Windows Registry Editor Version 5.00"): sections "[ROOT\path]", string
// values "name"="text", double words "name"=dword:0000002a and expandable
// strings "name"=hex(2):.. (UTF-16LE bytes). Values of other kinds are kept
// as written. The file is UTF-8; a UTF-16LE file with its byte-order mark, as
// an export from Windows is, is read as well.
#pragma once

#include "platform/Registry.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::posix {

class RegistryFile
{
public:
    struct Value
    {
        std::string name; // empty for the default value "@"
        RegistryValueType type = RegistryValueType::Other;
        std::string text;        // String and ExpandString
        std::int32_t number = 0; // DWord
        std::string raw;         // Other: everything after "="
    };
    struct Key
    {
        std::string path; // below the root, parts joined with "\"; empty for the root
        std::vector<Value> values;
    };

    explicit RegistryFile(RegistryRoot root) : m_root(root) {}

    // Throws RegistryError for a line that cannot be understood.
    void parse(const std::string& content);
    std::string serialise() const;

    // The key's own section; nullptr when it has none.
    Key* find(const std::string& path);
    // A key exists when it has a section or lies above one that has; the root always exists.
    bool exists(const std::string& path) const;
    // The key's section, made (with those of missing parents) when absent;
    // RegistryError for a key deeper than the reader takes.
    Key& ensure(const std::string& path);

    static Value* findValue(Key& key, const std::string& name);

private:
    RegistryRoot m_root;
    std::vector<Key> m_keys;                              // in the file's order
    std::unordered_map<std::string, std::size_t> m_index; // folded path -> position in m_keys
};

// Key path without leading "\" and without an empty part at the end.
std::string normaliseKeyPath(const std::string& path);
// Letter case folded the way key and value names are compared.
std::string foldCase(const std::string& text);

} // namespace platform::posix
