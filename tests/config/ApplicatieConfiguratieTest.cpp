/*
 * Checks how TApplicatieConfiguratie names, reads, validates and reports its settings, with a fake
 * platform in place of real folders and drives. An object built without a folder starts empty and
 * is filled through its setters; one built with a folder and a reason reads the ini file there at
 * once. The two routes differ in strictness: the setters refuse bad values and adjust the port to
 * the driver, while reading takes the file's values as they stand. Most groups are tables of cases
 * run through one parameterised test body, and each case's name becomes part of the test name.
 * Every test gets a new fixture, so files and folders planted in one test are gone in the next.
 */
#include "config/ApplicatieConfiguratie.h"

#include "ConfigTestSupport.h"
#include "config/Password.h"
#include "core/Errors.h"
#include "platform/fake/FakePlatform.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using config::TApplicatieConfiguratie;
using platform::RegistryRoot;
using testsupport::pad;

const std::string cfg = pad("", "srv", "Cfg"); // "/srv/Cfg" on Linux, "\srv\Cfg" on Windows

class Configuratie : public testing::Test
{
protected:
    // A fixture member, so it outlives every configuration that a test body builds on its
    // services. Files must be planted here before the configuration is given their folder, because
    // that is the moment of reading.
    platform::fake::FakePlatform fake;

    // Builds the configuration without a folder, so no ini file is read and every setting has its
    // starting value. Tests that need a file's contents call the longer constructor with cfg
    // instead.
    std::unique_ptr<TApplicatieConfiguratie> maak(const std::string& programma = "QorIB",
                                                  std::uint16_t jaar = 2017)
    {
        return std::make_unique<TApplicatieConfiguratie>("Qor", programma, jaar, false,
                                                         fake.services());
    }
    // Fits only the defaults of maak: program QorIB and year 2017. A test with another program or
    // year has to put its own file name together, or the configuration will look for a different
    // file.
    std::string bestand() const { return pad(cfg, "QorIB2017Config.ini"); }
};

