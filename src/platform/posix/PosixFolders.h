// Files and folders on Linux. The shared application-data folder is the first
// folder of $XDG_CONFIG_DIRS, else /etc/xdg.
#pragma once

#include "platform/Folders.h"

namespace platform::posix {

class PosixFolders : public Folders
{
public:
    std::string commonAppData() override;
    bool createFolders(const std::string& path) override;
    bool fileExists(const std::string& path) override;
    bool folderExists(const std::string& path) override;
    bool readFile(const std::string& path, std::string& content) override;
    void writeFile(const std::string& path, const std::string& content) override;
};

} // namespace platform::posix
