/*
 * Checks the scan that lists the letters of the drives holding a given folder, against scripted
 * drives and, outside Windows, against real links in a temporary folder. A test sets up drives
 * with a type, folders or an error, and DriveLettersOphalen then fills the list, a result text and
 * a warning text. An input/output error on entering one drive is ignored or becomes a warning
 * line, and the scan goes on. Other failures end the scan with false and a message in the result.
 * The list is empty until a scan has run.
 */
#include "config/DriveLetters.h"

#include "core/Errors.h"
#include "platform/Folders.h"
#include "platform/fake/FakeDrives.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "platform/posix/PosixDrives.h"
#include <filesystem>
#endif

namespace {

using config::TDriveLetters;
using platform::DriveType;
using platform::fake::FakeDrives;

// The folder is relative, without drive or leading separator. The fake drives hold this same
// string, so the scan's question and the fake's answer match on either platform.
const std::string programma =
    std::string("Qor") + platform::pathSeparator + "IB2017" + platform::pathSeparator + "Programma";

// Joins the letters in list order, so one comparison such as "CE" checks contents, order and
// duplicates together.
std::string letters(const TDriveLetters& d)
{
    std::string out;
    for (std::uint16_t i = 0; i < d.AantalQorSchijven(); ++i)
        out += d.GetQorSchijf(i);
    return out;
}

class DriveScan : public testing::Test
{
protected:
    // Must stay above scan, which is built with a reference to it. Drives that a test adds later
    // are still seen by the scan.
    FakeDrives drives;
    TDriveLetters scan{programma, drives};
    // The old text in both strings shows that a scan overwrites them even when it has nothing to
    // report.
    std::string resultaat = "stale";
    std::string waarschuwing = "stale";
};

TEST_F(DriveScan, NoDriveHoldingTheFolderIsNoFailure)
{
    drives.add('C');
    drives.add('D');
    EXPECT_TRUE(scan.DriveLettersOphalen(resultaat, waarschuwing));
    EXPECT_EQ(resultaat, "OK");
    EXPECT_EQ(waarschuwing, "");
    EXPECT_EQ(scan.AantalQorSchijven(), 0);
    EXPECT_EQ(scan.MetMap(), programma);
}

TEST_F(DriveScan, FindsEveryDriveHoldingTheFolderInLetterOrderAndNotTwiceOnASecondScan)
{
    // E is added before C, so "CE" proves that the order comes from the letters. A second scan
    // that did not clear the list would give "CECE".
    drives.add('E').folders.insert(programma);
    drives.add('C').folders.insert(programma);
    drives.add('D');
    ASSERT_TRUE(scan.DriveLettersOphalen(resultaat, waarschuwing));
    EXPECT_EQ(letters(scan), "CE");
    ASSERT_TRUE(scan.DriveLettersOphalen(resultaat, waarschuwing));
    EXPECT_EQ(letters(scan), "CE");
    // The drive type is asked with the letter and a colon, no separator.
    EXPECT_EQ(drives.typeQueries().front(), "C:");
}

TEST_F(DriveScan, AskingBeyondTheListIsARangeError)
{
    drives.add('C').folders.insert(programma);
    ASSERT_TRUE(scan.DriveLettersOphalen(resultaat, waarschuwing));
    EXPECT_EQ(scan.QorSchijf(0), 'C');
    EXPECT_THROW(scan.GetQorSchijf(1), core::RangeError);
    // Without a scan the list is empty, so even index 0 is out of range.
    TDriveLetters fresh(programma, drives);
    EXPECT_EQ(fresh.AantalQorSchijven(), 0);
    EXPECT_THROW(fresh.GetQorSchijf(0), core::RangeError);
}

TEST_F(DriveScan, RemovableDrivesCountOnlyWithAMediumInDriveA)
{
    drives.add('F', DriveType::Removable).folders.insert(programma);
    drives.add('G', DriveType::CdRom).folders.insert(programma);
    ASSERT_TRUE(scan.DriveLettersOphalen(resultaat, waarschuwing));
    EXPECT_EQ(letters(scan), "G");
    // The medium in A: decides about F:, a different drive. G: is found either way, because a
    // CD-ROM drive does not fall under this condition.
    drives.setMediumInDriveA(true);
    ASSERT_TRUE(scan.DriveLettersOphalen(resultaat, waarschuwing));
    EXPECT_EQ(letters(scan), "FG");
}

struct ErrorCase
{
    const char* name;
    char letter;
    int code;
    std::string message;
    std::string warning; // empty: ignored
    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

class DriveErrors : public DriveScan, public testing::WithParamInterface<ErrorCase>
{
};

TEST_P(DriveErrors, AreIgnoredOrBecomeWarningLines)
{
    // C and Z lie on either side of every letter in the table. Finding both proves that the scan
    // went on after the failing drive.
    drives.add('C').folders.insert(programma);
    drives.add(GetParam().letter).enterError = std::make_pair(GetParam().code, GetParam().message);
    drives.add('Z').folders.insert(programma);
    ASSERT_TRUE(scan.DriveLettersOphalen(resultaat, waarschuwing));
    EXPECT_EQ(resultaat, "OK");
    EXPECT_EQ(waarschuwing, GetParam().warning);
    EXPECT_EQ(letters(scan), "CZ");
}

// The first eight codes are ignored on K whatever their message. Codes 2 and 123 also depend on
// the letter and the text: code 2 with the same message is ignored on Y but gives a warning on K,
// and a small first letter in that message brings the warning back on Y.
INSTANTIATE_TEST_SUITE_P(
    Codes, DriveErrors,
    testing::Values(
        ErrorCase{"accessDenied", 'K', 5, "Access is denied.", ""},
        ErrorCase{"opticalWithoutDisc", 'K', 21, "The device is not ready.", ""},
        ErrorCase{"badNetResponse", 'K', 58, "x", ""},
        ErrorCase{"invalidParameter", 'K', 87, "x", ""},
        ErrorCase{"unrecognizedVolume", 'K', 1005, "x", ""},
        ErrorCase{"ioDevice", 'K', 1117, "x", ""}, ErrorCase{"hostUnreachable", 'K', 1232, "x", ""},
        ErrorCase{"requestAborted", 'K', 1235, "x", ""},
        ErrorCase{"networkDriveOnY", 'Y', 2, "The specified file was not found.", ""},
        ErrorCase{"invalidNameOnW", 'W', 123, "Invalid file name", ""},
        ErrorCase{"invalidNameLowerOnX", 'X', 123, "An invalid filename here", ""},
        ErrorCase{
            "networkDriveOnK", 'K', 2, "The specified file was not found.",
            "Kon drive K: niet controleren: I/O-error 2 The specified file was not found.\r\n"},
        ErrorCase{
            "caseCountsOnY", 'Y', 2, "the specified file was not found",
            "Kon drive Y: niet controleren: I/O-error 2 the specified file was not found\r\n"},
        ErrorCase{"otherCodeOnV", 'V', 3, "The system cannot find the path specified.",
                  "Kon drive V: niet controleren: I/O-error 3 The system cannot find the path "
                  "specified.\r\n"}),
    [](const auto& info) { return info.param.name; });

TEST_F(DriveScan, WarningsGatherOneLineADrive)
{
    drives.add('K').enterError = std::make_pair(3, "een");
    drives.add('L').enterError = std::make_pair(4, "twee");
    ASSERT_TRUE(scan.DriveLettersOphalen(resultaat, waarschuwing));
    EXPECT_EQ(waarschuwing, "Kon drive K: niet controleren: I/O-error 3 een\r\n"
                            "Kon drive L: niet controleren: I/O-error 4 twee\r\n");
}

TEST_F(DriveScan, AFailureOfTheScanItselfIsReportedInTheResult)
{
    drives.add('C');
    drives.failListingWith("geen toegang tot de schijvenlijst");
    EXPECT_FALSE(scan.DriveLettersOphalen(resultaat, waarschuwing));
    // The dash takes the place of the drive letter, since the listing failed before the scan
    // reached any drive.
    EXPECT_EQ(resultaat,
              "Fout bij ophalen van de drive-letters: -: geen toegang tot de schijvenlijst");
    EXPECT_EQ(waarschuwing, "");
}

// C was found before the failure and stays in the list. The scan stops at K, so L's error leaves
// no warning and M is not found, although both were set up.
TEST_F(DriveScan, AFailureThatIsNoInputOutputErrorEndsTheScanAtItsLetter)
{
    drives.add('C').folders.insert(programma);
    drives.add('K').typeFailure = "kapot";
    drives.add('M').folders.insert(programma);
    drives.add('L').enterError = std::make_pair(3, "weg");
    EXPECT_FALSE(scan.DriveLettersOphalen(resultaat, waarschuwing));
    EXPECT_EQ(resultaat, "Fout bij ophalen van de drive-letters: K: kapot");
    EXPECT_EQ(letters(scan), "C");
    EXPECT_EQ(waarschuwing, "");
}

// The argument must be the drive alone, with or without a backslash. A full path gives false even
// on a fixed drive, and so does a letter that does not exist.
TEST(StaatOpIngebouwdeSchijf, IsTrueForFixedDrivesOnly)
{
    FakeDrives drives;
    drives.add('C');
    drives.add('F', DriveType::Removable);
    EXPECT_TRUE(TDriveLetters::StaatOpIngebouwdeSchijf("C:", drives));
    EXPECT_TRUE(TDriveLetters::StaatOpIngebouwdeSchijf("C:\\", drives));
    EXPECT_FALSE(TDriveLetters::StaatOpIngebouwdeSchijf("C:\\Qor\\x.ini", drives));
    EXPECT_FALSE(TDriveLetters::StaatOpIngebouwdeSchijf("F:", drives));
    EXPECT_FALSE(TDriveLetters::StaatOpIngebouwdeSchijf("Q:", drives));
}

#ifndef _WIN32
// The scan on the Linux backend: a dosdevices folder with real links.
TEST(DriveScanOnLinux, FindsTheDrivesAndLeavesTheCurrentDirectoryAlone)
{
    namespace fs = std::filesystem;
    testsupport::TempFolder folder;
    fs::create_directories(folder / "dosdevices");
    for (const char* root : {"c-root", "d-root", "e-root"})
        fs::create_directories(folder / root);
    fs::create_directories(folder / "c-root/Qor/IB2017/Programma");
    fs::create_directories(folder / "e-root/Qor/IB2017/Programma");
    fs::create_symlink(folder / "c-root", folder / "dosdevices/c:");
    fs::create_symlink(folder / "d-root", folder / "dosdevices/d:");
    fs::create_symlink(folder / "e-root", folder / "dosdevices/e:");
    // A link can be made to a target that does not exist, which gives two drives that are listed
    // but cannot be entered.
    fs::create_symlink(folder / "gone", folder / "dosdevices/k:");
    fs::create_symlink(folder / "gone", folder / "dosdevices/y:");
    // Set before the backend is made, and kept alive until the scan is done, so that the scan sees
    // these links and not the machine's own.
    testsupport::ScopedEnv env("QOR_DOSDEVICES", folder / "dosdevices");
    const fs::path before = fs::current_path();

    platform::posix::PosixDrives drives;
    TDriveLetters scan("Qor/IB2017/Programma", drives);
    std::string resultaat;
    std::string waarschuwing;
    ASSERT_TRUE(scan.DriveLettersOphalen(resultaat, waarschuwing));
    EXPECT_EQ(resultaat, "OK");
    // The links have small letters but the list reports capitals. D is left out because its root
    // lacks the folder.
    EXPECT_EQ(letters(scan), "CE");
    // A lost link on K: is worth a warning; on Y: it counts as a disconnected network drive.
    EXPECT_EQ(waarschuwing,
              "Kon drive K: niet controleren: I/O-error 2 The specified file was not found.\r\n");
    // The current directory belongs to the whole process, so a scan that changed it would break
    // relative paths elsewhere.
    EXPECT_EQ(fs::current_path(), before);
}
#endif

} // namespace