struct NameCase
{
    const char* name;
    std::string programma;
    std::uint16_t jaar;
    std::string fileName;
    std::string alias;
    // GoogleTest finds this overload when it prints a parameter, so a failure shows the case's
    // name instead of a dump of the struct's bytes.
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class FileName : public Configuratie, public testing::WithParamInterface<NameCase>
{
};

// Both names come from the constructor's arguments alone, so no folder or file is needed to ask
// for them.
TEST_P(FileName, DerivesFromProgramAndYear)
{
    const auto c = maak(GetParam().programma, GetParam().jaar);
    EXPECT_EQ(c->ConfigFileName(), GetParam().fileName);
    EXPECT_EQ(c->DBAlias(), GetParam().alias);
}

// The year is pasted between the program name and the fixed ending: QorVPB and 2016 give
// QorVPB2016Config.ini. Year 0 is left out altogether, so the alias is QorIB and not QorIB0.
INSTANTIATE_TEST_SUITE_P(
    Years, FileName,
    testing::Values(NameCase{"year2017", "QorIB", 2017, "QorIB2017Config.ini", "QorIB2017"},
                    NameCase{"yearZero", "QorIB", 0, "QorIBConfig.ini", "QorIB"},
                    NameCase{"otherProgram", "QorVPB", 2016, "QorVPB2016Config.ini", "QorVPB2016"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Configuratie, StartsEmptyAndNeitherSearchesNorReads)
{
    // Puts something in a maker's folder on drive C, so that a constructor that went looking for a
    // configuration would have a place to find. The empty folder and reason below then show that
    // it did not look.
    fake.folders.addFile(pad(fake.drives.rootPath('C') + "Qor", "x"));
    const auto c = maak();
    EXPECT_EQ(c->ApplIniMapReden(), "(reden nog niet bekend)");
    EXPECT_EQ(c->ApplIniMap(), "");
    EXPECT_EQ(c->ApplIni(), "");
    EXPECT_FALSE(c->ApplIniIngelezen());
    // The question mark stands for a network choice that is not known yet. It is also what reading
    // gives when the key is absent or empty.
    EXPECT_EQ(c->Netwerk(), u'?');
    EXPECT_EQ(c->Port(), 0);
    EXPECT_EQ(c->DriverID(), "");
    EXPECT_EQ(c->DriveLetters(), nullptr);
    EXPECT_EQ(c->Belastingjaar(), 2017);
    EXPECT_EQ(c->ProgrammaNaam(), "QorIB");
    EXPECT_FALSE(c->IsVorigJaar());
}

TEST_F(Configuratie, SettingAFolderDropsOneTrailingSeparatorAndTheSameFolderAgainChangesNothing)
{
    const auto c = maak();
    // The folder is passed with a separator at its end and must be stored without it; otherwise
    // the comparison with the plain cfg in the second call would see two different folders.
    c->SetApplIniMap_en_RedenWaaromIniUitPreciesDieMapGehaaldWordt(cfg + platform::pathSeparator,
                                                                   "eerste");
    EXPECT_EQ(c->ApplIniMap(), cfg);
    EXPECT_EQ(c->ApplIni(), bestand());
    EXPECT_EQ(c->ApplIniMapReden(), "eerste");
    EXPECT_TRUE(fake.folders.folderExists(cfg)); // a missing folder is made
    EXPECT_FALSE(c->ApplIniIngelezen());
    // The file appears only after the first call, so that call had nothing to read. If the second
    // call did any reading, Netwerk would become J; it stays a question mark because an equal
    // folder ends the call early, before even the reason is replaced.
    fake.folders.addFile(bestand(), "[QorIB]\nNetwerk=J\n");
    c->SetApplIniMap_en_RedenWaaromIniUitPreciesDieMapGehaaldWordt(cfg, "tweede");
    EXPECT_EQ(c->ApplIniMapReden(), "eerste");
    EXPECT_FALSE(c->ApplIniIngelezen()); // not read again
    EXPECT_EQ(c->Netwerk(), u'?');
}

TEST_F(Configuratie, AFolderThatCannotBeMadeIsAnErrorAndNothingIsRecorded)
{
    // Makes the fake refuse to create folders under this path, which is the only way the setter
    // can fail here: the folder name itself is acceptable.
    fake.folders.refuseBelow(pad("", "ro"));
    const auto c = maak();
    try {
        c->SetApplIniMap_en_RedenWaaromIniUitPreciesDieMapGehaaldWordt(pad("", "ro", "x"), "r");
        // FAIL records the failure and returns from the test, so the checks after the catch block
        // run only when the expected exception was thrown.
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.what(), "Kon bestemmingsmap voor het configuratiebestand niet aanmaken: " +
                                pad("", "ro", "x"));
    }
    // Folder and reason must still have their starting values. Recording them before the folder
    // exists would leave the object pointing at a place where nothing can be saved.
    EXPECT_EQ(c->ApplIniMap(), "");
    EXPECT_EQ(c->ApplIniMapReden(), "(reden nog niet bekend)");
}

// A file with a value for every key that is read, each different from its default, so a key that
// is skipped shows up. The password has to go through VerhulWachtwoord, because reading reverses
// that form and gives an empty password for plain text.
const std::string volledigBestand = "[QorIB]\n"
                                    "Netwerk=Ja\n"
                                    "AangiftenMap=/data/Aangiften\n"
                                    "DBLocatie=Cloud\n"
                                    "FBNamedInstanceSetupMap=/opt/fb\n"
                                    "[DBConnection]\n"
                                    "DriverID=FB\n"
                                    "Server=db.example\n"
                                    "Port=3051\n"
                                    "Database=/data/qor.fdb\n"
                                    "User_Name=SYSDBA\n"
                                    "Password=" +
                                    config::VerhulWachtwoord(std::string("geheim")) + "\n";

TEST_F(Configuratie, ReadsEverySettingOfTheFile)
{
    fake.folders.addFile(bestand(), volledigBestand);
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false, cfg, "reden", fake.services());
    EXPECT_TRUE(c.ApplIniIngelezen());
    EXPECT_EQ(c.ApplIniMapReden(), "reden");
    // The file says Ja, but the setting holds a single character, so only the first letter is
    // kept.
    EXPECT_EQ(c.Netwerk(), u'J');
    EXPECT_EQ(c.AangiftenMap(), "/data/Aangiften");
    EXPECT_EQ(c.DBLocatie(), "Cloud");
    EXPECT_EQ(c.FBNamedInstanceSetupMap(), "/opt/fb");
    EXPECT_EQ(c.DriverID(), "FB");
    EXPECT_EQ(c.DBServer(), "db.example");
    // The file's own number. The setter for the named instance would give 3051 too, but the cases
    // of the Reading group show that reading does not run the setters' port rules.
    EXPECT_EQ(c.Port(), 3051);
    EXPECT_EQ(c.DatabaseName(), "/data/qor.fdb");
    EXPECT_EQ(c.UserName(), "SYSDBA");
    EXPECT_EQ(c.Password(), "geheim");
}

struct ReadCase
{
    const char* name;
    std::string file;
    // Receives the configuration after reading and does the case's own expectations. The cases
    // pass generic lambdas, which std::function instantiates with the type given here.
    std::function<void(const TApplicatieConfiguratie&)> check;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class Reading : public Configuratie, public testing::WithParamInterface<ReadCase>
{
};

TEST_P(Reading, TakesValuesUnchangedWithTheirDefaults)
{
    fake.folders.addFile(bestand(), GetParam().file);
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false, cfg, "r", fake.services());
    // Holds for each case, the empty file included: finding and reading the file is what counts,
    // not whether it contained a usable value.
    EXPECT_TRUE(c.ApplIniIngelezen());
    GetParam().check(c);
}

// A value that is missing or unusable turns into the default without an error: a port of letters
// gives 0 and a password that is not in its stored form gives an empty one. The accented case
// shows that Netwerk takes the first character and not the first byte, since the two bytes C3 A9
// together give U+00E9.
INSTANTIATE_TEST_SUITE_P(
    Values, Reading,
    testing::Values(ReadCase{"noNetwerkKey", "[QorIB]\nAangiftenMap=x\n",
                             [](const auto& c) { EXPECT_EQ(c.Netwerk(), u'?'); }},
                    ReadCase{"emptyNetwerk", "[QorIB]\nNetwerk=\n",
                             [](const auto& c) { EXPECT_EQ(c.Netwerk(), u'?'); }},
                    ReadCase{"netwerkNotChecked", "[QorIB]\nNetwerk=\xC3\xA9\xC3\xA9n\n",
                             [](const auto& c) { EXPECT_EQ(c.Netwerk(), u'\u00E9'); }},
                    ReadCase{"plainTextPassword", "[DBConnection]\nPassword=geheim\n",
                             [](const auto& c) { EXPECT_EQ(c.Password(), ""); }},
                    ReadCase{"emptyFile", "",
                             [](const auto& c) {
                                 EXPECT_EQ(c.Port(), 0);
                                 EXPECT_EQ(c.DriverID(), "");
                             }},
                    ReadCase{"portNotANumber", "[DBConnection]\nPort=poort\n",
                             [](const auto& c) { EXPECT_EQ(c.Port(), 0); }},
                    ReadCase{"namesWithoutLetterCaseAndBlanks",
                             "[qorib]\n  netwerk = N \n[dbconnection]\nport = 3306\n",
                             [](const auto& c) {
                                 // Section and key names match whatever their letter case, and
                                 // blanks around both the key and the value are dropped, so "
                                 // netwerk = N " yields N.
                                 EXPECT_EQ(c.Netwerk(), u'N');
                                 EXPECT_EQ(c.Port(), 3306);
                             }},
                    ReadCase{"settersNotApplied",
                             "[QorIB]\nDBLocatie=Elders\n[DBConnection]\nDriverID=IB\n",
                             [](const auto& c) {
                                 // Elders and IB come through as written, and the port stays 0.
                                 // SetDriverID would have checked the name and might have changed
                                 // the port; reading does neither, so code that uses the settings
                                 // cannot assume they passed a setter.
                                 EXPECT_EQ(c.DBLocatie(), "Elders");
                                 EXPECT_EQ(c.DriverID(), "IB");
                                 EXPECT_EQ(c.Port(), 0);
                             }}),
    [](const auto& info) { return info.param.name; });

TEST_F(Configuratie, AnotherFolderReplacesEverySettingWithItsFilesValuesOrDefaults)
{
    fake.folders.addFile(bestand(), volledigBestand);
    const std::string ander = pad("", "ander");
    // This second file holds one key only. Everything else must fall back to its default, so that
    // no server, user or password of the first folder is combined with the driver of the second.
    fake.folders.addFile(pad(ander, "QorIB2017Config.ini"), "[DBConnection]\nDriverID=MySQL\n");
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false, cfg, "r", fake.services());
    c.SetApplIniMap_en_RedenWaaromIniUitPreciesDieMapGehaaldWordt(ander, "ander");
    EXPECT_EQ(c.DriverID(), "MySQL");
    EXPECT_EQ(c.Netwerk(), u'?');
    EXPECT_EQ(c.DatabaseName(), "");
    EXPECT_EQ(c.Password(), "");
    // Neither the 3051 of the first file nor the 3306 that SetDriverID gives for MySQL: the key is
    // absent, so the default applies.
    EXPECT_EQ(c.Port(), 0);
}

