/*
 * Converts between the text of a registry export and keys held in memory. parse fills m_keys in
 * file order and m_index, which maps each folded path to its position there; serialise walks
 * m_keys in the same order. New keys go in through ensure, which keeps the two in step and puts
 * parents before children. Values of kinds not interpreted here are carried as raw text, so that
 * rewriting the file does not lose them.
 */
#include "platform/posix/RegistryFile.h"

#include "core/Text.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform::posix {

namespace {

const std::string FileHeader = "Windows Registry Editor Version 5.00";

// Windows keeps no key deeper than this; a deeper section is a damaged file.
constexpr std::ptrdiff_t MaxKeyDepth = 512;

std::string trim(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    // The carriage return counts as blank, so lines ending in CR LF and in LF alone read the same.
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

[[noreturn]] void bad(std::size_t lineNumber, const std::string& why)
{
    throw RegistryError("Ongeldig registerbestand, regel " + std::to_string(lineNumber) + ": " +
                        why);
}

// A quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool readQuoted(const std::string& s, std::size_t& pos, std::string& out)
{
    out.clear();
    ++pos;
    while (pos < s.size()) {
        const char c = s[pos++];
        if (c == '"')
            return true;
        // The character after a backslash is taken literally, whatever it is: "C:\\Temp" in the
        // file becomes C:\Temp.
        if (c == '\\' && pos < s.size()) {
            out += s[pos++];
        } else {
            out += c;
        }
    }
    return false;
}

// The inverse of readQuoted. Line breaks are not escaped, so the text must hold none;
// PosixRegistry refuses them before it gets here.
std::string quote(const std::string& s)
{
    std::string out = "\"";
    for (const char c : s) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

bool startsWithFolded(const std::string& s, const std::string& prefix)
{
    return s.size() >= prefix.size() && foldCase(s.substr(0, prefix.size())) == foldCase(prefix);
}

std::string fromUtf16leBytes(const std::string& bytes)
{
    std::u16string units;
    // The low byte comes first: 41 00 is U+0041, "A". Going through unsigned char keeps a byte
    // such as E9 from being sign-extended over the high half. An odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    // The stored terminator is not part of the text; serialise adds one again.
    while (!units.empty() && units.back() == u'\0')
        units.pop_back();
    return utf16ToUtf8(units);
}

// Turns "41,00" into two bytes. Runs of commas and blanks count as one separator, and an empty
// list is valid and gives no bytes; an item longer than two characters or with a non-hex one fails
// the whole list.
bool parseHexBytes(const std::string& list, std::string& bytes)
{
    bytes.clear();
    std::size_t pos = 0;
    while (pos < list.size()) {
        while (pos < list.size() && (list[pos] == ' ' || list[pos] == ','))
            ++pos;
        if (pos >= list.size())
            break;
        std::size_t end = pos;
        while (end < list.size() && list[end] != ',' && list[end] != ' ')
            ++end;
        const std::string item = list.substr(pos, end - pos);
        if (item.empty() || item.size() > 2)
            return false;
        char* stop = nullptr;
        const long b = std::strtol(item.c_str(), &stop, 16);
        if (*stop != '\0')
            return false;
        bytes += static_cast<char>(b);
        pos = end;
    }
    return true;
}

} // namespace

// Index entries, section names and value names all go through this one folding; they must agree,
// or a key stored under one form would not be found under another.
std::string foldCase(const std::string& text)
{
    return core::foldAscii(text);
}

std::string normaliseKeyPath(const std::string& path)
{
    std::string p = path;
    // Every leading "\" goes, so that a path once normalised stays as it is: a
    // section written out reads back as the same key.
    while (!p.empty() && p.front() == '\\')
        p.erase(0, 1);
    while (!p.empty() && p.back() == '\\')
        p.pop_back();
    return p;
}

void RegistryFile::parse(const std::string& input)
{
    m_keys.clear();
    m_index.clear();
    std::string content = input;
    // UTF-16 input is recognised by its byte order mark and converted. A UTF-8 mark is cut off,
    // since with it the first line would not match the header and would be refused.
    if (content.size() >= 2 && static_cast<unsigned char>(content[0]) == 0xFF &&
        static_cast<unsigned char>(content[1]) == 0xFE) {
        content = fromUtf16leBytes(content.substr(2));
    } else if (content.size() >= 3 && content.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        content.erase(0, 3);
    }

    const std::string rootPrefix = rootName(m_root);
    Key* current = nullptr;
    // Tells the two reasons for a null current apart: values under a skipped section are passed
    // over, while values before the first section are an error.
    bool inForeignSection = false;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    // pos may equal the size once, which reads an empty last line; after that line pos is one past
    // the size and the loop ends.
    while (pos <= content.size()) {
        // One logical line: hex lists may go on over lines ending in "\".
        std::string line;
        std::size_t firstLine = lineNumber + 1;
        for (;;) {
            std::size_t end = content.find('\n', pos);
            if (end == std::string::npos)
                end = content.size();
            std::string part = trim(content.substr(pos, end - pos));
            pos = end + 1;
            ++lineNumber;
            // A line is only ever continued once it holds "=hex", so the test
            // needs the new part alone after the first (a long list stays linear).
            // The "\" is a continuation mark even on the file's last line, as it
            // is on a line before an empty one, and all of a line's final "\"
            // go (no hex list ends in one): the value reads the same after the
            // file is written out again.
            if (!part.empty() && part.back() == '\\' &&
                (!line.empty() || part.find("=hex") != std::string::npos)) {
                while (!part.empty() && part.back() == '\\')
                    part.pop_back();
                line += part;
                if (pos <= content.size())
                    continue;
                break;
            }
            line += part;
            break;
        }
        if (line.empty() || line[0] == ';' || line == FileHeader || line == "REGEDIT4")
            continue;
        if (line[0] == '[') {
            // A lone "[" fails here as well, so size() - 2 below cannot wrap around.
            if (line.back() != ']')
                bad(firstLine, "sectie zonder ']'");
            std::string name = line.substr(1, line.size() - 2);
            if (!name.empty() && name[0] == '-') { // a deletion, not a key
                current = nullptr;
                inForeignSection = true;
                continue;
            }
            if (foldCase(name) == foldCase(rootPrefix)) {
                name.clear();
            } else if (startsWithFolded(name, rootPrefix + "\\")) {
                // HKEY_CURRENT_USER\Software\Qor becomes Software\Qor; the 1 is for the backslash.
                // The section of the root itself has the empty path.
                name = name.substr(rootPrefix.size() + 1);
            } else {
                // Another root's section has no place in this file; it is left out.
                current = nullptr;
                inForeignSection = true;
                continue;
            }
            inForeignSection = false;
            name = normaliseKeyPath(name);
            // Separators are counted, not levels: 511 of them make 512 levels and pass, 512 are
            // refused.
            if (std::count(name.begin(), name.end(), '\\') >= MaxKeyDepth)
                bad(firstLine, "sleutel dieper dan " + std::to_string(MaxKeyDepth) + " niveaus");
            // A section that appears twice yields the same key, so its values are merged. The
            // pointer is taken anew for each section, since ensure may add to m_keys.
            current = &ensure(name);
            continue;
        }
        if (inForeignSection)
            continue;
        if (!current)
            bad(firstLine, "waarde buiten een sectie");
        Value value;
        std::size_t p = 0;
        // "@" marks the key's default value, which is held under an empty name.
        if (line[0] == '@') {
            p = 1;
        } else if (line[0] == '"') {
            if (!readQuoted(line, p, value.name))
                bad(firstLine, "naam zonder sluitend aanhalingsteken");
        } else {
            bad(firstLine, "onbekende regel");
        }
        while (p < line.size() && line[p] == ' ')
            ++p;
        if (p >= line.size() || line[p] != '=')
            bad(firstLine, "'=' ontbreekt");
        std::string rest = trim(line.substr(p + 1));
        if (rest == "-")
            continue; // a deletion
        if (!rest.empty() && rest[0] == '"') {
            std::size_t q = 0;
            if (!readQuoted(rest, q, value.text))
                bad(firstLine, "tekst zonder sluitend aanhalingsteken");
            value.type = RegistryValueType::String;
        } else if (startsWithFolded(rest, "dword:")) {
            const std::string digits = rest.substr(6);
            char* stop = nullptr;
            const unsigned long n = std::strtoul(digits.c_str(), &stop, 16);
            // Empty digits need their own test, as strtoul would read them as a valid 0. At most
            // eight digits keep the number within 32 bits.
            if (digits.empty() || digits.size() > 8 || *stop != '\0')
                bad(firstLine, "ongeldig dword");
            value.type = RegistryValueType::DWord;
            // The bits are kept and read as signed: fffffffe becomes -2.
            value.number = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
        } else if (startsWithFolded(rest, "hex(2):")) {
            std::string bytes;
            if (!parseHexBytes(rest.substr(7), bytes))
                bad(firstLine, "ongeldige hex(2)-waarde");
            value.type = RegistryValueType::ExpandString;
            value.text = fromUtf16leBytes(bytes);
        } else {
            value.type = RegistryValueType::Other;
            // Kept word for word, apart from line joins and outer blanks, and written back by the
            // default branch of serialise.
            value.raw = rest;
        }
        // Of two values with the same folded name the later wins, in the place of the earlier, so
        // names stay unique within a key.
        if (Value* existing = findValue(*current, value.name)) {
            *existing = value;
        } else {
            current->values.push_back(value);
        }
    }
}

// Text goes out as it is held, in UTF-8 without a byte order mark, even if the file read was
// UTF-16.
std::string RegistryFile::serialise() const
{
    std::string out = FileHeader + "\r\n";
    for (const Key& key : m_keys) {
        out += "\r\n[";
        out += rootName(m_root);
        if (!key.path.empty())
            out += "\\" + key.path;
        out += "]\r\n";
        for (const Value& v : key.values) {
            out += v.name.empty() ? std::string("@") : quote(v.name);
            out += '=';
            switch (v.type) {
            case RegistryValueType::String:
                out += quote(v.text);
                break;
            case RegistryValueType::DWord: {
                // Six characters of prefix, eight digits and the NUL make 15, which fits in 16.
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "dword:%08x",
                              static_cast<std::uint32_t>(v.number));
                out += buffer;
                break;
            }
            case RegistryValueType::ExpandString: {
                out += "hex(2):";
                std::u16string units = utf8ToUtf16(v.text);
                // The terminator is stored with the text: "A" is written as hex(2):41,00,00,00,
                // all on one line.
                units += u'\0';
                bool first = true;
                for (const char16_t u : units) {
                    // The longest piece is ",41,00", six characters and the NUL.
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "%s%02x,%02x", first ? "" : ",",
                                  static_cast<unsigned>(u & 0xFF), static_cast<unsigned>(u >> 8));
                    out += buffer;
                    first = false;
                }
                break;
            }
            default:
                out += v.raw;
                break;
            }
            out += "\r\n";
        }
    }
    return out;
}

