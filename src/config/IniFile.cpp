/*
 * Holds a configuration file as a list of lines, each with its exact text and line ending beside
 * the section name or the key and value parsed from it. Parsing fills the list, lookups walk it
 * while tracking the current section, and saving joins the texts and endings again, so untouched
 * lines come back byte for byte. Edits replace, insert or erase single lines and stay in memory
 * until saved. Names are compared with ASCII case folded, and where a key occurs more than once
 * the last line counts for reading.
 */
#include "config/IniFile.h"

#include "core/Errors.h"
#include "core/Text.h"

#include <cerrno>
#include <cstdlib>
#include <unordered_map>

namespace config {

namespace {

const std::string utf8Signature = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string withoutBlanks(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Accepts a value only when the whole text is one decimal number within 32 bits: "3050" gives
// 3050, while "3050x", an empty text and "2147483648" give nothing.
std::optional<std::int32_t> asNumber(const std::string& v)
{
    if (v.empty())
        return std::nullopt;
    // strtoll leaves errno alone on success, so an old ERANGE would otherwise make a good number
    // look out of range.
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(v.c_str(), &end, 10);
    if (end != v.c_str() + v.size() || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(n);
}

} // namespace

// Classifies one line while keeping its text and ending untouched. A line that is neither a
// section nor a key, such as a comment, keeps the default kind, so lookups pass over it and it is
// still written back.
IniFile::Line IniFile::parseLine(std::string text, std::string ending)
{
    Line r;
    r.text = std::move(text);
    r.ending = std::move(ending);
    const std::string trimmed = withoutBlanks(r.text);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#')
        return r;
    if (trimmed[0] == '[') {
        // Without its "]" the line names no section; it is passed over and the
        // section before it goes on, as conventional readers do.
        const std::size_t closing = trimmed.find(']');
        if (closing != std::string::npos) {
            r.kind = Line::Kind::Section;
            r.name = withoutBlanks(trimmed.substr(1, closing - 1));
        }
        return r;
    }
    // The first "=" splits the line, so "a = b=c" gives the name "a" and the value "b=c". A
    // semicolon after the "=" is part of the value.
    const std::size_t is = trimmed.find('=');
    if (is == std::string::npos)
        return r;
    std::string key = withoutBlanks(trimmed.substr(0, is));
    if (key.empty())
        return r;
    r.kind = Line::Kind::Key;
    r.name = std::move(key);
    r.value = withoutBlanks(trimmed.substr(is + 1));
    return r;
}

// Replaces whatever was held before: an absent file empties the lines as well. When reading fails
// the exception comes before the parse, so the earlier lines remain.
bool IniFile::load(platform::Folders& folders, const std::string& path)
{
    if (!folders.fileExists(path)) {
        parse({});
        return false;
    }
    std::string content;
    if (!folders.readFile(path, content))
        throw core::Exception("Kan configuratiebestand niet lezen: " + path);
    parse(content);
    return true;
}

void IniFile::parse(const std::string& content)
{
    m_lines.clear();
    // The mark is remembered and skipped here; left in the text, it would hide a "[" on the first
    // line from parseLine. Content shorter than the mark simply compares unequal.
    m_bom = content.compare(0, utf8Signature.size(), utf8Signature) == 0;
    std::size_t pos = m_bom ? utf8Signature.size() : 0;
    while (pos < content.size()) {
        std::size_t breakAt = content.find_first_of("\r\n", pos);
        if (breakAt == std::string::npos) {
            // A last line without a line break gets an empty ending, so text() adds none. Content
            // that does end in a break produces no extra empty line.
            m_lines.push_back(parseLine(content.substr(pos), {}));
            break;
        }
        // CR LF counts as one break of two characters, a lone CR or LF as one. Each line keeps its
        // own ending, so a file with mixed endings survives.
        const std::size_t breakLength =
            content[breakAt] == '\r' && breakAt + 1 < content.size() && content[breakAt + 1] == '\n'
                ? 2
                : 1;
        m_lines.push_back(
            parseLine(content.substr(pos, breakAt - pos), content.substr(breakAt, breakLength)));
        pos = breakAt + breakLength;
    }
}

std::string IniFile::text() const
{
    std::string out = m_bom ? utf8Signature : std::string();
    for (const Line& r : m_lines) {
        out += r.text;
        out += r.ending;
    }
    return out;
}

void IniFile::save(platform::Folders& folders, const std::string& path) const
{
    folders.writeFile(path, text());
}

// Gives the indexes of the key's lines in ascending order, from every part of the file that
// carries the section's name. lastLine and removeKey rely on that order.
std::vector<std::size_t> IniFile::keyLines(const std::string& section, const std::string& key) const
{
    const std::string s = core::foldAscii(section);
    const std::string k = core::foldAscii(key);
    std::vector<std::size_t> out;
    bool inSection = false; // lines before the first section belong to none
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& r = m_lines[i];
        if (r.kind == Line::Kind::Section)
            inSection = core::foldAscii(r.name) == s;
        else if (inSection && r.kind == Line::Kind::Key && core::foldAscii(r.name) == k)
            out.push_back(i);
    }
    return out;
}

// The pointer refers into m_lines and holds only until the list is changed; it is null when the
// key is absent.
const IniFile::Line* IniFile::lastLine(const std::string& section, const std::string& key) const
{
    const std::vector<std::size_t> lines = keyLines(section, key);
    return lines.empty() ? nullptr : &m_lines[lines.back()];
}

bool IniFile::hasKey(const std::string& section, const std::string& key) const
{
    return lastLine(section, key) != nullptr;
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& fallback) const
{
    const Line* r = lastLine(section, key);
    return r ? r->value : fallback;
}

std::optional<std::int32_t> IniFile::readNumber(const std::string& section,
                                                const std::string& key) const
{
    const Line* r = lastLine(section, key);
    return r ? asNumber(r->value) : std::nullopt;
}

std::int32_t IniFile::readInteger(const std::string& section, const std::string& key,
                                  std::int32_t fallback) const
{
    return readNumber(section, key).value_or(fallback);
}

std::vector<std::pair<std::string, std::string>>
IniFile::sectionEntries(const std::string& section) const
{
    const std::string s = core::foldAscii(section);
    std::vector<std::pair<std::string, std::string>> out;
    // Maps the folded key to its index in the result. "Port=1" followed by "PORT=2" gives one
    // entry, "Port" with "2", at the place of the first.
    std::unordered_map<std::string, std::size_t> position;
    bool inSection = false;
    for (const Line& r : m_lines) {
        if (r.kind == Line::Kind::Section) {
            inSection = core::foldAscii(r.name) == s;
        } else if (inSection && r.kind == Line::Kind::Key) {
            const auto [it, isNew] = position.emplace(core::foldAscii(r.name), out.size());
            if (isNew)
                out.emplace_back(r.name, r.value);
            else
                out[it->second].second = r.value; // the last one counts
        }
    }
    return out;
}

std::string IniFile::lineEnd() const
{
    for (const Line& r : m_lines)
        if (!r.ending.empty())
            return r.ending;
    return "\n";
}

// Returns the reason for refusing the value, or null when it can be stored; an empty value is
// accepted.
const char* IniFile::unstorable(const std::string& value)
{
    // A line break would end the line and could start another key; the host's reader ends a
    // value at a NUL; a reader drops the blanks around a value.
    if (core::hasLineBreakOrNul(value))
        return "een regeleinde of NUL-teken kan niet in het configuratiebestand worden bewaard.";
    if (!value.empty() && (isBlank(value.front()) || isBlank(value.back())))
        return "een spatie of tab aan het begin of eind gaat bij het inlezen verloren.";
    return nullptr;
}

void IniFile::writeString(const std::string& section, const std::string& key,
                          const std::string& value)
{
    // Checked before any line is touched, so a refused value leaves the data as it was.
    if (const char* reason = unstorable(value))
        throw core::Exception("Kan configuratiebestand niet wijzigen: waarde voor " + key + ": " +
                              reason);
    const std::vector<std::size_t> lines = keyLines(section, key);
    // Every line of the key gets the value, so that a reader taking the first
    // and one taking the last read the same.
    for (const std::size_t i : lines) {
        Line& r = m_lines[i];
        // An equal value leaves the line alone, including blanks around its "=". A changed line is
        // rebuilt with the file's own spelling of the key and its old ending.
        if (r.value != value)
            r = parseLine(r.name + "=" + value, r.ending);
    }
    if (!lines.empty())
        return;

    const std::string eol = lineEnd();
    const std::string s = core::foldAscii(section);
    // After the last line of the section's last part that holds something: a
    // comment or blank lines before the next section stay with that section.
    std::size_t insertAt = m_lines.size() + 1; // none yet
    bool inSection = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& r = m_lines[i];
        if (r.kind == Line::Kind::Section)
            inSection = core::foldAscii(r.name) == s;
        const std::string trimmed = withoutBlanks(r.text);
        const bool fileContent = !trimmed.empty() && trimmed[0] != ';' && trimmed[0] != '#';
        if (inSection && fileContent)
            insertAt = i + 1;
    }
    if (insertAt > m_lines.size()) {
        if (!m_lines.empty()) {
            // An unterminated last line must be closed first, or the new header would be joined to
            // it on writing.
            if (m_lines.back().ending.empty())
                m_lines.back().ending = eol;
            if (!withoutBlanks(m_lines.back().text).empty())
                m_lines.push_back(parseLine({}, eol));
        }
        m_lines.push_back(parseLine("[" + section + "]", eol));
        insertAt = m_lines.size();
    }
    // The same applies when the key follows an unterminated line: "[A]", "x=1" without a break
    // becomes "x=1" with one, then "y=2".
    if (m_lines[insertAt - 1].ending.empty())
        m_lines[insertAt - 1].ending = eol;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                   parseLine(key + "=" + value, eol));
}

void IniFile::writeInteger(const std::string& section, const std::string& key, std::int32_t value)
{
    writeString(section, key, std::to_string(value));
}

void IniFile::removeKey(const std::string& section, const std::string& key)
{
    const std::vector<std::size_t> lines = keyLines(section, key);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*it));
}

} // namespace config
