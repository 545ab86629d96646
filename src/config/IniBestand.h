// A configuration file held whole in memory: read, changed and written back
// whole, so sections, keys and comments this program does not know keep their
// places. Names of sections and keys are compared without regard to letter
// case, as INI readers do. Lines are written "key=value", without spaces.
#pragma once

#include "platform/Folders.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CSimpleIniTemplA;

namespace config {

class IniBestand
{
public:
    IniBestand();
    ~IniBestand();
    IniBestand(const IniBestand&) = delete;
    IniBestand& operator=(const IniBestand&) = delete;

    // Reads the file; an absent file leaves the data empty and gives false.
    // Throws core::Exception when the file exists but cannot be read.
    bool laad(platform::Folders& folders, const std::string& path);
    void parse(const std::string& content);
    // The whole file as it would be written (with a byte-order mark only when
    // the file read had one).
    std::string tekst() const;
    // Writes the whole file (atomically, through the platform).
    void bewaar(platform::Folders& folders, const std::string& path) const;

    bool heeftSleutel(const std::string& sectie, const std::string& sleutel) const;
    std::string leesString(const std::string& sectie, const std::string& sleutel,
                           const std::string& standaard) const;
    // A value that is not a decimal integer gives the default.
    std::int32_t leesInteger(const std::string& sectie, const std::string& sleutel,
                             std::int32_t standaard) const;
    // The section's keys and values in the file's order; empty when it is absent.
    std::vector<std::pair<std::string, std::string>> sectieRegels(const std::string& sectie) const;

    // A new key goes to the end of its section, a new section to the end of the file.
    void schrijfString(const std::string& sectie, const std::string& sleutel,
                       const std::string& waarde);
    void schrijfInteger(const std::string& sectie, const std::string& sleutel, std::int32_t waarde);
    void verwijderSleutel(const std::string& sectie, const std::string& sleutel);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace config
