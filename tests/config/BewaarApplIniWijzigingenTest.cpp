// Saving the configuration: the whole file written back with what this
// program does not know kept in its place, and the folder into the registry.
#include "config/ApplicatieConfiguratie.h"

#include "ConfigTestSupport.h"
#include "config/Password.h"
#include "core/Errors.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "ScopedEnv.h"
#include "TempFolder.h"

#include <filesystem>
#include <sys/stat.h>
#endif

namespace {

using config::TApplicatieConfiguratie;
using platform::RegistryRoot;
using testsupport::pad;

const std::string cfg = pad("", "srv", "Cfg");
const std::string bestand = pad(cfg, "QorIB2017Config.ini");

class Opslaan : public testing::Test
{
protected:
    platform::fake::FakePlatform fake;

    // Opens the configuration on cfg and reads the file if there is one, so a test must plant its
    // file before this call. Calling it again after a save gives an independent object that shows
    // what was really stored.
    std::unique_ptr<TApplicatieConfiguratie> open(const std::string& programma = "QorIB")
    {
        return std::make_unique<TApplicatieConfiguratie>("Qor", programma, 2017, false, cfg,
                                                         "reden", fake.services());
    }
    // Returns a recognisable text when there is no file, so a comparison fails with a readable
    // message instead of following a null pointer.
    std::string inhoud() const
    {
        const std::string* c = fake.folders.content(programmaBestand);
        return c ? *c : "(geen bestand)";
    }
    // A member and not the constant itself, so that a test of another program can point inhoud at
    // that program's file.
    std::string programmaBestand = bestand;
};

TEST_F(Opslaan, KeepsForeignSectionsAndKeysInTheirPlacesAndRemovesAnEmptyServer)
{
    // The known sections stand between foreign ones and contain foreign keys, and several known
    // keys are missing. That lets one save show replacing, adding, removing and leaving alone.
    fake.folders.addFile(bestand, "; door de host geschreven\n"
                                  "[Algemeen]\n"
                                  "Taal=NL\n"
                                  "\n"
                                  "[QorIB]\n"
                                  "Eigen = ja\n"
                                  "Netwerk=N\n"
                                  "AangiftenMap=/oud\n"
                                  "\n"
                                  "[DBConnection]\n"
                                  "DriverID=MySQL\n"
                                  "Server=oudehost\n"
                                  "Pooled=True\n"
                                  "Database=qor\n"
                                  "[Staart]\n"
                                  "Z=1\n");
    auto c = open();
    c->SetNetwerk(u'J');
    c->SetAangiftenMap("/data/Aangiften");
    // The driver is the same as in the file, but setting it also sets the port to 3306, which the
    // file does not have. Reading alone would have left the port at 0.
    c->SetDriverID("MySQL");
    c->SetDBServer("");
    c->SetUserName("qor");
    c->SetPassword("ab");
    c->BewaarApplIniWijzigingen();
    // A known key is replaced on its own line. A missing one is added at the end of its section
    // but before the blank line that closes it, as DBLocatie shows. The Server line is gone
    // instead of being left empty, and Pooled, which the program does not know, keeps its place.
    EXPECT_EQ(inhoud(), "; door de host geschreven\n"
                        "[Algemeen]\n"
                        "Taal=NL\n"
                        "\n"
                        "[QorIB]\n"
                        "Eigen = ja\n"
                        "Netwerk=J\n"
                        "AangiftenMap=/data/Aangiften\n"
                        "DBLocatie=\n"
                        "FBNamedInstanceSetupMap=\n"
                        "\n"
                        "[DBConnection]\n"
                        "DriverID=MySQL\n"
                        "Pooled=True\n"
                        "Database=qor\n"
                        "Port=3306\n"
                        "User_Name=qor\n"
                        "Password=" +
                            config::VerhulWachtwoord(std::string("ab")) +
                            "\n"
                            "[Staart]\n"
                            "Z=1\n");
}

// Splits a text into lines that keep their line ends, so a comparison also notices a change from
// CRLF to LF. A last part without a line feed still counts as a line: "a\r\nb" gives "a\r\n" and
// "b".
std::vector<std::string> regels(const std::string& tekst)
{
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < tekst.size()) {
        std::size_t eind = tekst.find('\n', pos);
        // Moves one past the line feed, so the feed belongs to this line and the next search
        // starts after it. That also makes pos grow in each round, even for an empty line.
        eind = eind == std::string::npos ? tekst.size() : eind + 1;
        out.push_back(tekst.substr(pos, eind - pos));
        pos = eind;
    }
    return out;
}