TEST_F(Configuratie, AFolderWithoutTheFileKeepsTheSettings)
{
    fake.folders.addFile(bestand(), volledigBestand);
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false, cfg, "r", fake.services());
    // The new folder and reason are recorded, but without a file there is nothing to replace the
    // settings with. They stay in memory, and a later save would write them to the new folder.
    c.SetApplIniMap_en_RedenWaaromIniUitPreciesDieMapGehaaldWordt(pad("", "leeg"), "leeg");
    EXPECT_EQ(c.ApplIniMapReden(), "leeg");
    EXPECT_TRUE(c.ApplIniIngelezen()); // once read, stays so
    EXPECT_EQ(c.DriverID(), "FB");
}

struct SetterCase
{
    const char* name;
    // Brings the object into the state the case needs, such as a driver or an old value. It may be
    // empty, and it runs outside the try block, so an exception here fails the test instead of
    // passing for the expected refusal.
    std::function<void(TApplicatieConfiguratie&)> arrange;
    std::function<void(TApplicatieConfiguratie&)> act;
    std::string error; // empty: accepted
    // Runs after a refusal as well as after an accepted value, so a refused case can also show
    // that the old value survived.
    std::function<void(const TApplicatieConfiguratie&)> check;
    friend void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.name; }
};

class Setters : public Configuratie, public testing::WithParamInterface<SetterCase>
{
};

