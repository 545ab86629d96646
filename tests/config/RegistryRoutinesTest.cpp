/*
 * Checks the routines that read and write registry values and report through a code and a Dutch
 * message. Off Windows they first run against registry files in a temporary folder, found through
 * QOR_REGISTRY; after that a fake registry, passed as first argument, supplies the failures that
 * files cannot. Code 0 is success, 1 a bad argument, wrong type or failing registry layer, 11 a
 * missing key, 12 a missing value, and 21 and 22 a key that cannot be opened for reading or
 * writing. The OrRaise form turns codes other than 0, 11 and 12 into an exception.
 */
#include "config/RegistryRoutines.h"

#include "core/Errors.h"
#include "platform/fake/FakeRegistry.h"

#include <functional>
#include <gtest/gtest.h>

#ifndef _WIN32
#include "ScopedEnv.h"
#include "TempFolder.h"
#endif

namespace {

using namespace config;
using platform::RegistryRoot;
// The leading backslash is deliberate input: the routines must find the same key with or without
// it.
const std::string windowKey = "\\Software\\Qor\\T2017\\NewWindowInfo";

#ifndef _WIN32
using testsupport::ScopedEnv;
using testsupport::TempFolder;

// The real registry of the Linux backend, in a temporary folder; under Windows
// the same routines are tried against the system's registry instead.
const std::string lmFileContent = "Windows Registry Editor Version 5.00\r\n\r\n"
                                  "[HKEY_LOCAL_MACHINE\\Software\\Qor\\T2017]\r\n"
                                  "\"ConfigIniMap\"=\"/srv/qor/config\"\r\n"
                                  "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\r\n"
                                  "\"Getal\"=dword:00000007\r\n";
// Left is 0x64, or 100. Top is 0xfffffff6, which read as a signed 32-bit number is -10, so a
// position left of or above the screen's origin survives.
const std::string cuFileContent = "Windows Registry Editor Version 5.00\r\n\r\n"
                                  "[HKEY_CURRENT_USER\\Software\\Qor\\T2017\\NewWindowInfo]\r\n"
                                  "\"Left\"=dword:00000064\r\n"
                                  "\"Top\"=dword:fffffff6\r\n"
                                  "\"FormScaleMultiplier\"=\"groot\"\r\n";

// Gives each test its own registry, one file per root. folder must be declared before env, because
// members are built in that order and env takes its path from folder. Both exist before the
// constructor body writes the files, and env is destroyed before folder.
class RegistryFiles : public testing::Test
{
protected:
    RegistryFiles()
    {
        folder.write("HKEY_LOCAL_MACHINE.reg", lmFileContent);
        folder.write("HKEY_CURRENT_USER.reg", cuFileContent);
    }
    TempFolder folder;
    ScopedEnv env{"QOR_REGISTRY", folder.path()};
};

// The call is kept as a function so that one table can hold cases for both the local machine and
// the current user routine.
struct ReadCase
{
    const char* name;
    std::function<std::int32_t(std::string& value, std::string& error)> call;
    std::int32_t code;
    std::string value;
    std::string error;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface adds only the parameter. TestWithParam would bring in testing::Test a second
// time next to the one from RegistryFiles.
class ReadingStrings : public RegistryFiles, public testing::WithParamInterface<ReadCase>
{
};

TEST_P(ReadingStrings, GivesTheCodeValueAndText)
{
    // Starting from "stale" shows that both outputs are set whatever the outcome: a success must
    // clear the error and a failure must clear the value.
    std::string value = "stale";
    std::string error = "stale";
    EXPECT_EQ(GetParam().call(value, error), GetParam().code);
    EXPECT_EQ(value, GetParam().value);
    EXPECT_EQ(error, GetParam().error);
}

// The lambda copies key and name, because it is called long after this function has returned and
// its parameters are gone.
std::function<std::int32_t(std::string&, std::string&)> lm(std::string key, std::string name)
{
    return [=](std::string& v, std::string& e) { return RegLM32_ReadString(key, name, v, e); };
}

std::function<std::int32_t(std::string&, std::string&)> cu(std::string key, std::string name)
{
    return [=](std::string& v, std::string& e) { return RegCU_ReadString(key, name, v, e); };
}

// An empty key is reported before an empty name, and both before the registry is consulted, with
// the routine's name on the first line. Value names match in any letter case, as "configinimap"
// shows. A number is not turned into text but gives code 1, and an expandable string comes back as
// %A% with the variable left in place. The last case asks the local machine for a key that only
// the current user has.
INSTANTIATE_TEST_SUITE_P(
    Codes, ReadingStrings,
    testing::Values(
        ReadCase{"read", lm("Software\\Qor\\T2017", "ConfigIniMap"), 0, "/srv/qor/config", ""},
        ReadCase{"leadingBackslash", lm("\\Software\\Qor\\T2017", "configinimap"), 0,
                 "/srv/qor/config", ""},
        ReadCase{"expandableNotExpanded", lm("Software\\Qor\\T2017", "Expand"), 0, "%A%", ""},
        ReadCase{"keyAndNameEmpty", lm("", ""), 1, "",
                 "RegLM32_ReadString\r\nKey is een verplicht veld."},
        ReadCase{"nameEmpty", lm("Software", ""), 1, "",
                 "RegLM32_ReadString\r\nName is een verplicht veld."},
        ReadCase{"cuKeyEmpty", cu("", "x"), 1, "",
                 "RegCU_ReadString\r\nKey is een verplicht veld."},
        ReadCase{"cuNameEmpty", cu("x", ""), 1, "",
                 "RegCU_ReadString\r\nName is een verplicht veld."},
        ReadCase{"keyMissing", lm("Software\\Qor\\T2016", "ConfigIniMap"), 11, "",
                 "In het Windows Register is een verwachte sleutel niet aangetroffen.\r\nSleutel: "
                 "HKEY_LOCAL_MACHINE\\Software\\Qor\\T2016"},
        ReadCase{"valueMissing", lm("Software\\Qor\\T2017", "Ander"), 12, "",
                 "In het Windows Register is een verwacht gegeven niet aangetroffen.\r\nSleutel: "
                 "HKEY_LOCAL_MACHINE\\Software\\Qor\\T2017\r\nGegeven: Ander"},
        ReadCase{"integerReadAsText", lm("Software\\Qor\\T2017", "Getal"), 1, "",
                 "Ongeldig gegevenstype voor 'Getal'"},
        ReadCase{"currentUser", cu("\\Software\\Qor\\T2017\\NewWindowInfo", "FormScaleMultiplier"),
                 0, "groot", ""},
        ReadCase{"localMachineIsAnotherRoot", lm("Software\\Qor\\T2017\\NewWindowInfo", "Left"), 11,
                 "",
                 "In het Windows Register is een verwachte sleutel niet aangetroffen.\r\nSleutel: "
                 "HKEY_LOCAL_MACHINE\\Software\\Qor\\T2017\\NewWindowInfo"}),
    [](const auto& info) { return info.param.name; });

// The roots are apart: under HKEY_CURRENT_USER "Software\Qor\T2017" is only a
// parent key, without the local machine's value.
TEST_F(RegistryFiles, ACurrentUserParentKeyWithoutTheValueGivesCode12)
{
    std::string value;
    std::string error;
    // The current user's file has a header only for NewWindowInfo. Its parent exists merely
    // because that key lies beneath it, yet it must count as present: code 12 and not 11.
    EXPECT_EQ(RegCU_ReadString("Software\\Qor\\T2017", "ConfigIniMap", value, error), 12);
    EXPECT_EQ(error,
              "In het Windows Register is een verwacht gegeven niet aangetroffen.\r\nSleutel: "
              "HKEY_CURRENT_USER\\Software\\Qor\\T2017\r\nGegeven: ConfigIniMap");
}

struct IntegerCase
{
    const char* name;
    std::string key;
    std::string valueName;
    std::int32_t code;
    std::int32_t value;
    std::string error;
    friend void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.name; }
};

class ReadingIntegers : public RegistryFiles, public testing::WithParamInterface<IntegerCase>
{
};

TEST_P(ReadingIntegers, GiveTheDefaultOnEveryCodeButZero)
{
    // 12345 is neither the default nor an expected result, so a routine that left the output
    // untouched would fail.
    std::int32_t value = 12345;
    std::string error = "stale";
    EXPECT_EQ(RegCU_ReadIntegerDef(GetParam().key, GetParam().valueName, -99, value, error),
              GetParam().code);
    EXPECT_EQ(value, GetParam().value);
    EXPECT_EQ(error, GetParam().error);
}

// Both missing-key and missing-value messages show the key as it was passed. The root's name is
// followed by a backslash and the key brings its own, hence the two in a row. A lookup with the
// same key does succeed, as the first two cases show.
INSTANTIATE_TEST_SUITE_P(
    Codes, ReadingIntegers,
    testing::Values(
        IntegerCase{"left", windowKey, "Left", 0, 100, ""},
        IntegerCase{"negativeTop", windowKey, "Top", 0, -10, ""},
        IntegerCase{
            "keyMissing", "\\Software\\Qor\\T2016\\NewWindowInfo", "Left", 11, -99,
            "In het Windows Register is een verwachte sleutel niet aangetroffen.\r\nSleutel: "
            "HKEY_CURRENT_USER\\\\Software\\Qor\\T2016\\NewWindowInfo"},
        IntegerCase{
            "valueMissing", windowKey, "Width", 12, -99,
            "In het Windows Register is een verwacht gegeven niet aangetroffen.\r\nSleutel: "
            "HKEY_CURRENT_USER\\\\Software\\Qor\\T2017\\NewWindowInfo\r\nGegeven: Width"},
        IntegerCase{"textReadAsInteger", windowKey, "FormScaleMultiplier", 1, -99,
                    "Ongeldig gegevenstype voor 'FormScaleMultiplier'"},
        IntegerCase{"keyEmpty", "", "Left", 1, -99,
                    "RegCU_ReadIntegerDef\r\nKey is een verplicht veld."},
        IntegerCase{"nameEmpty", windowKey, "", 1, -99,
                    "RegCU_ReadIntegerDef\r\nName is een verplicht veld."}),
    [](const auto& info) { return info.param.name; });

// Codes 11 and 12 mean that nothing has been stored yet, so the default is a proper answer. A
// value of the wrong type gives code 1, and its message becomes the exception's text.
TEST_F(RegistryFiles, ReadIntegerDefOrRaiseGivesTheDefaultForMissingKeysAndValues)
{
    EXPECT_EQ(RegCU_ReadIntegerDefOrRaise(windowKey, "Left", 5), 100);
    EXPECT_EQ(RegCU_ReadIntegerDefOrRaise(windowKey, "Width", 5), 5);
    EXPECT_EQ(RegCU_ReadIntegerDefOrRaise("\\Software\\Elders", "Left", 6), 6);
    try {
        RegCU_ReadIntegerDefOrRaise(windowKey, "FormScaleMultiplier", 5);
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        EXPECT_STREQ(e.what(), "Ongeldig gegevenstype voor 'FormScaleMultiplier'");
    }
}

TEST_F(RegistryFiles, WriteStringIfChangedWritesOnlyADifferentValue)
{
    std::string error = "stale";
    const std::string file = folder / "HKEY_LOCAL_MACHINE.reg";
    EXPECT_EQ(RegLM32_WriteStringIfChanged("Software\\Qor\\T2017", "ConfigIniMap",
                                           "/srv/qor/config", error),
              0);
    EXPECT_EQ(error, "");
    EXPECT_EQ(TempFolder::read(file), lmFileContent); // not rewritten

    // Only the case of one letter differs. Names are compared without regard to case, but values
    // are not, so this one must be written.
    EXPECT_EQ(RegLM32_WriteStringIfChanged("Software\\Qor\\T2017", "ConfigIniMap",
                                           "/srv/Qor/config", error),
              0);
    std::string value;
    EXPECT_EQ(RegLM32_ReadString("Software\\Qor\\T2017", "ConfigIniMap", value, error), 0);
    EXPECT_EQ(value, "/srv/Qor/config");
}

// Here the comparison finds no key at all, which is a reason to write and not an error. T2018 is
// missing as well and is created along the way, and the value already in the file must survive the
// change.
TEST_F(RegistryFiles, WriteStringIfChangedCreatesAMissingKeyWithItsParents)
{
    std::string error;
    EXPECT_EQ(
        RegLM32_WriteStringIfChanged("Software\\Qor\\T2018\\Sub", "ConfigIniMap", "/x", error), 0);
    std::string value;
    EXPECT_EQ(RegLM32_ReadString("Software\\Qor\\T2018\\Sub", "ConfigIniMap", value, error), 0);
    EXPECT_EQ(value, "/x");
    EXPECT_EQ(RegLM32_ReadString("Software\\Qor\\T2017", "ConfigIniMap", value, error), 0);
    EXPECT_EQ(value, "/srv/qor/config");
}

TEST_F(RegistryFiles, WriteStringReportsArgumentsAndAFolderThatCannotBeWritten)
{
    std::string error;
    EXPECT_EQ(RegLM32_WriteString("", "", "v", error), 1);
    EXPECT_EQ(error, "RegLM32_WriteString\r\nKey is een verplicht veld.");
    EXPECT_EQ(RegLM32_WriteString("K", "", "v", error), 1);
    EXPECT_EQ(error, "RegLM32_WriteString\r\nName is een verplicht veld.");
    // An ordinary file stands where a parent folder is needed, so the registry folder below it
    // cannot be made.
    const std::string blocker = folder.write("blocker", "a file where the folder would be");
    // This replaces the fixture's setting for the rest of the test. Being a local, it is destroyed
    // before the fixture's own env.
    ScopedEnv blocked("QOR_REGISTRY", blocker + "/registry");
    EXPECT_EQ(RegLM32_WriteString("Software\\Qor\\T2017", "ConfigIniMap", "/v", error), 22);
    EXPECT_EQ(error, "In het Windows Register is het niet gelukt om een sleutel te openen voor "
                     "schrijven.\r\nSleutel: HKEY_LOCAL_MACHINE\\Software\\Qor\\T2017\r\nNaam: "
                     "ConfigIniMap\r\nWaarde: /v");
}

struct UnstorableCase
{
    const char* name;
    std::string key;
    std::string valueName;
    std::string value;
    std::string error;
    friend void PrintTo(const UnstorableCase& c, std::ostream* os) { *os << c.name; }
};

class UnstorableWrite : public RegistryFiles, public testing::WithParamInterface<UnstorableCase>
{
};

// A line break (from -configsmap, say) would make the whole file unreadable:
// refused with the code of a failed write, the file left as it was, and the
// root still read and written afterwards.
TEST_P(UnstorableWrite, IsRefusedAndLeavesTheFile)
{
    const UnstorableCase& c = GetParam();
    const std::string file = folder / "HKEY_LOCAL_MACHINE.reg";
    std::string error;
    EXPECT_EQ(RegLM32_WriteString(c.key, c.valueName, c.value, error), 1);
    EXPECT_EQ(error, c.error);
    // A key or value that is not found is normally a reason to write, and a name with a line break
    // is not found. The refusal must still come through as code 1, with the message of the plain
    // write.
    EXPECT_EQ(RegLM32_WriteStringIfChanged(c.key, c.valueName, c.value, error), 1);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(TempFolder::read(file), lmFileContent);

    std::string value;
    EXPECT_EQ(RegLM32_ReadString("Software\\Qor\\T2017", "ConfigIniMap", value, error), 0);
    EXPECT_EQ(value, "/srv/qor/config");
    // An accepted write after two refused ones shows that nothing of the refused text lingers and
    // spoils the next change to the file.
    EXPECT_EQ(RegLM32_WriteString("Software\\Qor\\T2017", "ConfigIniMap", "/nieuw", error), 0);
    EXPECT_EQ(RegLM32_ReadString("Software\\Qor\\T2017", "ConfigIniMap", value, error), 0);
    EXPECT_EQ(value, "/nieuw");
}

// The key, the value name and the value all end up in lines of the file, so each is checked and
// named in its message. The first value would otherwise add a line that reads as the header of a
// new key. The NUL case passes its length, 9, because a plain literal would stop after /srv.
INSTANTIATE_TEST_SUITE_P(
    Values, UnstorableWrite,
    testing::Values(
        UnstorableCase{"lineFeedInValue", "Software\\Qor\\T2017", "ConfigIniMap",
                       "/srv/qor\n[HKEY_LOCAL_MACHINE\\X]",
                       "RegLM32_WriteString\r\nValue bevat een regeleinde of NUL-teken; dat kan "
                       "het register niet bewaren."},
        UnstorableCase{"carriageReturnInValue", "Software\\Qor\\T2017", "ConfigIniMap",
                       "/srv/qor\r",
                       "RegLM32_WriteString\r\nValue bevat een regeleinde of NUL-teken; dat kan "
                       "het register niet bewaren."},
        UnstorableCase{"nulInValue", "Software\\Qor\\T2017", "ConfigIniMap",
                       std::string("/srv\0/qor", 9),
                       "RegLM32_WriteString\r\nValue bevat een regeleinde of NUL-teken; dat kan "
                       "het register niet bewaren."},
        UnstorableCase{"lineFeedInName", "Software\\Qor\\T2017", "Config\nIniMap", "/v",
                       "RegLM32_WriteString\r\nName bevat een regeleinde of NUL-teken; dat kan "
                       "het register niet bewaren."},
        UnstorableCase{"lineFeedInKey", "Software\\Qor\nT2017", "ConfigIniMap", "/v",
                       "RegLM32_WriteString\r\nKey bevat een regeleinde of NUL-teken; dat kan "
                       "het register niet bewaren."}),
    [](const auto& info) { return std::string(info.param.name); });

#endif

// Codes that the file-backed registry cannot produce come from the fake.
class FakeRegistryCodes : public testing::Test
{
protected:
    // Stores one value under each root. These calls do not add to writes(), as the tests that
    // expect 0 afterwards rely on. The second key is stored without the leading backslash that
    // windowKey has.
    FakeRegistryCodes()
    {
        reg.setString(RegistryRoot::LocalMachine, "Software\\Qor\\T2017", "ConfigIniMap", "/cfg");
        reg.setInteger(RegistryRoot::CurrentUser, "Software\\Qor\\T2017\\NewWindowInfo", "Left", 3);
    }
    platform::fake::FakeRegistry reg;
};

TEST_F(FakeRegistryCodes, AnUnreadableKeyGivesCode21)
{
    reg.makeUnreadable(RegistryRoot::LocalMachine, "Software\\Qor\\T2017");
    reg.makeUnreadable(RegistryRoot::CurrentUser, "Software\\Qor\\T2017\\NewWindowInfo");
    std::string value;
    std::string error;
    EXPECT_EQ(RegLM32_ReadString(reg, "Software\\Qor\\T2017", "ConfigIniMap", value, error), 21);
    EXPECT_EQ(value, "");
    EXPECT_EQ(error, "In het Windows Register is het niet gelukt om een sleutel te openen voor "
                     "lezen.\r\nSleutel: HKEY_LOCAL_MACHINE\\Software\\Qor\\T2017");
    std::int32_t number = 0;
    EXPECT_EQ(RegCU_ReadIntegerDef(reg, windowKey, "Left", 8, number, error), 21);
    // The default 8 is given, not the stored 3, since the key could not be opened.
    EXPECT_EQ(number, 8);
    // A read that fails so is no reason to write.
    EXPECT_EQ(
        RegLM32_WriteStringIfChanged(reg, "Software\\Qor\\T2017", "ConfigIniMap", "/new", error),
        21);
    EXPECT_EQ(reg.writes(), 0);
    try {
        RegCU_ReadIntegerDefOrRaise(reg, windowKey, "Left", 8);
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        // rfind with start position 0 can match only at the very beginning, so this tests how the
        // message starts and leaves the key that follows out of it.
        EXPECT_EQ(std::string(e.what()).rfind("In het Windows Register is het niet gelukt om een "
                                              "sleutel te openen voor lezen.",
                                              0),
                  0u);
    }
}

// The key can still be read, so WriteStringIfChanged gets as far as finding that /cfg differs from
// /new. Only the write then fails, which gives 22 where an unreadable key gives 21, and the old
// value stays.
TEST_F(FakeRegistryCodes, AnUnwritableKeyGivesCode22)
{
    reg.makeUnwritable(RegistryRoot::LocalMachine, "Software\\Qor\\T2017");
    std::string error;
    EXPECT_EQ(
        RegLM32_WriteStringIfChanged(reg, "Software\\Qor\\T2017", "ConfigIniMap", "/new", error),
        22);
    EXPECT_EQ(error, "In het Windows Register is het niet gelukt om een sleutel te openen voor "
                     "schrijven.\r\nSleutel: HKEY_LOCAL_MACHINE\\Software\\Qor\\T2017\r\nNaam: "
                     "ConfigIniMap\r\nWaarde: /new");
    EXPECT_EQ(reg.value(RegistryRoot::LocalMachine, "Software\\Qor\\T2017", "ConfigIniMap")->text,
              "/cfg");
}

TEST_F(FakeRegistryCodes, AValueWithALineBreakIsNeverWritten)
{
    // Comparing the count before and after shows that the refusal comes ahead of the registry, not
    // from it.
    const int before = reg.writes();
    std::string error;
    EXPECT_EQ(RegLM32_WriteString(reg, "Software\\Qor\\T2017", "ConfigIniMap", "/a\r\nb", error),
              1);
    EXPECT_EQ(reg.writes(), before);
    std::string value;
    EXPECT_EQ(RegLM32_ReadString(reg, "Software\\Qor\\T2017", "ConfigIniMap", value, error), 0);
    EXPECT_EQ(value, "/cfg");
}

// An error raised by the registry itself must not escape from the routines that return a code:
// they give 1 and pass its message on unchanged. The OrRaise form has no code to return and throws
// instead.
TEST_F(FakeRegistryCodes, AFailureOfTheRegistryLayerGivesCode1WithItsMessage)
{
    reg.failWith("Het register is niet beschikbaar");
    std::string value;
    std::string error;
    EXPECT_EQ(RegLM32_ReadString(reg, "Software\\Qor\\T2017", "ConfigIniMap", value, error), 1);
    EXPECT_EQ(error, "Het register is niet beschikbaar");
    EXPECT_EQ(RegLM32_WriteString(reg, "Software\\Qor\\T2017", "ConfigIniMap", "/v", error), 1);
    EXPECT_EQ(error, "Het register is niet beschikbaar");
    EXPECT_THROW(RegCU_ReadIntegerDefOrRaise(reg, windowKey, "Left", 1), core::Exception);
}

TEST_F(FakeRegistryCodes, AnEqualValueIsNotWrittenAndOneDifferingInCaseIs)
{
    std::string error;
    EXPECT_EQ(
        RegLM32_WriteStringIfChanged(reg, "Software\\Qor\\T2017", "ConfigIniMap", "/cfg", error),
        0);
    // Counting writes shows what the stored value cannot: writing /cfg over /cfg would leave the
    // same content behind.
    EXPECT_EQ(reg.writes(), 0);
    EXPECT_EQ(
        RegLM32_WriteStringIfChanged(reg, "Software\\Qor\\T2017", "ConfigIniMap", "/CFG", error),
        0);
    EXPECT_EQ(reg.writes(), 1);
}

} // namespace
