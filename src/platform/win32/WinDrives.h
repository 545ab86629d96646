// Drive letters on Windows: GetLogicalDrives and GetDriveTypeW; a drive's root
// is entered with SetCurrentDirectoryW to learn whether it can be used, and
// the previous current directory is put back at once (the module runs in the
// host's process).
#pragma once

#include "platform/Drives.h"

namespace platform::win32 {

class WinDrives : public Drives
{
public:
    std::uint32_t logicalDrives() override;
    DriveType driveType(const std::string& text) override;
    std::string rootPath(char letter) override;
    bool folderExistsOnDrive(char letter, const std::string& relativeFolder) override;
    bool mediumInDriveA() override;
};

} // namespace platform::win32
