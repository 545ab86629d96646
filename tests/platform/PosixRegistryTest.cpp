/*
 * Tests a registry kept in text files in the Windows export format, one file for each root, in the
 * folder named by QOR_REGISTRY. The tests write such a file, open or create keys through
 * PosixRegistry, and compare either the values read or the exact bytes of the file afterwards.
 * Reading must leave the file alone, while creating a key or writing a value replaces it as a
 * whole. The last group checks which folder is chosen from the environment.
 */
#include "platform/posix/PosixRegistry.h"

#include "ScopedEnv.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using platform::RegistryRoot;
using platform::RegistryValueType;
using platform::posix::PosixRegistry;
namespace access = platform::registry_access;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

// Both masks include the 32-bit view flag; the tests on the current user's root pass plain Read
// instead.
constexpr std::uint32_t readLM = access::Read | access::Wow64_32Key;
constexpr std::uint32_t writeLM = access::AllAccess | access::Wow64_32Key;

class PosixRegistryTest : public testing::Test
{
protected:
    TempFolder folder;
    // Needs folder to be built already, so the order of these members must stay.
    ScopedEnv env{"QOR_REGISTRY", folder.path()};
    PosixRegistry registry;

    std::string lmFile() const { return folder / "HKEY_LOCAL_MACHINE.reg"; }
};

TEST_F(PosixRegistryTest, ReadsTheValueKindsOfAnExport)
{
    // One key with each kind of value: an escaped string, a dword, an expandable string spread
    // over two lines by a trailing backslash, binary data, and the default value written as @.
    folder.write("HKEY_LOCAL_MACHINE.reg", "Windows Registry Editor Version 5.00\r\n"
                                           "\r\n"
                                           "[HKEY_LOCAL_MACHINE\\Software\\Qor\\T2017]\r\n"
                                           "\"ConfigIniMap\"=\"C:\\\\Qor\\\\Config \\\"x\\\"\"\r\n"
                                           "\"Teller\"=dword:ffffffff\r\n"
                                           "\"Pad\"=hex(2):25,00,54,00,\\\r\n"
                                           "  4d,00,50,00,25,00,00,00\r\n"
                                           "\"Blob\"=hex:01,02\r\n"
                                           "@=\"standaard\"\r\n");
    auto key = registry.openKey(RegistryRoot::LocalMachine, "Software\\Qor\\T2017", readLM);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readString("ConfigIniMap"), "C:\\Qor\\Config \"x\"");
    // A dword is read as a signed 32-bit number, so ffffffff gives -1.
    EXPECT_EQ(key->readInteger("Teller"), -1);
    // The bytes of hex(2) are UTF-16 with the low byte first: 25 00 is "%", 54 00 is "T", and the
    // final 00 00 is the terminator, which is not part of the string.
    EXPECT_EQ(key->valueType("Pad"), RegistryValueType::ExpandString);
    EXPECT_EQ(key->readString("Pad"), "%TMP%"); // not expanded
    EXPECT_EQ(key->valueType("Blob"), RegistryValueType::Other);
    // An empty name stands for the default value.
    EXPECT_EQ(key->readString(""), "standaard");
    // Reading a value as the wrong kind throws; nothing is converted. A missing value has the type
    // None.
    EXPECT_THROW(key->readString("Teller"), platform::RegistryError);
    EXPECT_THROW(key->readInteger("ConfigIniMap"), platform::RegistryError);
    EXPECT_EQ(key->valueType("Ontbreekt"), RegistryValueType::None);
}

TEST_F(PosixRegistryTest, NamesCompareWithoutLetterCaseAndALeadingBackslashNamesTheSameKey)
{
    folder.write("HKEY_CURRENT_USER.reg",
                 "Windows Registry Editor Version 5.00\r\n\r\n"
                 "[HKEY_CURRENT_USER\\Software\\Qor\\T2017\\NewWindowInfo]\r\n"
                 "\"Left\"=dword:00000064\r\n");
    // The last path has no section of its own in the file: Software\Qor exists only because a
    // deeper key names it as a parent.
    for (const char* path : {"\\Software\\Qor\\T2017\\NewWindowInfo",
                             "software\\QOR\\t2017\\newwindowinfo", "Software\\Qor"}) {
        EXPECT_TRUE(registry.keyExists(RegistryRoot::CurrentUser, path, access::Read)) << path;
    }
    // Whole names are compared, so "Qo" does not match "Qor". The other root has its own file and
    // does not see this key.
    EXPECT_FALSE(registry.keyExists(RegistryRoot::CurrentUser, "Software\\Qo", access::Read));
    EXPECT_FALSE(registry.keyExists(RegistryRoot::LocalMachine, "Software\\Qor", readLM));
    auto key = registry.openKey(RegistryRoot::CurrentUser, "\\Software\\Qor\\T2017\\NewWindowInfo",
                                access::Read);
    ASSERT_TRUE(key);
    // Hexadecimal 64 is 100, and the value name is found in another letter case as well.
    EXPECT_EQ(key->readInteger("LEFT"), 100);
}

