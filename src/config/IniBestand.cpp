/*
 * Holds an INI file as a list of lines, each with its original text, its own line ending and, for
 * section headers and keys, the parsed name and value. Loading splits the content into that list,
 * lookups walk it from the top while tracking the current section, and saving joins the texts and
 * endings again, so untouched lines come back byte for byte. When a key occurs more than once in a
 * section, reading takes the last one, while writing and removing handle them all. Changes stay in
 * memory until bewaar is called.
 */
#include "config/IniBestand.h"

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

std::string zonderBlanco(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Accepts a text only if strtoll uses it up entirely and the result fits 32 bits: "42" gives 42,
// while "42x" and "3000000000" give nothing. The empty text is turned away first, because strtoll
// would stop at its start, which is also its end, and it would pass for 0. errno is reset because
// strtoll sets it on overflow but does not clear it on success.
std::optional<std::int32_t> alsGetal(const std::string& v)
{
    if (v.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(v.c_str(), &end, 10);
    if (end != v.c_str() + v.size() || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(n);
}

} // namespace

// Classifies one line and keeps its text and ending as they came; trimming affects just the parsed
// name and value. The first "=" divides key from value, so " a = b=c" gives the name "a" and the
// value "b=c". A line that is blank, a comment, without "=" or without a name before it keeps the
// default kind, which the lookups skip but tekst still writes.
IniBestand::Regel IniBestand::ontleed(std::string tekst, std::string einde)
{
    Regel r;
    r.tekst = std::move(tekst);
    r.einde = std::move(einde);
    const std::string kern = zonderBlanco(r.tekst);
    if (kern.empty() || kern[0] == ';' || kern[0] == '#')
        return r;
    if (kern[0] == '[') {
        // Without its "]" the line names no section; it is passed over and the
        // section before it goes on, as conventional readers do.
        const std::size_t sluit = kern.find(']');
        if (sluit != std::string::npos) {
            r.soort = Regel::Soort::Sectie;
            r.naam = zonderBlanco(kern.substr(1, sluit - 1));
        }
        return r;
    }
    const std::size_t is = kern.find('=');
    if (is == std::string::npos)
        return r;
    std::string sleutel = zonderBlanco(kern.substr(0, is));
    if (sleutel.empty())
        return r;
    r.soort = Regel::Soort::Sleutel;
    r.naam = std::move(sleutel);
    r.waarde = zonderBlanco(kern.substr(is + 1));
    return r;
}

// An absent file also clears what was held before, whereas a failed read throws before parse and
// leaves the earlier lines in place.
bool IniBestand::laad(platform::Folders& folders, const std::string& path)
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

// Replaces the held lines. The signature is taken off first, as a "[" right behind it would
// otherwise not be the first character of its line; m_bom remembers it for tekst.
void IniBestand::parse(const std::string& content)
{
    m_regels.clear();
    m_bom = content.compare(0, utf8Signature.size(), utf8Signature) == 0;
    std::size_t pos = m_bom ? utf8Signature.size() : 0;
    while (pos < content.size()) {
        std::size_t eind = content.find_first_of("\r\n", pos);
        if (eind == std::string::npos) {
            m_regels.push_back(ontleed(content.substr(pos), {}));
            break;
        }
        // "\r\n" counts as one ending, a lone "\r" or "\n" as one too. In "a\r\nb" the break is at
        // 1 with length 2, so the next line starts at 3 and "b" is stored with an empty ending.
        const std::size_t lengte =
            content[eind] == '\r' && eind + 1 < content.size() && content[eind + 1] == '\n' ? 2 : 1;
        m_regels.push_back(ontleed(content.substr(pos, eind - pos), content.substr(eind, lengte)));
        pos = eind + lengte;
    }
}

std::string IniBestand::tekst() const
{
    std::string out = m_bom ? utf8Signature : std::string();
    for (const Regel& r : m_regels) {
        out += r.tekst;
        out += r.einde;
    }
    return out;
}

void IniBestand::bewaar(platform::Folders& folders, const std::string& path) const
{
    folders.writeFile(path, tekst());
}

// Gives the indexes in ascending order, gathered over each part of a section that occurs more than
// once. They hold until a line is inserted or erased.
std::vector<std::size_t> IniBestand::sleutelRegels(const std::string& sectie,
                                                   const std::string& sleutel) const
{
    const std::string s = core::foldAscii(sectie);
    const std::string k = core::foldAscii(sleutel);
    std::vector<std::size_t> out;
    bool binnen = false; // lines before the first section belong to none
    for (std::size_t i = 0; i < m_regels.size(); ++i) {
        const Regel& r = m_regels[i];
        if (r.soort == Regel::Soort::Sectie)
            binnen = core::foldAscii(r.naam) == s;
        else if (binnen && r.soort == Regel::Soort::Sleutel && core::foldAscii(r.naam) == k)
            out.push_back(i);
    }
    return out;
}

// The pointer leads into m_regels, so it must not be kept across a change to the lines.
const IniBestand::Regel* IniBestand::laatste(const std::string& sectie,
                                             const std::string& sleutel) const
{
    const std::vector<std::size_t> regels = sleutelRegels(sectie, sleutel);
    return regels.empty() ? nullptr : &m_regels[regels.back()];
}

bool IniBestand::heeftSleutel(const std::string& sectie, const std::string& sleutel) const
{
    return laatste(sectie, sleutel) != nullptr;
}

std::string IniBestand::leesString(const std::string& sectie, const std::string& sleutel,
                                   const std::string& standaard) const
{
    const Regel* r = laatste(sectie, sleutel);
    return r ? r->waarde : standaard;
}

std::optional<std::int32_t> IniBestand::leesGetal(const std::string& sectie,
                                                  const std::string& sleutel) const
{
    const Regel* r = laatste(sectie, sleutel);
    return r ? alsGetal(r->waarde) : std::nullopt;
}

std::int32_t IniBestand::leesInteger(const std::string& sectie, const std::string& sleutel,
                                     std::int32_t standaard) const
{
    return leesGetal(sectie, sleutel).value_or(standaard);
}

// A repeated key keeps the place and spelling of its first line but takes the value of its last:
// A=1, b=2, a=3 gives A=3, b=2.
std::vector<std::pair<std::string, std::string>>
IniBestand::sectieRegels(const std::string& sectie) const
{
    const std::string s = core::foldAscii(sectie);
    std::vector<std::pair<std::string, std::string>> out;
    std::unordered_map<std::string, std::size_t> plaats;
    bool binnen = false;
    for (const Regel& r : m_regels) {
        if (r.soort == Regel::Soort::Sectie) {
            binnen = core::foldAscii(r.naam) == s;
        } else if (binnen && r.soort == Regel::Soort::Sleutel) {
            const auto [it, nieuw] = plaats.emplace(core::foldAscii(r.naam), out.size());
            if (nieuw)
                out.emplace_back(r.naam, r.waarde);
            else
                out[it->second].second = r.waarde; // the last one counts
        }
    }
    return out;
}

std::string IniBestand::regeleinde() const
{
    for (const Regel& r : m_regels)
        if (!r.einde.empty())
            return r.einde;
    return "\n";
}

// Gives the reason a value would not read back the same, or null when it can be stored. An empty
// value is accepted.
const char* IniBestand::onbewaarbaar(const std::string& waarde)
{
    // A line break would end the line and could start another key; the host's reader ends a
    // value at a NUL; a reader drops the blanks around a value.
    if (core::hasLineBreakOrNul(waarde))
        return "een regeleinde of NUL-teken kan niet in het configuratiebestand worden bewaard.";
    if (!waarde.empty() && (isBlank(waarde.front()) || isBlank(waarde.back())))
        return "een spatie of tab aan het begin of eind gaat bij het inlezen verloren.";
    return nullptr;
}

// The check comes before any change, so a refused value leaves the lines as they were. An existing
// key is changed in place and keeps its name and ending, though indentation and blanks around "="
// go; a line that already has the value is left alone.
void IniBestand::schrijfString(const std::string& sectie, const std::string& sleutel,
                               const std::string& waarde)
{
    if (const char* waarom = onbewaarbaar(waarde))
        throw core::Exception("Kan configuratiebestand niet wijzigen: waarde voor " + sleutel +
                              ": " + waarom);
    const std::vector<std::size_t> regels = sleutelRegels(sectie, sleutel);
    // Every line of the key gets the value, so that a reader taking the first
    // and one taking the last read the same.
    for (const std::size_t i : regels) {
        Regel& r = m_regels[i];
        if (r.waarde != waarde)
            r = ontleed(r.naam + "=" + waarde, r.einde);
    }
    if (!regels.empty())
        return;

    const std::string eol = regeleinde();
    const std::string s = core::foldAscii(sectie);
    // After the last line of the section's last part that holds something: a
    // comment or blank lines before the next section stay with that section.
    std::size_t invoeg = m_regels.size() + 1; // none yet
    bool binnen = false;
    for (std::size_t i = 0; i < m_regels.size(); ++i) {
        const Regel& r = m_regels[i];
        if (r.soort == Regel::Soort::Sectie)
            binnen = core::foldAscii(r.naam) == s;
        const std::string kern = zonderBlanco(r.tekst);
        // The section's own header counts as content, so a section without keys gets its first key
        // directly below the header.
        const bool inhoud = !kern.empty() && kern[0] != ';' && kern[0] != '#';
        if (binnen && inhoud)
            invoeg = i + 1;
    }
    // The start value lies one beyond any real position, so it still stands here when the section
    // was not found. The section is then added at the end, after one blank line unless the last
    // line is blank already: "a=1" without an ending becomes "a=1", a blank line, the header and
    // the key.
    if (invoeg > m_regels.size()) {
        if (!m_regels.empty()) {
            if (m_regels.back().einde.empty())
                m_regels.back().einde = eol;
            if (!zonderBlanco(m_regels.back().tekst).empty())
                m_regels.push_back(ontleed({}, eol));
        }
        m_regels.push_back(ontleed("[" + sectie + "]", eol));
        invoeg = m_regels.size();
    }
    // The line above may be the file's last and lack an ending; without this, adding b=2 after a=1
    // would give "a=1b=2".
    if (m_regels[invoeg - 1].einde.empty())
        m_regels[invoeg - 1].einde = eol;
    m_regels.insert(m_regels.begin() + static_cast<std::ptrdiff_t>(invoeg),
                    ontleed(sleutel + "=" + waarde, eol));
}

void IniBestand::schrijfInteger(const std::string& sectie, const std::string& sleutel,
                                std::int32_t waarde)
{
    schrijfString(sectie, sleutel, std::to_string(waarde));
}

void IniBestand::verwijderSleutel(const std::string& sectie, const std::string& sleutel)
{
    const std::vector<std::size_t> regels = sleutelRegels(sectie, sleutel);
    // Runs from the back, since erasing a line shifts the indexes of those after it. The section
    // header stays, even when no key is left.
    for (auto it = regels.rbegin(); it != regels.rend(); ++it)
        m_regels.erase(m_regels.begin() + static_cast<std::ptrdiff_t>(*it));
}

} // namespace config
