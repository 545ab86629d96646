/*
 * Looks through drives A: to Z: for those whose root holds one given folder and keeps their
 * letters in alphabetical order, to be fetched by index. The questions about drives go to a
 * platform::Drives object that is held by reference, so it must outlive the scanner.
 * DriveLettersOphalen has to run before the count or a letter is asked for, since the list is
 * empty until then. The static test for a fixed drive stands apart and uses no scan result.
 */
#include "config/DriveLetters.h"

#include "core/Errors.h"

#include <array>
#include <exception>

namespace config {

namespace {

// Windows system error codes of drives that are simply not there to look at.
constexpr std::array<int, 8> ignoredCodes = {
    5,    // ERROR_ACCESS_DENIED
    21,   // ERROR_NOT_READY
    58,   // ERROR_BAD_NET_RESP
    87,   // ERROR_INVALID_PARAMETER
    1005, // ERROR_UNRECOGNIZED_VOLUME
    1117, // ERROR_IO_DEVICE
    1232, // ERROR_HOST_UNREACHABLE
    1235, // ERROR_REQUEST_ABORTED
};

// Decides whether a drive's I/O error is dropped without a warning. The code list holds for each
// letter, the case-sensitive text match just for W: to Z:. With a code outside the list and the
// text "Invalid file name", X: is passed over while D: gets a warning line.
bool isIgnored(char letter, int code, const std::string& message)
{
    for (const int c : ignoredCodes)
        if (c == code)
            return true;
    // Disconnected network drives usually sit on the last letters.
    if (letter >= 'W' && letter <= 'Z')
        for (const char* text :
             {"The specified file was not found", "Invalid file name", "invalid filename"})
            if (message.find(text) != std::string::npos)
                return true;
    return false;
}

} // namespace

TDriveLetters::TDriveLetters(const std::string& pMetMap)
    : TDriveLetters(pMetMap, platform::defaultDrives())
{
}

TDriveLetters::TDriveLetters(const std::string& pMetMap, platform::Drives& drives)
    : m_drives(drives), FMetMap(pMetMap)
{
}

bool TDriveLetters::DriveLettersOphalen(std::string& Resultaat, std::string& Waarschuwing)
{
    Resultaat.clear();
    Waarschuwing.clear();
    // '-' marks a failure outside the loop over the letters, so the error text shows whether a
    // particular drive was being examined.
    char current = '-';
    try {
        const std::uint32_t mask = m_drives.logicalDrives();
        FQorSchijven.clear();
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            current = letter;
            // Bit 0 stands for A:, so a mask of 0x0C lets C: and D: through.
            if (!(mask & (1u << (letter - 'A'))))
                continue;
            // An IOError costs just this one drive. Other exceptions reach the outer handlers,
            // which end the scan with false and leave the letters found so far in the list.
            try {
                const platform::DriveType type = m_drives.driveType(std::string(1, letter) + ":");
                // The medium test is made on drive A: whichever removable drive this is.
                if (type == platform::DriveType::Removable && !DisketteAanwezig(m_drives))
                    continue;
                // The folder is tested by its full path: the module runs inside the host's
                // process, whose current directory must stay as it is.
                if (m_drives.folderExistsOnDrive(letter, FMetMap))
                    FQorSchijven.push_back(letter);
            } catch (const core::IOError& e) {
                if (isIgnored(letter, e.code(), e.what()))
                    continue;
                Waarschuwing += std::string("Kon drive ") + letter +
                                ": niet controleren: I/O-error " + std::to_string(e.code()) + " " +
                                e.what() + "\r\n";
            }
        }
        current = '-';
        Resultaat = "OK";
        return true;
    } catch (const std::exception& e) {
        Resultaat =
            std::string("Fout bij ophalen van de drive-letters: ") + current + ": " + e.what();
    } catch (...) {
        Resultaat =
            std::string("Fout bij ophalen van de drive-letters: ") + current + ": onbekende fout";
    }
    return false;
}

std::uint16_t TDriveLetters::AantalQorSchijven() const
{
    return static_cast<std::uint16_t>(FQorSchijven.size());
}

char TDriveLetters::GetQorSchijf(std::uint16_t index) const
{
    if (index >= FQorSchijven.size())
        throw core::RangeError("Index " + std::to_string(index) +
                               " buiten het bereik van de gevonden schijven (" +
                               std::to_string(FQorSchijven.size()) + ")");
    return FQorSchijven[index];
}

bool TDriveLetters::DisketteAanwezig(platform::Drives& drives)
{
    return drives.mediumInDriveA();
}

bool TDriveLetters::StaatOpIngebouwdeSchijf(const std::string& pPadOfBestand)
{
    return StaatOpIngebouwdeSchijf(pPadOfBestand, platform::defaultDrives());
}

bool TDriveLetters::StaatOpIngebouwdeSchijf(const std::string& pPadOfBestand,
                                            platform::Drives& drives)
{
    return drives.driveType(pPadOfBestand) == platform::DriveType::Fixed;
}

} // namespace config
