// Drive letters on Linux: the folder named by $QOR_DOSDEVICES holds entries
// "a:" to "z:", each a link to (or itself) the drive's root, as Wine's
// dosdevices folder does. Without it there is one drive, C:, whose root is
// "/". A drive's type is that of the mount holding its root.
#pragma once

#include "platform/Drives.h"

namespace platform::posix {

class PosixDrives : public Drives
{
public:
    std::uint32_t logicalDrives() override;
    DriveType driveType(const std::string& text) override;
    std::string rootPath(char letter) override;
    bool folderExistsOnDrive(char letter, const std::string& relativeFolder) override;
    bool mediumInDriveA() override;

    // The Windows system error code and message that stand for an errno value
    // met while entering a drive's root.
    static int windowsErrorCode(int err);
    static std::string windowsErrorMessage(int code, int err);
};

} // namespace platform::posix
