// Finds the drives whose root holds a given folder.
#pragma once

#include "platform/Drives.h"

#include <cstdint>
#include <string>
#include <vector>

namespace config {

class TDriveLetters
{
public:
    // pMetMap: the folder relative to a drive's root (no letter, no leading separator).
    explicit TDriveLetters(const std::string& pMetMap);
    TDriveLetters(const std::string& pMetMap, platform::Drives& drives);

    // Scans A: to Z:. True when the scan ran through (Resultaat "OK"); per-drive
    // problems that are not ignored become lines of Waarschuwing. Never throws.
    bool DriveLettersOphalen(std::string& Resultaat, std::string& Waarschuwing);
    std::uint16_t AantalQorSchijven() const;
    // Throws core::RangeError for an index at or beyond AantalQorSchijven.
    char GetQorSchijf(std::uint16_t index) const;
    char QorSchijf(std::uint16_t index) const { return GetQorSchijf(index); }
    const std::string& MetMap() const { return FMetMap; }

    // True exactly when the text names a fixed drive.
    static bool StaatOpIngebouwdeSchijf(const std::string& pPadOfBestand);
    static bool StaatOpIngebouwdeSchijf(const std::string& pPadOfBestand, platform::Drives& drives);

private:
    // Whether drive A: holds a readable medium; the backend asks without any dialog.
    static bool DisketteAanwezig(platform::Drives& drives);

    platform::Drives& m_drives;
    std::vector<char> FQorSchijven;
    std::string FMetMap;
};

} // namespace config
