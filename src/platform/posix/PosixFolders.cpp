/*
 * Answers questions about files and folders through stat and std::filesystem, and leaves reading
 * and writing of contents to the helpers in PosixFiles.
 */
#include "platform/posix/PosixFolders.h"

#include "core/Errors.h"
#include "platform/posix/PosixFiles.h"

#include <filesystem>
#include <sys/stat.h>

namespace platform {

namespace posix {

std::string PosixFolders::commonAppData()
{
    const std::string dirs = environment("XDG_CONFIG_DIRS");
    // "/srv/conf:/etc/xdg" gives "/srv/conf". If the first entry is empty or relative, later ones
    // are not tried.
    std::string first = dirs.substr(0, dirs.find(':'));
    // The base directory rules accept absolute paths only.
    if (!first.empty() && first.front() == '/')
        return first;
    return "/etc/xdg";
}

bool PosixFolders::createFolders(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The outcome is judged by what is there now, so a folder that existed already is a success
    // too.
    return std::filesystem::is_directory(path, ec);
}

bool PosixFolders::fileExists(const std::string& path)
{
    struct stat st
    {
    };
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool PosixFolders::folderExists(const std::string& path)
{
    struct stat st
    {
    };
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFolders::readFile(const std::string& path, std::string& content)
{
    try {
        return readWholeFile(path, content);
    } catch (const core::IOError&) {
        // An unreadable file looks the same to the caller as a missing one; a part already read is
        // dropped.
        content.clear();
        return false;
    }
}

void PosixFolders::writeFile(const std::string& path, const std::string& content)
{
    writeFileAtomically(path, content);
}

} // namespace posix

Folders& defaultFolders()
{
    static posix::PosixFolders folders;
    return folders;
}

} // namespace platform
