// Files and folders on Windows, through the wide-character API. The shared
// application-data folder is CSIDL_COMMON_APPDATA.
#pragma once

#include "platform/Folders.h"

namespace platform::win32 {

class WinFolders : public Folders
{
public:
    std::string commonAppData() override;
    bool createFolders(const std::string& path) override;
    bool fileExists(const std::string& path) override;
    bool folderExists(const std::string& path) override;
    bool readFile(const std::string& path, std::string& content) override;
    void writeFile(const std::string& path, const std::string& content) override;
};

} // namespace platform::win32