TEST_P(Setters, CheckTheValue)
{
    const auto c = maak();
    // Calling an empty std::function throws std::bad_function_call, so the cases that use
    // noArrange must be skipped here.
    if (GetParam().arrange)
        GetParam().arrange(*c);
    if (GetParam().error.empty()) {
        // No try block is needed for an accepted value: GoogleTest reports an exception that
        // leaves the test body as a failure.
        GetParam().act(*c);
    } else {
        try {
            GetParam().act(*c);
            FAIL() << "no error";
        } catch (const core::Exception& e) {
            EXPECT_EQ(e.what(), GetParam().error);
        }
    }
    GetParam().check(*c);
}

// An empty function with its type spelled out, so that it fits the arrange field and tests as
// false.
const auto noArrange = std::function<void(TApplicatieConfiguratie&)>();
const auto mysql = [](TApplicatieConfiguratie& c) { c.SetDriverID("MySQL"); };
const auto fb = [](TApplicatieConfiguratie& c) { c.SetDriverID("FB"); };

// Valid values are compared with their exact letter case: J passes and j does not, Cloud passes
// and cloud does not. For the named instance the driver is checked before the text, so an empty
// folder under MySQL gets the message about Firebird, and only under FB the message about an empty
// value. In both refusals the port keeps the driver's number, 3306 or 3050.
INSTANTIATE_TEST_SUITE_P(
    Values, Setters,
    testing::Values(
        SetterCase{"netwerkJ", noArrange, [](auto& c) { c.SetNetwerk(u'J'); }, "",
                   [](const auto& c) { EXPECT_EQ(c.Netwerk(), u'J'); }},
        SetterCase{"netwerkLowerRefused", noArrange, [](auto& c) { c.SetNetwerk(u'j'); },
                   "Ongeldige waarde voor SetNetwerk j",
                   [](const auto& c) { EXPECT_EQ(c.Netwerk(), u'?'); }},
        SetterCase{"aangiftenMapAny", noArrange, [](auto& c) { c.SetAangiftenMap(""); }, "",
                   [](const auto& c) { EXPECT_EQ(c.AangiftenMap(), ""); }},
        SetterCase{"dbLocatieCloud", noArrange, [](auto& c) { c.SetDBLocatie("Cloud"); }, "",
                   [](const auto& c) { EXPECT_EQ(c.DBLocatie(), "Cloud"); }},
        SetterCase{"dbLocatieRefused", noArrange, [](auto& c) { c.SetDBLocatie("cloud"); },
                   "Ongeldige waarde voor DBLocatie: cloud",
                   [](const auto& c) { EXPECT_EQ(c.DBLocatie(), ""); }},
        SetterCase{"driverLowerCaseRefused", mysql, [](auto& c) { c.SetDriverID("mysql"); },
                   "Ongeldigde waarde voor DriverID: mysql",
                   [](const auto& c) { EXPECT_EQ(c.DriverID(), "MySQL"); }},
        SetterCase{"namedInstanceNeedsFirebird", mysql,
                   [](auto& c) { c.SetFBNamedInstanceSetupMap(""); },
                   "Named instance-setupmap kan alleen ingesteld worden bij Firebird",
                   [](const auto& c) { EXPECT_EQ(c.Port(), 3306); }},
        SetterCase{"namedInstanceEmpty", fb, [](auto& c) { c.SetFBNamedInstanceSetupMap(""); },
                   "Lege nieuwe waarde niet toegestaan voor FBNamedInstanceSetupMap",
                   [](const auto& c) { EXPECT_EQ(c.Port(), 3050); }},
        SetterCase{"namedInstance", fb,
                   [](auto& c) {
                       // The trailing separator is dropped, as it is for the configuration folder,
                       // and an accepted folder also moves the port from the 3050 set by the FB
                       // driver to 3051.
                       c.SetFBNamedInstanceSetupMap(pad("", "opt", "fb") + platform::pathSeparator);
                   },
                   "",
                   [](const auto& c) {
                       EXPECT_EQ(c.FBNamedInstanceSetupMap(), pad("", "opt", "fb"));
                       EXPECT_EQ(c.Port(), 3051);
                   }},
        SetterCase{"portAny", noArrange, [](auto& c) { c.SetPort(-5); }, "",
                   [](const auto& c) { EXPECT_EQ(c.Port(), -5); }},
        SetterCase{"serverEmptyOnCloud", [](auto& c) { c.SetDBLocatie("Cloud"); },
                   [](auto& c) { c.SetDBServer(""); }, "DBServer mag niet leeg zijn.",
                   [](const auto& c) { EXPECT_EQ(c.DBServer(), ""); }},
        SetterCase{"serverEmptyOnOwnComputer",
                   [](auto& c) {
                       // With this location an empty server is allowed, while Cloud refuses it.
                       // The old server is filled in first, so the empty result shows that the
                       // setter really stored the new value.
                       c.SetDBLocatie("Computer in eigen beheer");
                       c.SetDBServer("oud");
                   },
                   [](auto& c) { c.SetDBServer(""); }, "",
                   [](const auto& c) { EXPECT_EQ(c.DBServer(), ""); }},
        SetterCase{"databaseEmpty", noArrange, [](auto& c) { c.SetDatabaseName(""); },
                   "DatabaseName mag niet leeg zijn.", [](const auto&) {}},
        SetterCase{"userEmpty", noArrange, [](auto& c) { c.SetUserName(""); },
                   "MySqlUserName mag niet leeg zijn.", [](const auto&) {}},
        SetterCase{"passwordEmpty", [](auto& c) { c.SetPassword("oud"); },
                   [](auto& c) { c.SetPassword(""); }, "MySqlPassword mag niet leeg zijn.",
                   [](const auto& c) { EXPECT_EQ(c.Password(), "oud"); }}),
    [](const auto& info) { return info.param.name; });

