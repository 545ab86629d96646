/*
 * Checks that registry text and the keys in memory turn into each other without loss. Keys are
 * built or parsed, serialised, parsed again into a second object and then looked up or compared as
 * text. The root given to the constructor decides which sections of a text are kept. Broken lines
 * must end in a RegistryError, and random texts must either do the same or survive the round trip.
 * The tests share no state, as each makes its own RegistryFile objects.
 */
#include "platform/posix/RegistryFile.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using platform::RegistryRoot;
using platform::RegistryValueType;
using platform::posix::RegistryFile;

TEST(RegistryFile, WritesWhatItReadsBackTheSame)
{
    RegistryFile file(RegistryRoot::CurrentUser);
    RegistryFile::Key& key = file.ensure("Software\\Qor\\T2017\\NewWindowInfo");
    // A value is filled in the order name, type, text, number, raw, and the fields its type does
    // not use stay empty or 0. The negative number must come back as -2 and not as the unsigned
    // 4294967294 with the same 32 bits.
    key.values.push_back({"Left", RegistryValueType::DWord, "", -2, ""});
    key.values.push_back(
        {"Pad", RegistryValueType::ExpandString, "%APPDATA%\\\xE2\x82\xAC", 0, ""});
    // The empty name stands for the key's default value. The quotes and the backslash in the text
    // have to be escaped on writing and restored on reading.
    key.values.push_back({"", RegistryValueType::String, "a \"b\" \\c", 0, ""});
    key.values.push_back({"Blob", RegistryValueType::Other, "", 0, "hex:00,ff"});
    const std::string text = file.serialise();

    RegistryFile again(RegistryRoot::CurrentUser);
    again.parse(text);
    EXPECT_EQ(again.serialise(), text);
    // Lookup ignores case and a backslash at either end, though the key was made as
    // Software\Qor\T2017\NewWindowInfo.
    RegistryFile::Key* k = again.find("\\software\\qor\\t2017\\newwindowinfo\\");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(RegistryFile::findValue(*k, "left")->number, -2);
    EXPECT_EQ(RegistryFile::findValue(*k, "pad")->text, "%APPDATA%\\\xE2\x82\xAC");
    EXPECT_EQ(RegistryFile::findValue(*k, "")->text, "a \"b\" \\c");
    EXPECT_EQ(RegistryFile::findValue(*k, "Blob")->raw, "hex:00,ff");
}

TEST(RegistryFile, LeavesOutSectionsOfOtherRootsAndDeletions)
{
    RegistryFile file(RegistryRoot::LocalMachine);
    // One section of the three counts for this root. The first belongs to another root, and the
    // minus after the bracket marks the second as a deletion, so neither makes a key. In the
    // third, "C"=- deletes a value and leaves nothing behind, while "D" is kept.
    file.parse("Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\X]\n\"A\"=\"1\"\n"
               "[-HKEY_LOCAL_MACHINE\\Software\\Weg]\n\"B\"=\"2\"\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Y]\n\"C\"=-\n\"D\"=\"4\"\n");
    EXPECT_FALSE(file.exists("Software\\X"));
    EXPECT_FALSE(file.exists("Software\\Weg"));
    ASSERT_TRUE(file.exists("Software\\Y"));
    RegistryFile::Key* y = file.find("Software\\Y");
    EXPECT_EQ(RegistryFile::findValue(*y, "C"), nullptr);
    EXPECT_EQ(RegistryFile::findValue(*y, "D")->text, "4");
}

struct BadLineCase
{
    const char* name;
    std::string content;
    // Found by GoogleTest through the argument's type, so a failure shows the case name instead of
    // the whole content.
    friend void PrintTo(const BadLineCase& c, std::ostream* os) { *os << c.name; }
};

class BadRegistryFile : public testing::TestWithParam<BadLineCase>
{
};

TEST_P(BadRegistryFile, IsAFailureOfTheRegistryLayer)
{
    RegistryFile file(RegistryRoot::LocalMachine);
    EXPECT_THROW(file.parse(GetParam().content), platform::RegistryError);
}

// In unclosedName the name runs on to the next quote: it reads as A= and is followed by 1 where an
// equals sign has to stand. The longDword case has nine digits, one more than fits in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadRegistryFile,
    testing::Values(BadLineCase{"openSection", "[HKEY_LOCAL_MACHINE\\K\n"},
                    BadLineCase{"valueOutsideSection", "\"A\"=\"1\"\n"},
                    BadLineCase{"unclosedName", "[HKEY_LOCAL_MACHINE\\K]\n\"A=\"1\"\n"},
                    BadLineCase{"unclosedText", "[HKEY_LOCAL_MACHINE\\K]\n\"A\"=\"1\n"},
                    BadLineCase{"badDword", "[HKEY_LOCAL_MACHINE\\K]\n\"A\"=dword:xyz\n"},
                    BadLineCase{"longDword", "[HKEY_LOCAL_MACHINE\\K]\n\"A\"=dword:123456789\n"},
                    BadLineCase{"badHex", "[HKEY_LOCAL_MACHINE\\K]\n\"A\"=hex(2):4g,00\n"},
                    BadLineCase{"noEquals", "[HKEY_LOCAL_MACHINE\\K]\n\"A\" \"1\"\n"}),
    [](const auto& info) { return info.param.name; });

TEST(RegistryFile, AnyInputEitherParsesOrFailsCleanly)
{
    // Mostly characters that mean something in a registry file, so that short random texts reach
    // more of the parser than arbitrary bytes would.
    const std::string alphabet =
        "[]\"\\=@:,-;\r\n HKEY_LOCAL_MACHINEdwordhex(2)0123456789abcdef\xC3\xA9\xFF\xFE";
    // The fixed seed gives the same texts on each run, so a failure can be repeated. Taking the
    // remainder directly, without a standard distribution, keeps the choice the same across
    // standard libraries.
    std::mt19937 random(17);
    for (int round = 0; round < 3000; ++round) {
        // Rounds 0, 3, 6 and so on start inside a section, as a value line outside one is refused
        // at once.
        std::string content = round % 3 == 0 ? "[HKEY_LOCAL_MACHINE\\K]\n" : "";
        const std::size_t length = random() % 80;
        for (std::size_t i = 0; i < length; ++i)
            content += alphabet[random() % alphabet.size()];
        RegistryFile file(RegistryRoot::LocalMachine);
        // A RegistryError is an accepted end of a round; an exception of another type leaves the
        // test body and fails it.
        try {
            file.parse(content);
            RegistryFile again(RegistryRoot::LocalMachine);
            again.parse(file.serialise());
            EXPECT_EQ(again.serialise(), file.serialise()) << content;
        } catch (const platform::RegistryError&) {
        }
    }
}

} // namespace