RegistryFile::Key* RegistryFile::find(const std::string& path)
{
    const auto it = m_index.find(foldCase(normaliseKeyPath(path)));
    // The index holds positions rather than pointers, so it stays right while m_keys grows.
    return it == m_index.end() ? nullptr : &m_keys[it->second];
}

bool RegistryFile::exists(const std::string& path) const
{
    const std::string folded = foldCase(normaliseKeyPath(path));
    // The root always exists, even if the file has no section for it; find gives null in that
    // case.
    if (folded.empty())
        return true;
    for (const Key& key : m_keys) {
        const std::string k = foldCase(key.path);
        // A key also exists when a deeper one does: software\qor proves software, but not soft,
        // because a backslash must follow the match.
        if (k == folded || (k.size() > folded.size() && k.compare(0, folded.size(), folded) == 0 &&
                            k[folded.size()] == '\\'))
            return true;
    }
    return false;
}

RegistryFile::Key& RegistryFile::ensure(const std::string& path)
{
    const std::string p = normaliseKeyPath(path);
    if (Key* key = find(p))
        return *key;
    // A key the reader would refuse is not made: it would leave a file that cannot be read.
    if (std::count(p.begin(), p.end(), '\\') >= MaxKeyDepth)
        throw RegistryError("Sleutel dieper dan " + std::to_string(MaxKeyDepth) + " niveaus");
    // Parents first, as an export lists them.
    const std::size_t cut = p.rfind('\\');
    // The depth was checked first, so a refused path leaves no parents behind. Each step removes
    // one level, which ends the recursion; the root is not added as a parent.
    if (cut != std::string::npos)
        ensure(p.substr(0, cut));
    // The size is the position the new key is about to take, so it must be read after the parents
    // are in and before the push: for A\B in an empty file, A gets 0 and A\B gets 1.
    m_index.emplace(foldCase(p), m_keys.size());
    m_keys.push_back(Key{p, {}});
    return m_keys.back();
}

// Returns a pointer into the key, so callers can replace the value in place. An empty name finds
// the default value.
RegistryFile::Value* RegistryFile::findValue(Key& key, const std::string& name)
{
    const std::string folded = foldCase(name);
    for (Value& v : key.values)
        if (foldCase(v.name) == folded)
            return &v;
    return nullptr;
}

} // namespace platform::posix