// The texts a line of the file cannot carry so that they read back the same.
struct TextSetter
{
    const char* name;
    // The name as it appears in the error message, which can differ from the case name: the case
    // user expects UserName.
    const char* property;
    std::function<void(TApplicatieConfiguratie&, const std::string&)> set;
    std::function<std::string(const TApplicatieConfiguratie&)> get;
    friend void PrintTo(const TextSetter& c, std::ostream* os) { *os << c.name; }
};

struct UnstorableText
{
    const char* name;
    std::string text;
    // The last part of the expected message. The setter's property name comes before it, so one
    // text can be checked against every setter.
    std::string reason;
    friend void PrintTo(const UnstorableText& c, std::ostream* os) { *os << c.name; }
};

// Combine pairs each of the five setters with each of the six texts, which makes thirty tests. A
// setter added to the first list is tried with all the texts at once.
class UnstorableSetterValue
    : public Configuratie,
      public testing::WithParamInterface<std::tuple<TextSetter, UnstorableText>>
{
};

TEST_P(UnstorableSetterValue, IsRefusedAndTheFieldKeepsItsValue)
{
    const auto& [setter, value] = GetParam();
    const auto c = maak();
    // The named instance can be set under Firebird only. Without this line that setter would fail
    // on the driver and not on the text; for the other setters it makes no difference to the
    // outcome.
    c->SetDriverID("FB");
    // A valid value goes in first. It shows that the setter accepts ordinary text in this state,
    // and gives the last check something to find unchanged.
    setter.set(*c, "oud");
    try {
        setter.set(*c, value.text);
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.what(),
                  std::string("Ongeldige waarde voor ") + setter.property + ": " + value.reason);
    }
    EXPECT_EQ(setter.get(*c), "oud");
}

const std::string regeleinde =
    "een regeleinde of NUL-teken kan niet in het configuratiebestand worden bewaard.";
const std::string blanco = "een spatie of tab aan het begin of eind gaat bij het inlezen verloren.";