// A file as an administrator keeps it: comments on lines of their own and after
// values, repeated keys and sections, lines without "=", a broken section line,
// blank lines with spaces, mixed line ends and no line end at the very end.
const std::string handwerk = "\xEF\xBB\xBF; kop\r\n"
                             "[Algemeen]\r\n"
                             "Taal=NL ; Nederlands\r\n"
                             "Taal=EN\r\n"
                             "Lijst zonder is-teken\r\n"
                             "\r\n"
                             "   \t\r\n"
                             "[QorIB]\r\n"
                             "Netwerk=J ; ja, in een netwerk\r\n"
                             "AangiftenMap = /data/Aangiften\r\n"
                             "# een opmerking\r\n"
                             "[Kapot\r\n"
                             "DBLocatie=Computer in eigen beheer\r\n"
                             "FBNamedInstanceSetupMap=\r\n"
                             "[DBConnection]\r\n"
                             "Port = 03050\r\n"
                             "DriverID=FB\r\n"
                             "Server=db.example\r\n"
                             "Database=/data/qor.fdb\r\n"
                             "user_name=SYSDBA\r\n"
                             "Password=" +
                             config::VerhulWachtwoord(std::string("geheim")) +
                             "\r\n"
                             "[Algemeen]\r\n"
                             "Taal=DE\n"
                             "[Staart]\n"
                             "Z=1";

TEST_F(Opslaan, AnUntouchedSaveKeepsEveryLineByteForByte)
{
    fake.folders.addFile(bestand, handwerk);
    auto c = open();
    // The remark after the semicolon is part of the value for the reader, but Netwerk keeps only
    // the first character.
    EXPECT_EQ(c->Netwerk(), u'J');
    EXPECT_EQ(c->AangiftenMap(), "/data/Aangiften");
    EXPECT_EQ(c->DBLocatie(), "Computer in eigen beheer"); // read past the broken line
    // The line reads 03050. It has the same number as the setting, so the save leaves the leading
    // zero in place.
    EXPECT_EQ(c->Port(), 3050);
    EXPECT_EQ(c->UserName(), "SYSDBA");
    EXPECT_EQ(c->Password(), "geheim");
    c->BewaarApplIniWijzigingen();
    // Any normalising, of blanks around the equals sign, key case, repeated keys or line ends,
    // would show up here.
    EXPECT_EQ(inhoud(), handwerk);
}

// The connection takes a port in digits alone; a line it would refuse is written anew.
TEST_F(Opslaan, APortLineNotInDigitsAloneIsWrittenAnew)
{
    fake.folders.addFile(bestand, "[DBConnection]\nPort=+3050\nDriverID=FB\n");
    auto c = open();
    // Reading accepts the plus sign and gets the right number, so equal values alone are not
    // enough for the save to keep this line.
    EXPECT_EQ(c->Port(), 3050);
    c->BewaarApplIniWijzigingen();
    // Searching backwards from position 0 tests whether the text starts with these lines. The keys
    // that the save adds after them are left out of the comparison.
    EXPECT_EQ(inhoud().rfind("[DBConnection]\nPort=3050\nDriverID=FB\n", 0), 0u) << inhoud();
}

TEST_F(Opslaan, ASaveChangesOnlyTheLinesOfChangedSettings)
{
    fake.folders.addFile(bestand, handwerk);
    auto c = open();
    c->SetDatabaseName("/data/nieuw.fdb");
    // Replaces the whole value, so the remark that stood behind the J goes with it. The line keeps
    // its own CRLF.
    c->SetNetwerk(u'N');
    c->BewaarApplIniWijzigingen();
    const std::vector<std::string> voor = regels(handwerk);
    const std::vector<std::string> na = regels(inhoud());
    // Must stop the test when it fails, because the loop below uses the index of the old lines for
    // the new ones. The counts can be equal because the sample already has all the keys the save
    // writes.
    ASSERT_EQ(na.size(), voor.size()) << inhoud();
    for (std::size_t i = 0; i < voor.size(); ++i) {
        if (voor[i].rfind("Netwerk=", 0) == 0) {
            EXPECT_EQ(na[i], "Netwerk=N\r\n");
        } else if (voor[i].rfind("Database=", 0) == 0) {
            EXPECT_EQ(na[i], "Database=/data/nieuw.fdb\r\n");
        } else {
            EXPECT_EQ(na[i], voor[i]) << "line " << i + 1;
        }
    }
    const auto weer = open();
    EXPECT_EQ(weer->DatabaseName(), "/data/nieuw.fdb");
    EXPECT_EQ(weer->Port(), 3050);
    EXPECT_EQ(weer->Password(), "geheim");
}

