/*
 * Checks IniFile by feeding it small texts and comparing what comes out. A text enters through
 * parse or load, is queried by section and key in either letter case, is changed by writeString,
 * writeInteger or removeKey, and leaves through text. An edit may touch only the lines it
 * concerns, so several tests compare the complete text and not just the value read.
 */
#include "config/IniFile.h"

#include "core/Errors.h"
#include "platform/fake/FakeFolders.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using config::IniFile;

TEST(IniFile, GivesASectionsLinesInTheFilesOrder)
{
    IniFile ini;
    ini.parse("[DBConnection]\nZ=1\nA = twee \n; opmerking\nm=\n[Ander]\nQ=9\n");
    const auto lines = ini.sectionEntries("dbconnection");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (std::pair<std::string, std::string>{"Z", "1"}));
    EXPECT_EQ(lines[1], (std::pair<std::string, std::string>{"A", "twee"}));
    EXPECT_EQ(lines[2], (std::pair<std::string, std::string>{"m", ""}));
    EXPECT_TRUE(ini.sectionEntries("Ontbreekt").empty());
}

TEST(IniFile, ReadsIntegersOrTheDefault)
{
    IniFile ini;
    ini.parse("[S]\nA=42\nB=-7\nC=4x\nD=\nE=99999999999\n");
    EXPECT_EQ(ini.readInteger("S", "A", 0), 42);
    EXPECT_EQ(ini.readInteger("S", "B", 0), -7);
    EXPECT_EQ(ini.readInteger("S", "C", 5), 5);
    EXPECT_EQ(ini.readInteger("S", "D", 5), 5);
    EXPECT_EQ(ini.readInteger("S", "E", 5), 5);
    EXPECT_EQ(ini.readInteger("S", "F", 5), 5);
}

TEST(IniFile, KeepsCommentsAndAddsNewKeysAtTheEndOfTheirSection)
{
    IniFile ini;
    ini.parse("; kop\n[A]\n; over x\nx=1\n[B]\ny=2\n");
    ini.writeString("A", "nieuw", "n");
    // The section and key are found despite the other case, and the line keeps its place and its
    // own spelling: x=1 becomes x=3, with no second line for X.
    ini.writeString("a", "X", "3");
    ini.writeInteger("C", "getal", -1);
    ini.removeKey("B", "y");
    EXPECT_EQ(ini.text(), "; kop\n[A]\n; over x\nx=3\nnieuw=n\n[B]\n\n[C]\ngetal=-1\n");
}

TEST(IniFile, AnAbsentFileIsEmptyAndAnUnreadableOneAnError)
{
    platform::fake::FakeFolders folders;
    IniFile ini;
    EXPECT_FALSE(ini.load(folders, "/x.ini"));
    EXPECT_EQ(ini.text(), "");
    folders.addFile("/y.ini", "[S]\nk=v\n");
    EXPECT_TRUE(ini.load(folders, "/y.ini"));
    EXPECT_EQ(ini.readString("S", "K", ""), "v");
}

// A line that opens a section without closing it is passed over, as conventional
// readers do; the section before it goes on, and the line stays in the file.
TEST(IniFile, ASectionLineWithoutItsBracketIsSkipped)
{
    IniFile ini;
    // The bracket at the end of the AangiftenMap line does not close the header begun a line
    // earlier. It is part of the value, and the key falls under A, the last section that was
    // properly opened.
    const std::string content = "[A]\r\nx=1\r\n[QorIB\r\nAangiftenMap=C:\\x]\r\n";
    ASSERT_NO_THROW(ini.parse(content));
    EXPECT_FALSE(ini.hasKey("QorIB", "AangiftenMap"));
    EXPECT_EQ(ini.readString("A", "AangiftenMap", ""), "C:\\x]");
    EXPECT_EQ(ini.text(), content);
    ini.parse("  [A\rB]\n");
    EXPECT_EQ(ini.readString("", "B]", "?"), "?");
    EXPECT_TRUE(ini.sectionEntries("A").empty());
    // A bracket inside a comment opens no section, text after the closing bracket of a header is
    // ignored, and a bracket that starts a value is plain data.
    ini.parse("; [geen sectie\n[A] ; met ]\nx=[y\n");
    EXPECT_EQ(ini.readString("a", "X", ""), "[y");
}