// The texts with Server=elders would, if written as they are, put a second key on a line of its
// own. The NUL case passes the length 5 explicitly, because a string built from the literal alone
// would end after qor. For qor followed by a line end, the reason given is the line end and not
// the blank.
INSTANTIATE_TEST_SUITE_P(
    Values, UnstorableSetterValue,
    testing::Combine(
        testing::Values(
            TextSetter{"aangiftenMap", "AangiftenMap",
                       [](auto& c, const std::string& v) { c.SetAangiftenMap(v); },
                       [](const auto& c) { return c.AangiftenMap(); }},
            TextSetter{"namedInstance", "FBNamedInstanceSetupMap",
                       [](auto& c, const std::string& v) { c.SetFBNamedInstanceSetupMap(v); },
                       [](const auto& c) { return c.FBNamedInstanceSetupMap(); }},
            TextSetter{"server", "DBServer",
                       [](auto& c, const std::string& v) { c.SetDBServer(v); },
                       [](const auto& c) { return c.DBServer(); }},
            TextSetter{"database", "DatabaseName",
                       [](auto& c, const std::string& v) { c.SetDatabaseName(v); },
                       [](const auto& c) { return c.DatabaseName(); }},
            TextSetter{"user", "UserName", [](auto& c, const std::string& v) { c.SetUserName(v); },
                       [](const auto& c) { return c.UserName(); }}),
        testing::Values(UnstorableText{"lineFeed", "/data/qor.fdb\nServer=elders", regeleinde},
                        UnstorableText{"carriageReturn", "/data/qor.fdb\rServer=elders",
                                       regeleinde},
                        UnstorableText{"crlfAtTheEnd", "qor\r\n", regeleinde},
                        UnstorableText{"nul", std::string("qor\0x", 5), regeleinde},
                        UnstorableText{"leadingSpace", " qor", blanco},
                        UnstorableText{"trailingTab", "qor\t", blanco})),
    [](const auto& info) {
        // Both names are needed to keep the test names unique, as in server_nul. Only letters,
        // digits and underscores may be used in them.
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// A refused value never reaches the file: no second key appears after a save.
TEST_F(Configuratie, ARefusedDatabaseNameWritesNoSecondKey)
{
    fake.folders.addFile(bestand(), "[DBConnection]\nDriverID=FB\nDatabase=/data/qor.fdb\n");
    auto c = std::make_unique<TApplicatieConfiguratie>("Qor", "QorIB", 2017, false, cfg, "r",
                                                       fake.services());
    EXPECT_THROW(c->SetDatabaseName("/data/qor.fdb\nServer=elders"), core::Exception);
    // The save works with the value from the file, because the refused one was never stored.
    c->BewaarApplIniWijzigingen();
    TApplicatieConfiguratie weer("Qor", "QorIB", 2017, false, cfg, "r", fake.services());
    // This is what the FB driver gives when no server is set. If the text after the line feed had
    // reached the file, a new reading would give elders.
    EXPECT_EQ(weer.DBServer(), "localhost");
    EXPECT_EQ(weer.DatabaseName(), "/data/qor.fdb");
    EXPECT_EQ(fake.folders.content(bestand())->find("elders"), std::string::npos);
}

// The password's stored form has no line break or blank whatever the password holds.
TEST_F(Configuratie, APasswordWithLineBreaksAndBlanksReadsBackTheSame)
{
    // The text contains a NUL, so its length is given: 20 counts the blank at the front, the NUL
    // and the blank at the end. It holds all the things the plain text setters refuse, and yet
    // SetPassword takes it because only the converted form is written.
    const std::string wachtwoord = std::string(" a\nServer=elders\r\0\t ", 20);
    auto c = std::make_unique<TApplicatieConfiguratie>("Qor", "QorIB", 2017, false, cfg, "r",
                                                       fake.services());
    c->SetPassword(wachtwoord);
    c->BewaarApplIniWijzigingen();
    TApplicatieConfiguratie weer("Qor", "QorIB", 2017, false, cfg, "r", fake.services());
    EXPECT_EQ(weer.Password(), wachtwoord);
    // No driver was chosen, so the Firebird default does not apply either, and an empty server
    // shows that the password's second line was not read as a key.
    EXPECT_EQ(weer.DBServer(), "");
}

struct PortCase
{
    const char* name;
    // The calls run in order on a configuration without a file, so each case starts with port 0
    // and no driver.
    std::function<void(TApplicatieConfiguratie&)> steps;
    std::int32_t port;
    friend void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }
};

class PortRules : public Configuratie, public testing::WithParamInterface<PortCase>
{
};

TEST_P(PortRules, FollowTheDriver)
{
    const auto c = maak();
    GetParam().steps(*c);
    EXPECT_EQ(c->Port(), GetParam().port);
}

// MySQL sets 3306 over whatever was there, even a port chosen by hand such as 4000. FB is more
// careful: it turns 0 or MySQL's 3306 into 3050, but leaves 3051 and 4000 alone. Choosing FB again
// therefore does not undo a named instance.
INSTANTIATE_TEST_SUITE_P(
    Drivers, PortRules,
    testing::Values(PortCase{"mysql", [](auto& c) { c.SetDriverID("MySQL"); }, 3306},
                    PortCase{"fbFromZero", [](auto& c) { c.SetDriverID("FB"); }, 3050},
                    PortCase{"fbAfterMySQL",
                             [](auto& c) {
                                 c.SetDriverID("MySQL");
                                 c.SetDriverID("FB");
                             },
                             3050},
                    PortCase{"fbKeepsNamedInstance",
                             [](auto& c) {
                                 c.SetDriverID("FB");
                                 c.SetFBNamedInstanceSetupMap("x");
                                 c.SetDriverID("FB");
                             },
                             3051},
                    PortCase{"fbKeepsOwnPort",
                             [](auto& c) {
                                 c.SetPort(4000);
                                 c.SetDriverID("FB");
                             },
                             4000},
                    PortCase{"mysqlOverridesOwnPort",
                             [](auto& c) {
                                 c.SetPort(4000);
                                 c.SetDriverID("MySQL");
                             },
                             3306}),
    [](const auto& info) { return info.param.name; });

// The loopback name is worked out when asked for and is not kept as a setting: after FB has given
// localhost, a change to MySQL gives an empty server again. A server set explicitly is returned as
// it is.
TEST_F(Configuratie, DBServerDefaultsToTheLoopbackNameForFirebirdOnly)
{
    const auto c = maak();
    EXPECT_EQ(c->GetDBServer(), "");
    c->SetDriverID("FB");
    EXPECT_EQ(c->GetDBServer(), "localhost");
    c->SetDriverID("MySQL");
    EXPECT_EQ(c->GetDBServer(), "");
    c->SetDBServer("db");
    EXPECT_EQ(c->GetDBServer(), "db");
}

struct FolderCase
{
    const char* name;
    std::string aangiften;
    std::string bs;
    std::string uitstel;
    std::string toeslagen;
    friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }
};

