// Drive letters and what lies behind them.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The Windows drive type numbers (GetDriveTypeW).
enum class DriveType : int {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

class Drives
{
public:
    virtual ~Drives() = default;
    // Bit 0 is drive A:, bit 25 drive Z:.
    virtual std::uint32_t logicalDrives() = 0;
    // The type of the drive a text names, the text taken as given: "C:" and
    // "C:\" name drive C:; any other text gives NoRootDir, as for a text that
    // is not a drive's root.
    virtual DriveType driveType(const std::string& text) = 0;
    // The path of a drive's root, ending in the path separator ("C:\" on Windows).
    virtual std::string rootPath(char letter) = 0;
    // Whether the folder, relative to the drive's root, exists there; a folder
    // link at the end counts whether or not its target is reachable. Throws
    // core::IOError, with a Windows system error code, when the drive's root
    // itself cannot be entered. Never changes the current directory.
    virtual bool folderExistsOnDrive(char letter, const std::string& relativeFolder) = 0;
    // Whether drive A: holds a readable medium, asked without any dialog.
    virtual bool mediumInDriveA() = 0;
};

Drives& defaultDrives();

} // namespace platform