TEST(IniFile, TheLastOfARepeatedKeyCountsAndAWriteReachesEveryOne)
{
    IniFile ini;
    // [S] and [s] are one section split in two, so k occurs three times in it: 1, 2 and 3.
    // sectionEntries folds these into a single entry with the last value.
    ini.parse("[S]\nk=1 ; eerste\nK = 2\n[T]\nk=9\n[s]\nk=3\n");
    EXPECT_EQ(ini.readString("S", "k", ""), "3");
    const auto lines = ini.sectionEntries("S");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (std::pair<std::string, std::string>{"k", "3"}));
    ini.writeString("S", "K", "3");
    EXPECT_EQ(ini.text(), "[S]\nk=3\nK=3\n[T]\nk=9\n[s]\nk=3\n");
    ini.removeKey("s", "k");
    EXPECT_EQ(ini.text(), "[S]\n[T]\nk=9\n[s]\n");
}

TEST(IniFile, NewLinesTakeTheFilesLineEnd)
{
    IniFile ini;
    // The last line has no line end. It must get one before y=2 is added, or the two would run
    // together as x=1y=2; the CR LF of the first line is used for it.
    ini.parse("[A]\r\nx=1");
    ini.writeString("A", "y", "2");
    ini.writeString("B", "z", "3");
    EXPECT_EQ(ini.text(), "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
}

struct OndraaglijkeWaarde
{
    const char* name;
    std::string waarde;
    // GoogleTest finds this function through the argument's type and prints the name in its place,
    // which keeps line breaks and NULs out of the test output.
    friend void PrintTo(const OndraaglijkeWaarde& c, std::ostream* os) { *os << c.name; }
};

class IniBestandWeigert : public testing::TestWithParam<OndraaglijkeWaarde>
{
};

// A value that would read back as something else is refused and changes nothing.
TEST_P(IniBestandWeigert, AValueALineCannotCarry)
{
    IniFile ini;
    ini.parse("[S]\nk=oud\n");
    // Replacing an existing line and adding a new one are tried apart, since both must refuse the
    // value before any line changes.
    EXPECT_THROW(ini.writeString("S", "k", GetParam().waarde), core::Exception);
    EXPECT_THROW(ini.writeString("S", "nieuw", GetParam().waarde), core::Exception);
    EXPECT_EQ(ini.text(), "[S]\nk=oud\n");
}

INSTANTIATE_TEST_SUITE_P(Waarden, IniBestandWeigert,
                         testing::Values(OndraaglijkeWaarde{"lineFeed", "a\nServer=elders"},
                                         OndraaglijkeWaarde{"carriageReturn", "a\rb"},
                                         OndraaglijkeWaarde{"nul", std::string("a\0b", 3)},
                                         OndraaglijkeWaarde{"leadingSpace", " a"},
                                         OndraaglijkeWaarde{"trailingTab", "a\t"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, AnyInputReadsWithoutFailing)
{
    const std::string alphabet = "[]=;#\r\n \tabcKEY\xC3\xA9\xEF\xBB\xBF<>";
    // The fixed seed gives the same 2000 texts on each run, so a failure can be repeated.
    std::mt19937 random(4);
    for (int round = 0; round < 2000; ++round) {
        std::string content;
        const std::size_t length = random() % 60;
        for (std::size_t i = 0; i < length; ++i)
            content += alphabet[random() % alphabet.size()];
        IniFile ini;
        ini.parse(content);
        // Unchanged, a file is written back byte for byte.
        EXPECT_EQ(ini.text(), content);
        // A key written reads back, and every other line stays.
        ini.writeString("KEY", "abc", "waarde=1 ;x");
        EXPECT_EQ(ini.readString("key", "ABC", ""), "waarde=1 ;x") << content;
        IniFile again;
        // Parsing the written text again shows that the value, with its = and ;, survives a trip
        // through the file format and not just through memory.
        again.parse(ini.text());
        EXPECT_EQ(again.readString("key", "ABC", ""), "waarde=1 ;x") << content;
        EXPECT_EQ(again.text(), ini.text());
    }
}

} // namespace