class DerivedFolders : public Configuratie, public testing::WithParamInterface<FolderCase>
{
};

TEST_P(DerivedFolders, LieBesideTheDeclarations)
{
    const auto c = maak();
    c->SetAangiftenMap(GetParam().aangiften);
    EXPECT_EQ(c->AangiftenMapBS(), GetParam().bs);
    EXPECT_EQ(c->UitstelMap(), GetParam().uitstel);
    EXPECT_EQ(c->ToeslagenMap(), GetParam().toeslagen);
}

// The platform's separator as a string, to append to the expected folders: the derived folders end
// in one whether or not the setting did.
const std::string S(1, platform::pathSeparator);

// The other two folders come from replacing the word Aangiften in the path, so /Data/Aangiften
// gives /Data/Uitstel/. The match is on exact letter case and covers every occurrence: with a
// small a nothing is replaced and all three folders are the same. For an empty setting the first
// folder is a bare separator, but the other two stay empty.
INSTANTIATE_TEST_SUITE_P(
    Folders, DerivedFolders,
    testing::Values(FolderCase{"empty", "", S, "", ""},
                    FolderCase{"declarations", pad("", "Data", "Aangiften"),
                               pad("", "Data", "Aangiften") + S, pad("", "Data", "Uitstel") + S,
                               pad("", "Data", "Toeslagen") + S},
                    FolderCase{"withSeparator", pad("", "Data", "Aangiften") + S,
                               pad("", "Data", "Aangiften") + S, pad("", "Data", "Uitstel") + S,
                               pad("", "Data", "Toeslagen") + S},
                    FolderCase{"caseCounts", pad("", "Data", "aangiften"),
                               pad("", "Data", "aangiften") + S, pad("", "Data", "aangiften") + S,
                               pad("", "Data", "aangiften") + S},
                    FolderCase{"everyOccurrence", pad("", "Aangiften", "x", "Aangiften"),
                               pad("", "Aangiften", "x", "Aangiften") + S,
                               pad("", "Uitstel", "x", "Uitstel") + S,
                               pad("", "Toeslagen", "x", "Toeslagen") + S}),
    [](const auto& info) { return info.param.name; });