TEST_F(PosixRegistryTest, ReadsAUtf16ExportFromWindows)
{
    const std::u16string text = u"Windows Registry Editor Version 5.00\r\n\r\n"
                                u"[HKEY_LOCAL_MACHINE\\Software\\Qor\\T2017]\r\n"
                                u"\"ConfigIniMap\"=\"D:\\\\Gedeeld \u20AC\"\r\n";
    // The byte order mark FF FE announces UTF-16 with the low byte first, so the loop appends the
    // low half of each unit before the high half.
    std::string bytes = "\xFF\xFE";
    for (const char16_t u : text) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    folder.write("HKEY_LOCAL_MACHINE.reg", bytes);
    auto key = registry.openKey(RegistryRoot::LocalMachine, "Software\\Qor\\T2017", readLM);
    ASSERT_TRUE(key);
    // Strings come out as UTF-8: the single unit 20AC becomes the three bytes E2 82 AC.
    EXPECT_EQ(key->readString("ConfigIniMap"), "D:\\Gedeeld \xE2\x82\xAC");
}

TEST_F(PosixRegistryTest, ReadingNeverChangesTheFile)
{
    // The comment and the bare \n line ends make a rewrite visible: the files written in the tests
    // below have \r\n. The file time would also betray a rewrite with equal content.
    const std::string content = "Windows Registry Editor Version 5.00\n\n"
                                "; hand-written\n"
                                "[HKEY_LOCAL_MACHINE\\Software\\A\\B]\n\"X\"=\"1\"\n";
    folder.write("HKEY_LOCAL_MACHINE.reg", content);
    const auto before = std::filesystem::last_write_time(lmFile());
    auto key = registry.openKey(RegistryRoot::LocalMachine, "Software\\A\\B", readLM);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readString("X"), "1");
    EXPECT_TRUE(registry.keyExists(RegistryRoot::LocalMachine, "Software\\A", readLM));
    EXPECT_EQ(TempFolder::read(lmFile()), content);
    EXPECT_EQ(std::filesystem::last_write_time(lmFile()), before);
}

TEST_F(PosixRegistryTest, CreatingAKeyWritesItWithItsParentsAndKeepsOtherValues)
{
    folder.write("HKEY_LOCAL_MACHINE.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                           "[HKEY_LOCAL_MACHINE\\Software\\Ander]\r\n"
                                           "\"Getal\"=dword:0000002a\r\n"
                                           "\"Pad\"=hex(2):41,00,00,00\r\n");
    // Neither Software\Qor nor T2017 exists yet, and Software is only implied by the section for
    // Ander.
    auto key = registry.createKey(RegistryRoot::LocalMachine, "Software\\Qor\\T2017", writeLM);
    ASSERT_TRUE(key);
    key->writeString("ConfigIniMap", "/srv/qor \"config\"\\");
    EXPECT_EQ(TempFolder::read(lmFile()), "Windows Registry Editor Version 5.00\r\n"
                                          "\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n"
                                          "\r\n[HKEY_LOCAL_MACHINE\\Software\\Ander]\r\n"
                                          "\"Getal\"=dword:0000002a\r\n"
                                          "\"Pad\"=hex(2):41,00,00,00\r\n"
                                          "\r\n[HKEY_LOCAL_MACHINE\\Software\\Qor]\r\n"
                                          "\r\n[HKEY_LOCAL_MACHINE\\Software\\Qor\\T2017]\r\n"
                                          "\"ConfigIniMap\"=\"/srv/qor \\\"config\\\"\\\\\"\r\n");
    // A fresh open with other letter case shows that the file just written can be read back to the
    // original text.
    auto again = registry.openKey(RegistryRoot::LocalMachine, "software\\qor\\t2017", readLM);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->readString("configinimap"), "/srv/qor \"config\"\\");
    // Only the registry file is left: the new file was renamed over the old.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(PosixRegistryTest, AWriteKeepsTheFilesModeAndALinkToIt)
{
    TempFolder shared;
    // The real file lives in another folder, so a rename over the link's own name would replace
    // the link and leave this file unchanged.
    const std::string real =
        shared.write("machine.reg", "Windows Registry Editor Version 5.00\r\n");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    std::filesystem::create_symlink(real, lmFile());
    auto key = registry.createKey(RegistryRoot::LocalMachine, "Software\\Qor\\T2017", writeLM);
    ASSERT_TRUE(key);
    key->writeString("ConfigIniMap", "/srv/qor");
    EXPECT_TRUE(std::filesystem::is_symlink(lmFile()));
    EXPECT_EQ(std::filesystem::read_symlink(lmFile()).string(), real);
    EXPECT_NE(TempFolder::read(real).find("\"ConfigIniMap\"=\"/srv/qor\""), std::string::npos);
    // These three bits are the 0640 set above; a new file with default permissions would usually
    // differ.
    EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
    auto again = registry.openKey(RegistryRoot::LocalMachine, "Software\\Qor\\T2017", readLM);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->readString("ConfigIniMap"), "/srv/qor");
}

