/*
 * Keeps files and folders in memory under paths cleaned by normal, which the lookups apply as
 * well, so both sides must go through it. Refused paths are kept apart and block only new folders
 * and writes; what already exists stays readable.
 */
#include "platform/fake/FakeFolders.h"

#include "core/Errors.h"

namespace platform::fake {

namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Cuts at the last separator: "/a/b" gives "/a", while "/a" and "a" both give an empty text, which
// the callers take as having no parent to check.
std::string parentOf(const std::string& path)
{
    std::size_t cut = path.size();
    while (cut > 0 && !isSeparator(path[cut - 1]))
        --cut;
    if (cut == 0)
        return {};
    return path.substr(0, cut - 1);
}

} // namespace

// Keeps the first separator of a run, so "a//b" becomes "a/b". A single one at the end stays.
std::string FakeFolders::normal(const std::string& path)
{
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // A leading pair stays, for a network path.
        if (i > 1 && isSeparator(path[i]) && isSeparator(path[i - 1]))
            continue;
        out += path[i];
    }
    return out;
}

bool FakeFolders::refused(const std::string& path) const
{
    // The separator test keeps a refusal of "/a/b" from covering "/a/bc".
    for (const std::string& r : m_refused)
        if (path == r || (path.size() > r.size() && path.compare(0, r.size(), r) == 0 &&
                          isSeparator(path[r.size()])))
            return true;
    return false;
}

bool FakeFolders::createFolders(const std::string& path)
{
    std::string p = normal(path);
    while (!p.empty() && isSeparator(p.back()) && p.size() > 1)
        p.pop_back();
    if (p.empty() || m_files.count(p))
        return false;
    // Tested before the refusal, so a folder made earlier still counts as created.
    if (m_folders.count(p))
        return true;
    if (refused(p))
        return false;
    const std::string parent = parentOf(p);
    // Parents come first by recursion, and this folder is added only when they all succeeded.
    if (!parent.empty() && !createFolders(parent))
        return false;
    m_folders.insert(p);
    return true;
}

bool FakeFolders::readFile(const std::string& path, std::string& content)
{
    const auto it = m_files.find(normal(path));
    if (it == m_files.end()) {
        content.clear();
        return false;
    }
    content = it->second;
    return true;
}

void FakeFolders::writeFile(const std::string& path, const std::string& content)
{
    const std::string p = normal(path);
    const std::string parent = parentOf(p);
    // Missing parents are an error here, unlike in addFile, which makes them.
    if (refused(p) || (!parent.empty() && !m_folders.count(parent)))
        throw core::IOError("Kan bestand niet schrijven: " + path, 3);
    m_files[p] = content;
}

void FakeFolders::addFile(const std::string& path, const std::string& content)
{
    const std::string p = normal(path);
    const std::string parent = parentOf(p);
    if (!parent.empty())
        createFolders(parent);
    m_files[p] = content;
}

const std::string* FakeFolders::content(const std::string& path) const
{
    // The pointer leads into the map, so a later write to the same file changes the text it shows.
    const auto it = m_files.find(normal(path));
    return it == m_files.end() ? nullptr : &it->second;
}

} // namespace platform::fake
