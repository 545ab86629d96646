// A configuration file held whole in memory as its lines: read, changed and
// written back whole, and every line that is not changed is written back as
// it was read, in its place and with its own line end (comments, blank lines,
// lines without "=", other sections and their repeated keys, a byte-order
// mark). Names of sections and keys are compared without regard to the letter
// case of A to Z, as INI readers do.
//
// Reading: a line whose first character other than a space or tab is ";" or
// "#" is a comment; "[name]" starts a section (the name up to the first "]",
// without surrounding blanks; anything after the "]" is ignored); a line that
// starts with "[" but has no "]" is skipped, as are lines without "=". A key
// line is a key, "=" and a value, each without surrounding blanks; the value
// is the rest of the line, so text after it (a "; remark") belongs to it, as
// the host's own reader takes it. A section may appear more than once: its
// parts count as one. Of a key given more than once in a section, the last
// one counts. Lines end at "\r\n", "\n" or "\r".
//
// Writing: a key that exists gets its new value in each of its lines of the
// section (a line already holding the value stays as it is); a new key goes
// to the end of its section, a new section to the end of the file. Lines
// written are "key=value", without spaces, with the file's own line end.
#pragma once

#include "platform/Folders.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace config {

class IniFile
{
public:
    // Reads the file; an absent file leaves the data empty and gives false.
    // Throws core::Exception when the file exists but cannot be read.
    bool load(platform::Folders& folders, const std::string& path);
    // Never fails: what cannot be understood is kept and passed over.
    void parse(const std::string& content);
    // The whole file as it would be written.
    std::string text() const;
    // Writes the whole file (atomically, through the platform).
    void save(platform::Folders& folders, const std::string& path) const;

    bool hasKey(const std::string& section, const std::string& key) const;
    std::string readString(const std::string& section, const std::string& key,
                           const std::string& fallback) const;
    // A value that is not a decimal integer of 32 bits gives the default.
    std::int32_t readInteger(const std::string& section, const std::string& key,
                             std::int32_t fallback) const;
    // The value as a decimal integer of 32 bits; none when the key is absent or its value is not.
    std::optional<std::int32_t> readNumber(const std::string& section,
                                           const std::string& key) const;
    // The section's keys, each once, in the order they first appear, with the value that counts;
    // empty when the section is absent.
    std::vector<std::pair<std::string, std::string>>
    sectionEntries(const std::string& section) const;

    // Why the value cannot be written so that it reads back the same (a line
    // break, a NUL, a blank at either end), or nullptr when it can.
    static const char* unstorable(const std::string& value);
    // Throws core::Exception, changing nothing, for a value unstorable names.
    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, std::int32_t value);
    // Removes every line of the key in the section.
    void removeKey(const std::string& section, const std::string& key);

private:
    struct Line
    {
        enum class Kind { Other, Section, Key };
        std::string text;   // the line as read or written, without its end
        std::string ending; // "\r\n", "\n", "\r", or empty for a last line without one
        Kind kind = Kind::Other;
        std::string name;  // the section's name, or the key
        std::string value; // a key's value
    };
    static Line parseLine(std::string text, std::string ending);
    // The positions of the key's lines in the section, in the file's order.
    std::vector<std::size_t> keyLines(const std::string& section, const std::string& key) const;
    const Line* lastLine(const std::string& section, const std::string& key) const;
    std::string lineEnd() const;

    bool m_bom = false;
    std::vector<Line> m_lines;
};

} // namespace config