TEST_F(PosixRegistryTest, ALineBreakOrNulIsRefusedBeforeAnythingIsWritten)
{
    // The format keeps a quoted string on one line, so a line break inside it would damage the
    // file. The text is already laid out as the registry writes it, so it can be compared byte for
    // byte even if createKey saves the existing key again.
    const std::string content = "Windows Registry Editor Version 5.00\r\n\r\n"
                                "[HKEY_LOCAL_MACHINE\\K]\r\n\"Naam\"=\"oud\"\r\n";
    folder.write("HKEY_LOCAL_MACHINE.reg", content);
    auto key = registry.createKey(RegistryRoot::LocalMachine, "K", writeLM);
    ASSERT_TRUE(key);
    EXPECT_THROW(key->writeString("Naam", "a\nb"), platform::RegistryError);
    EXPECT_THROW(key->writeString("Naam", "a\rb"), platform::RegistryError);
    // The length is given because a string made from the literal alone would end at the nul.
    EXPECT_THROW(key->writeString("Naam", std::string("a\0b", 3)), platform::RegistryError);
    // Value names and key paths are held to the same rule as the values.
    EXPECT_THROW(key->writeString("Na\nam", "x"), platform::RegistryError);
    EXPECT_THROW(registry.createKey(RegistryRoot::LocalMachine, "K\nL", writeLM),
                 platform::RegistryError);
    EXPECT_EQ(TempFolder::read(lmFile()), content);
    // The open key must also still give the old value, so a refused write leaves no trace in what
    // it reads.
    EXPECT_EQ(key->readString("naam"), "oud");
}

TEST_F(PosixRegistryTest, AKeyDeeperThanTheReaderTakesIsNotMade)
{
    // One K plus 511 times "\K" makes a path of 512 keys, the deepest that is accepted. One level
    // more is refused when the key is created, since a file holding it could not be read back.
    std::string deep = "K";
    for (int i = 1; i < 512; ++i)
        deep += "\\K";
    ASSERT_TRUE(registry.createKey(RegistryRoot::LocalMachine, deep, writeLM));
    EXPECT_THROW(registry.createKey(RegistryRoot::LocalMachine, deep + "\\K", writeLM),
                 platform::RegistryError);
    // The refused key must not spoil the file: the deepest allowed key can still be found.
    EXPECT_TRUE(registry.keyExists(RegistryRoot::LocalMachine, deep, readLM));
}

TEST_F(PosixRegistryTest, WritingReplacesAValueOfAnyKindAndKeepsItsSpelling)
{
    folder.write("HKEY_LOCAL_MACHINE.reg",
                 "Windows Registry Editor Version 5.00\r\n\r\n"
                 "[HKEY_LOCAL_MACHINE\\K]\r\n\"Naam\"=dword:00000001\r\n");
    // The key exists already, so createKey opens it and its value stays in place.
    auto key = registry.createKey(RegistryRoot::LocalMachine, "K", writeLM);
    ASSERT_TRUE(key);
    // NAAM finds the value Naam, and the dword turns into a string. The name in the file keeps its
    // first spelling, and no second value appears.
    key->writeString("NAAM", "tekst");
    EXPECT_EQ(TempFolder::read(lmFile()), "Windows Registry Editor Version 5.00\r\n\r\n"
                                          "[HKEY_LOCAL_MACHINE\\K]\r\n\"Naam\"=\"tekst\"\r\n");
}