TEST_F(Opslaan, StartsAnAbsentFileAndReadsBackTheSameSettings)
{
    auto c = open();
    c->SetNetwerk(u'N');
    c->SetDBLocatie("Computer in eigen beheer");
    // The driver comes before the named instance, which is refused without Firebird. Together the
    // two calls bring the port from 0 by way of 3050 to the 3051 expected in the file.
    c->SetDriverID("FB");
    c->SetFBNamedInstanceSetupMap("/opt/fb");
    c->SetDBServer("db");
    c->SetDatabaseName("/data/qor.fdb");
    c->SetUserName("SYSDBA");
    c->SetPassword("g\xC3\xA9heim!");
    c->BewaarApplIniWijzigingen();
    // A new file gets both sections with a blank line between them, and an empty AangiftenMap
    // still gets its line.
    EXPECT_EQ(inhoud(), "[QorIB]\n"
                        "Netwerk=N\n"
                        "AangiftenMap=\n"
                        "DBLocatie=Computer in eigen beheer\n"
                        "FBNamedInstanceSetupMap=/opt/fb\n"
                        "\n"
                        "[DBConnection]\n"
                        "Port=3051\n"
                        "DriverID=FB\n"
                        "Server=db\n"
                        "Database=/data/qor.fdb\n"
                        "User_Name=SYSDBA\n"
                        "Password=" +
                            config::VerhulWachtwoord(std::string("g\xC3\xA9heim!")) + "\n");
    const auto weer = open();
    EXPECT_TRUE(weer->ApplIniIngelezen());
    // Saving is not reading: the first object was opened before the file existed and keeps
    // reporting that it read nothing.
    EXPECT_FALSE(c->ApplIniIngelezen());
    // The flag for having read the file is the one difference. The first Nee in the report belongs
    // to it, because driver, database and user are all set and ConnectionParametersOK above it
    // says Ja.
    EXPECT_EQ(weer->StatusInfo(), c->StatusInfo().replace(c->StatusInfo().find("Nee"), 3, "Ja"));
    // Compared separately, because the report masks the password and would not show a difference.
    EXPECT_EQ(weer->Password(), "g\xC3\xA9heim!");
}

TEST_F(Opslaan, WritesTheFolderIntoTheRegistryOnlyForQorIB)
{
    auto c = open();
    c->BewaarApplIniWijzigingen();
    // The key is made from the maker and the year, so each year has a folder of its own in the
    // registry.
    const auto value =
        fake.registry.value(RegistryRoot::LocalMachine, "Software\\Qor\\T2017", "ConfigIniMap");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text, cfg);
    EXPECT_EQ(fake.registry.writes(), 1);
    c->BewaarApplIniWijzigingen();
    EXPECT_EQ(fake.registry.writes(), 1); // unchanged: not written again

    programmaBestand = pad(cfg, "QorVPB2017Config.ini");
    // A second platform, so that its count of registry writes starts at 0 and the writes of QorIB
    // above do not blur the result.
    platform::fake::FakePlatform ander;
    TApplicatieConfiguratie vpb("Qor", "QorVPB", 2017, false, cfg, "r", ander.services());
    vpb.BewaarApplIniWijzigingen();
    EXPECT_TRUE(ander.folders.content(programmaBestand));
    EXPECT_EQ(ander.registry.writes(), 0);
}

TEST_F(Opslaan, ARegistryFailureIsReportedAfterTheFileIsWritten)
{
    // The folder stays writable, so only the last step of the save can fail.
    fake.registry.makeUnwritable(RegistryRoot::LocalMachine, "Software\\Qor\\T2017");
    auto c = open();
    c->SetDriverID("FB");
    try {
        c->BewaarApplIniWijzigingen();
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.what(), "Kon registersleutel niet wijzigen:\r\nIn het Windows Register is het "
                            "niet gelukt om een sleutel te openen voor schrijven.\r\nSleutel: "
                            "HKEY_LOCAL_MACHINE\\Software\\Qor\\T2017\r\nNaam: ConfigIniMap\r\n"
                            "Waarde: " +
                                cfg);
    }
    // The file is saved before the registry is tried. A user without rights to the key gets an
    // error but does not lose the settings.
    EXPECT_NE(inhoud().find("DriverID=FB"), std::string::npos);
}

TEST_F(Opslaan, APasswordTheFormCannotHoldIsRefusedAndNothingIsWritten)
{
    fake.folders.addFile(bestand, "[DBConnection]\nPassword=\n");
    auto c = open();
    c->SetDriverID("FB");
    // One character over the limit. The setter accepts it and the refusal comes at the save, when
    // the password is converted for the file.
    c->SetPassword(std::string(config::PasswordMaxLength + 1, 'x'));
    EXPECT_THROW(c->BewaarApplIniWijzigingen(), core::Exception);
    // The new driver is missing too: the conversion has to fail before anything is written, or a
    // half-updated file would remain.
    EXPECT_EQ(inhoud(), "[DBConnection]\nPassword=\n");
    EXPECT_EQ(fake.registry.writes(), 0);
}

