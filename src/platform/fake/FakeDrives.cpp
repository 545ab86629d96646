/*
 * Answers drive questions from a map keyed by upper-case letter. Tests fill it through add and the
 * Drive reference it returns, and failures planted there or for the listing come out as exceptions
 * from the matching query.
 */
#include "platform/fake/FakeDrives.h"

#include "core/Errors.h"
#include "platform/Folders.h"

namespace platform::fake {

namespace {

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

FakeDrives::Drive& FakeDrives::add(char letter, DriveType type)
{
    // Adding a letter again changes its type but keeps its folders, root and planted errors.
    Drive& d = m_drives[upper(letter)];
    d.type = type;
    return d;
}

std::uint32_t FakeDrives::logicalDrives()
{
    if (m_listingFailure)
        throw core::Exception(*m_listingFailure);
    std::uint32_t mask = 0;
    // Bit 0 stands for A, so drives A and C give 1 + 4 = 5.
    for (const auto& [letter, drive] : m_drives)
        if (letter >= 'A' && letter <= 'Z')
            mask |= 1u << (letter - 'A');
    return mask;
}

DriveType FakeDrives::driveType(const std::string& text)
{
    // Recorded before the checks, so that texts turned away below are listed too.
    m_typeQueries.push_back(text);
    if (text.size() < 2 || text.size() > 3 || text[1] != ':' ||
        (text.size() == 3 && text[2] != '\\' && text[2] != '/'))
        return DriveType::NoRootDir;
    const auto it = m_drives.find(upper(text[0]));
    if (it == m_drives.end())
        return DriveType::NoRootDir;
    if (it->second.typeFailure)
        throw core::Exception(*it->second.typeFailure);
    return it->second.type;
}

std::string FakeDrives::rootPath(char letter)
{
    const auto it = m_drives.find(upper(letter));
    if (it != m_drives.end() && !it->second.root.empty())
        return it->second.root;
    return std::string(1, upper(letter)) + ":" + pathSeparator;
}

bool FakeDrives::folderExistsOnDrive(char letter, const std::string& relativeFolder)
{
    const auto it = m_drives.find(upper(letter));
    if (it == m_drives.end())
        throw core::IOError("The system cannot find the path specified.", 3);
    if (it->second.enterError)
        throw core::IOError(it->second.enterError->second, it->second.enterError->first);
    // The folder must match the stored text exactly, including letter case and separators.
    return it->second.folders.count(relativeFolder) > 0;
}

} // namespace platform::fake