TEST_F(Configuratie, ConnectionParametersOKNeedsAKnownDriverADatabaseAndAUser)
{
    // The driver comes from the file because reading does not check it; the test needs an unknown
    // name to reach ConnectionParametersOK.
    fake.folders.addFile(bestand(), "[DBConnection]\nDriverID=IB\n");
    TApplicatieConfiguratie ib("Qor", "QorIB", 2017, false, cfg, "r", fake.services());
    try {
        ib.ConnectionParametersOK();
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        // Both sides are C strings here, so EXPECT_EQ would compare addresses. Where the expected
        // text is a std::string, EXPECT_EQ does compare the contents.
        EXPECT_STREQ(e.what(), "Onverwachte driverID : IB");
    }
    const auto c = maak();
    // No driver at all is merely incomplete and gives false, while an unknown one such as IB
    // throws. Callers have to be ready for both.
    EXPECT_FALSE(c->ConnectionParametersOK());
    c->SetDriverID("FB");
    c->SetDatabaseName("db");
    EXPECT_FALSE(c->ConnectionParametersOK());
    c->SetUserName("u");
    EXPECT_TRUE(c->ConnectionParametersOK());
}

TEST_F(Configuratie, StatusInfoListsTheSettingsAndHidesThePassword)
{
    fake.folders.addFile(bestand(), volledigBestand);
    TApplicatieConfiguratie c("Qor", "QorIB", 2017, false, cfg, "Gevonden naast exe",
                              fake.services());
    // The lines are joined with carriage return and line feed, with none after the last. The
    // password shows as eight asterisks although geheim has six letters, so its length is not
    // given away.
    EXPECT_EQ(c.StatusInfo(), "ConnectionParametersOK=Ja\r\n"
                              "ApplIniIngelezen=Ja\r\n"
                              "ApplIni=" +
                                  bestand() +
                                  "\r\n"
                                  "ApplIniMap=" +
                                  cfg +
                                  "\r\n"
                                  "ApplIniMapReden=Gevonden naast exe\r\n"
                                  "Netwerk=J\r\n"
                                  "AangiftenMap=/data/Aangiften\r\n"
                                  "DBLocatie=Cloud\r\n"
                                  "DriverID=FB\r\n"
                                  "FBNamedInstanceSetupMap=/opt/fb\r\n"
                                  "Port=3051\r\n"
                                  "DBServer=db.example\r\n"
                                  "DatabaseName=/data/qor.fdb\r\n"
                                  "UserName=SYSDBA\r\n"
                                  "Password=********");
    // Without a password the last line is empty instead of masked, so the report still tells
    // whether one was set.
    const auto leeg = maak();
    EXPECT_EQ(leeg->StatusInfo(),
              "ConnectionParametersOK=Nee\r\nApplIniIngelezen=Nee\r\nApplIni=\r\n"
              "ApplIniMap=\r\nApplIniMapReden=(reden nog niet bekend)\r\n"
              "Netwerk=?\r\nAangiftenMap=\r\nDBLocatie=\r\nDriverID=\r\n"
              "FBNamedInstanceSetupMap=\r\nPort=0\r\nDBServer=\r\n"
              "DatabaseName=\r\nUserName=\r\nPassword=");
}

TEST_F(Configuratie, TheSingleComputerFolderIsTheSharedDataFolderAndTheMaker)
{
    fake.folders.setCommonAppData(pad("", "shared"));
    EXPECT_EQ(maak()->ApplIni1ComputerDefaultMap(), pad("", "shared", "Qor"));
    // With no shared data folder the maker's name is still added, which leaves a path directly
    // under the root.
    fake.folders.setCommonAppData("");
    EXPECT_EQ(maak()->ApplIni1ComputerDefaultMap(), pad("", "Qor"));
}

TEST_F(Configuratie, TheNetworkFolderNeedsThisYearsProgramOnDriveC)
{
    fake.drives.add('C');
    // The maker's name is left off the program's in the middle folder: QorIB with year 2017 is
    // looked for under Qor, then IB2017, then Programma.
    const std::string programma = fake.drives.rootPath('C') + pad("Qor", "IB2017", "Programma");
    // The drive alone is not enough. The folder is returned only once the executable is in it.
    EXPECT_EQ(maak()->ApplIniNetwerkDefaultMap(), "");
#ifdef _WIN32
    fake.folders.addFile(pad(programma, "QorIB2017.exe"));
#else
    fake.folders.addFile(pad(programma, "QorIB2017"));
#endif
    EXPECT_EQ(maak()->ApplIniNetwerkDefaultMap(), programma);
    // The file of 2017 is still there, but the year is part of both the folder and the file name,
    // so a program of 2016 does not take it for its own.
    EXPECT_EQ(maak("QorIB", 2016)->ApplIniNetwerkDefaultMap(), "");
}

} // namespace