TEST_F(Opslaan, WithoutAFolderNothingIsWritten)
{
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false, fake.services());
    try {
        c.BewaarApplIniWijzigingen();
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        // The folder is empty, so the message ends right after the colon and its blank.
        EXPECT_STREQ(e.what(), "Kan map voor configuratiebestand niet aanmaken: ");
    }
    EXPECT_EQ(fake.registry.writes(), 0);
}

#ifndef _WIN32
// The real files: UTF-8 as it stands, the byte-order mark and line ends as they were.
class OpslaanOpSchijf : public testing::Test
{
protected:
    testsupport::TempFolder folder;
    platform::fake::FakeRegistry registry;
    platform::fake::FakeDrives drives;
    platform::fake::FakeProcess process;
    // Combines the real folders with a fake registry, drives and process. The save then goes
    // through actual files in the temporary folder, while its registry write stays in the fake.
    platform::Services services()
    {
        return platform::Services{registry, drives, platform::defaultFolders(), process};
    }
};

TEST_F(OpslaanOpSchijf, KeepsUtf8TextAndAddsNoByteOrderMark)
{
    const std::string file =
        folder.write("QorIB2017Config.ini", "[QorIB]\nAangiftenMap=/data/\xC3\x89\xC3\xA9n\n");
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false, folder.path(), "r", services());
    EXPECT_EQ(c.AangiftenMap(), "/data/\xC3\x89\xC3\xA9n");
    c.BewaarApplIniWijzigingen();
    const std::string written = testsupport::TempFolder::read(file);
    // Netwerk was never set, so its question mark is written as the value, behind the key that was
    // already there. The text must start with the section line, which rules out a byte-order mark
    // in front.
    EXPECT_EQ(written.rfind("[QorIB]\nAangiftenMap=/data/\xC3\x89\xC3\xA9n\nNetwerk=?\n", 0), 0u)
        << written;
}

TEST_F(OpslaanOpSchijf, KeepsTheFilesModeAndTheLinkToIt)
{
    // The real file lives in a folder of its own under another name, so a save that puts a new
    // file at the configured path would leave this one untouched.
    testsupport::TempFolder shared;
    const std::string real = shared.write("gedeeld.ini", "[DBConnection]\nDriverID=FB\n");
    // Narrower than the usual mode of a new file, so a replacement that forgets to copy the mode
    // is noticed.
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    std::filesystem::create_symlink(real, folder / "QorIB2017Config.ini");
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false, folder.path(), "r", services());
    c.SetDatabaseName("/data/qor.fdb");
    c.BewaarApplIniWijzigingen();
    // Writing a new file and renaming it over the configured path would replace the link by a
    // plain file. The link must remain, and the change must be in the file it points to.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "QorIB2017Config.ini"));
    EXPECT_NE(testsupport::TempFolder::read(real).find("Database=/data/qor.fdb"),
              std::string::npos);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    // The mask drops the bits for the kind of file and keeps the permissions together with the
    // setuid, setgid and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    TApplicatieConfiguratie weer("Qor", "QorIB", 2017, false, folder.path(), "r", services());
    EXPECT_EQ(weer.DatabaseName(), "/data/qor.fdb");
}

TEST_F(OpslaanOpSchijf, KeepsAByteOrderMarkAndWindowsLineEnds)
{
    const std::string file =
        folder.write("QorIB2017Config.ini", "\xEF\xBB\xBF[QorIB]\r\nNetwerk=J\r\n[DBConnection]\r\n"
                                            "DriverID=FB\r\n");
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false, folder.path(), "r", services());
    // The mark stands directly before the first section. If it were taken as part of that line,
    // the section would not be recognised and Netwerk would still be a question mark.
    EXPECT_EQ(c.Netwerk(), u'J');
    c.BewaarApplIniWijzigingen();
    const std::string written = testsupport::TempFolder::read(file);
    // The added AangiftenMap line takes over the CRLF of the lines around it.
    EXPECT_EQ(written.rfind("\xEF\xBB\xBF[QorIB]\r\nNetwerk=J\r\nAangiftenMap=\r\n", 0), 0u)
        << written;
    // A blank line in this file's style would be a CRLF after another. Two line feeds in a row
    // would mean that the save had added one with a bare line feed.
    EXPECT_EQ(written.find("\n\n"), std::string::npos);
}
#endif

} // namespace
