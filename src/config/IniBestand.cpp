#include "config/IniBestand.h"

#include "core/Errors.h"

#include <cerrno>
#include <cstdlib>
#include <list>

// UTF-8 is held as bytes in char strings; names are compared by the generic
// case-insensitive class, which folds ASCII letters only and is safe for UTF-8.
#define SI_NO_MBCS
#ifndef _WIN32
#define SI_CONVERT_ICU
#endif
#include <SimpleIni.h>

namespace config {

namespace {

const std::string utf8Signature = "\xEF\xBB\xBF";

// The reader takes a section name up to the next "]" even across line ends,
// which would write the lines that follow into the name on the next save. Such
// a file is refused instead of being rewritten wrongly.
void controleerSectiekoppen(const std::string& content)
{
    std::size_t regel = 1;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t einde = content.find_first_of("\r\n", pos);
        if (einde == std::string::npos)
            einde = content.size();
        std::size_t begin = content.find_first_not_of(" \t", pos);
        if (begin < einde && content[begin] == '[' && content.find(']', begin) >= einde)
            throw core::Exception("Ongeldige regel " + std::to_string(regel) +
                                  " in configuratiebestand: sectienaam zonder ']'");
        if (einde < content.size() && content[einde] == '\r' && einde + 1 < content.size() &&
            content[einde + 1] == '\n')
            ++einde;
        pos = einde + 1;
        ++regel;
    }
}

} // namespace

struct IniBestand::Impl
{
    Impl()
    {
        ini.SetUnicode(true);
        ini.SetMultiKey(false);
        ini.SetSpaces(false);
    }
    CSimpleIniA ini;
    bool signature = false;
    bool crlf = false;
};

IniBestand::IniBestand() : m_impl(std::make_unique<Impl>()) {}

IniBestand::~IniBestand() = default;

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

void IniBestand::parse(const std::string& content)
{
    controleerSectiekoppen(content);
    m_impl->ini.Reset();
    m_impl->signature = content.compare(0, utf8Signature.size(), utf8Signature) == 0;
    m_impl->crlf = content.find("\r\n") != std::string::npos;
    const SI_Error rc = m_impl->ini.LoadData(content);
    if (rc < 0)
        throw core::Exception("Kan configuratiebestand niet verwerken (fout " + std::to_string(rc) +
                              ")");
}

std::string IniBestand::tekst() const
{
    std::string raw;
    const SI_Error rc = m_impl->ini.Save(raw, m_impl->signature);
    if (rc < 0)
        throw core::Exception("Kan configuratiebestand niet opmaken (fout " + std::to_string(rc) +
                              ")");
    // The writer puts two empty lines before each section: one is kept, and none
    // at the start. The file keeps the line ends it had.
    std::string out;
    out.reserve(raw.size());
    const std::string eol = m_impl->crlf ? "\r\n" : "\n";
    bool previousEmpty = true; // no empty line at the start either
    std::size_t pos = 0;
    while (pos < raw.size()) {
        std::size_t end = raw.find('\n', pos);
        if (end == std::string::npos)
            end = raw.size();
        std::string line = raw.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        pos = end + 1;
        const bool empty = line.empty();
        if (empty && previousEmpty)
            continue;
        out += line;
        out += eol;
        previousEmpty = empty;
    }
    return out;
}

void IniBestand::bewaar(platform::Folders& folders, const std::string& path) const
{
    folders.writeFile(path, tekst());
}

bool IniBestand::heeftSleutel(const std::string& sectie, const std::string& sleutel) const
{
    return m_impl->ini.GetValue(sectie.c_str(), sleutel.c_str(), nullptr) != nullptr;
}

std::string IniBestand::leesString(const std::string& sectie, const std::string& sleutel,
                                   const std::string& standaard) const
{
    const char* v = m_impl->ini.GetValue(sectie.c_str(), sleutel.c_str(), nullptr);
    return v ? std::string(v) : standaard;
}

std::int32_t IniBestand::leesInteger(const std::string& sectie, const std::string& sleutel,
                                     std::int32_t standaard) const
{
    const char* v = m_impl->ini.GetValue(sectie.c_str(), sleutel.c_str(), nullptr);
    if (!v || *v == '\0')
        return standaard;
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(v, &end, 10);
    if (*end != '\0' || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return standaard;
    return static_cast<std::int32_t>(n);
}

std::vector<std::pair<std::string, std::string>>
IniBestand::sectieRegels(const std::string& sectie) const
{
    std::vector<std::pair<std::string, std::string>> out;
    CSimpleIniA::TNamesDepend keys;
    if (!m_impl->ini.GetAllKeys(sectie.c_str(), keys))
        return out;
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    for (const auto& key : keys) {
        const char* v = m_impl->ini.GetValue(sectie.c_str(), key.pItem, "");
        out.emplace_back(key.pItem, v ? v : "");
    }
    return out;
}

void IniBestand::schrijfString(const std::string& sectie, const std::string& sleutel,
                               const std::string& waarde)
{
    const SI_Error rc = m_impl->ini.SetValue(sectie.c_str(), sleutel.c_str(), waarde.c_str());
    if (rc < 0)
        throw core::Exception("Kan configuratiebestand niet wijzigen (fout " + std::to_string(rc) +
                              ")");
}

void IniBestand::schrijfInteger(const std::string& sectie, const std::string& sleutel,
                                std::int32_t waarde)
{
    schrijfString(sectie, sleutel, std::to_string(waarde));
}

void IniBestand::verwijderSleutel(const std::string& sectie, const std::string& sleutel)
{
    m_impl->ini.Delete(sectie.c_str(), sleutel.c_str());
}

} // namespace config