TEST_F(PosixRegistryTest, AKeyThatCannotBeCreatedGivesNoKey)
{
    // The registry folder's place is taken by a file: nothing can be made there.
    TempFolder other;
    const std::string blocker = other.write("blocker", "x");
    // Replaces the fixture's setting although registry already exists, so the folder must be
    // looked up at the time of use. This object is destroyed before the fixture's, so the settings
    // are undone in the right order.
    ScopedEnv blocked("QOR_REGISTRY", blocker + "/registry");
    // Failing to create the key gives a null pointer and no exception, so a caller has to test the
    // result. The refused names and depths above do throw.
    EXPECT_EQ(registry.createKey(RegistryRoot::LocalMachine, "Software\\Qor", writeLM), nullptr);
    EXPECT_FALSE(registry.keyExists(RegistryRoot::LocalMachine, "Software\\Qor", readLM));
}

TEST_F(PosixRegistryTest, AMissingFileIsAnEmptyRegistryAndABrokenOneAFailure)
{
    EXPECT_FALSE(registry.keyExists(RegistryRoot::LocalMachine, "Software", readLM));
    // The empty path names the root itself, which exists even without a file.
    EXPECT_TRUE(registry.keyExists(RegistryRoot::LocalMachine, "", readLM));
    // The section line lacks its closing bracket. A file that cannot be parsed throws, so that it
    // is not mistaken for an empty registry.
    folder.write("HKEY_LOCAL_MACHINE.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                           "[HKEY_LOCAL_MACHINE\\K\r\n");
    EXPECT_THROW(registry.keyExists(RegistryRoot::LocalMachine, "K", readLM),
                 platform::RegistryError);
}

// One environment with the folder it must lead to; nullopt leaves a variable out, which is a
// different case from an empty text.
struct FolderCase
{
    const char* name;
    friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }
    std::optional<std::string> qorRegistry;
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;
    RegistryRoot root;
    std::string expected;
};

class RegistryFolder : public testing::TestWithParam<FolderCase>
{
};

TEST_P(RegistryFolder, FollowsTheEnvironment)
{
    const FolderCase& c = GetParam();
    // Each case fixes all three variables, so the settings of the machine running the tests have
    // no influence.
    ScopedEnv a("QOR_REGISTRY", c.qorRegistry);
    ScopedEnv b("XDG_CONFIG_HOME", c.xdgConfigHome);
    ScopedEnv d("HOME", c.home);
    EXPECT_EQ(PosixRegistry::folderOf(c.root), c.expected);
}

// QOR_REGISTRY wins for both roots. Without it the current user's folder lies under
// XDG_CONFIG_HOME, or under .config in HOME if that is missing or relative, while the local
// machine's folder ignores both. In relativeConfigHomeIsIgnored the empty QOR_REGISTRY counts as
// not set, and "cfg" is passed over for /home/u/.config/Qor/registry.
INSTANTIATE_TEST_SUITE_P(
    Environment, RegistryFolder,
    testing::Values(FolderCase{"ownFolderForBothRoots", "/x/reg", "/cfg", "/home/u",
                               RegistryRoot::LocalMachine, "/x/reg"},
                    FolderCase{"ownFolderCurrentUser", "/x/reg", "/cfg", "/home/u",
                               RegistryRoot::CurrentUser, "/x/reg"},
                    FolderCase{"currentUserInConfigHome", std::nullopt, "/cfg", "/home/u",
                               RegistryRoot::CurrentUser, "/cfg/Qor/registry"},
                    FolderCase{"currentUserWithoutConfigHome", std::nullopt, std::nullopt,
                               "/home/u", RegistryRoot::CurrentUser,
                               "/home/u/.config/Qor/registry"},
                    FolderCase{"relativeConfigHomeIsIgnored", "", "cfg", "/home/u",
                               RegistryRoot::CurrentUser, "/home/u/.config/Qor/registry"},
                    FolderCase{"localMachine", std::nullopt, "/cfg", "/home/u",
                               RegistryRoot::LocalMachine, "/etc/xdg/Qor/registry"}),
    [](const auto& info) { return info.param.name; });

} // namespace
