// Files and folders, with paths as UTF-8 text in the platform's own form.
#pragma once

#include <string>

namespace platform {

// The separator of file paths on this platform.
#ifdef _WIN32
inline constexpr char pathSeparator = '\\';
#else
inline constexpr char pathSeparator = '/';
#endif

class Folders
{
public:
    virtual ~Folders() = default;
    // The folder for application data shared by all users; empty when the
    // system cannot tell.
    virtual std::string commonAppData() = 0;
    // Creates the folder with any missing parents; true when it exists afterwards.
    virtual bool createFolders(const std::string& path) = 0;
    virtual bool fileExists(const std::string& path) = 0;
    virtual bool folderExists(const std::string& path) = 0;
    // The whole file; false when it cannot be read.
    virtual bool readFile(const std::string& path, std::string& content) = 0;
    // Replaces the whole file so that a failure never leaves half a file
    // (a new file first, then a rename). Throws core::IOError on failure.
    virtual void writeFile(const std::string& path, const std::string& content) = 0;
};

Folders& defaultFolders();

} // namespace platform
