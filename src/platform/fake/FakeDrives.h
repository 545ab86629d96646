// In-memory drives for tests: each letter with its type, the folders below
// its root and an optional failure on entering its root.
#pragma once

#include "platform/Drives.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::fake {

class FakeDrives : public Drives
{
public:
    struct Drive
    {
        DriveType type = DriveType::Fixed;
        std::string root; // empty: the letter, ":" and the path separator
        std::set<std::string> folders;
        std::optional<std::pair<int, std::string>> enterError; // code, message
        std::optional<std::string> typeFailure;                // driveType throws core::Exception
    };

    std::uint32_t logicalDrives() override;
    DriveType driveType(const std::string& text) override;
    std::string rootPath(char letter) override;
    bool folderExistsOnDrive(char letter, const std::string& relativeFolder) override;
    bool mediumInDriveA() override { return m_mediumInA; }

    Drive& add(char letter, DriveType type = DriveType::Fixed);
    void setMediumInDriveA(bool on) { m_mediumInA = on; }
    // logicalDrives throws core::Exception with this message.
    void failListingWith(const std::string& message) { m_listingFailure = message; }
    // Texts driveType was asked about, in order.
    const std::vector<std::string>& typeQueries() const { return m_typeQueries; }

private:
    std::map<char, Drive> m_drives;
    bool m_mediumInA = false;
    std::optional<std::string> m_listingFailure;
    std::vector<std::string> m_typeQueries;
};

} // namespace platform::fake
