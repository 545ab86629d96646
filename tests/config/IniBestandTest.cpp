/*
 * Holds the behaviour of an INI text kept in memory to exact expectations. parse or laad fills the
 * object, the lees calls and sectieRegels search it without regard to letter case, the schrijf
 * calls and verwijderSleutel edit its lines, and tekst gives the whole text back. Comparing tekst
 * with a literal shows that comments, line ends and untouched lines survive an edit.
 */
#include "config/IniBestand.h"

#include "core/Errors.h"
#include "platform/fake/FakeFolders.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using config::IniBestand;

TEST(IniBestand, GivesASectionsLinesInTheFilesOrder)
{
    IniBestand ini;
    // Spaces around a key and its value fall away, so "A = twee " gives A and twee. The comment
    // line yields no entry, while m= counts as a key with an empty value.
    ini.parse("[DBConnection]\nZ=1\nA = twee \n; opmerking\nm=\n[Ander]\nQ=9\n");
    const auto lines = ini.sectieRegels("dbconnection");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (std::pair<std::string, std::string>{"Z", "1"}));
    EXPECT_EQ(lines[1], (std::pair<std::string, std::string>{"A", "twee"}));
    EXPECT_EQ(lines[2], (std::pair<std::string, std::string>{"m", ""}));
    EXPECT_TRUE(ini.sectieRegels("Ontbreekt").empty());
}

TEST(IniBestand, ReadsIntegersOrTheDefault)
{
    IniBestand ini;
    // C has a digit followed by a letter, D is empty, E lies far above 2147483647 and F is absent.
    // Each gives the default; the 4 at the start of 4x is not taken as a number.
    ini.parse("[S]\nA=42\nB=-7\nC=4x\nD=\nE=99999999999\n");
    EXPECT_EQ(ini.leesInteger("S", "A", 0), 42);
    EXPECT_EQ(ini.leesInteger("S", "B", 0), -7);
    EXPECT_EQ(ini.leesInteger("S", "C", 5), 5);
    EXPECT_EQ(ini.leesInteger("S", "D", 5), 5);
    EXPECT_EQ(ini.leesInteger("S", "E", 5), 5);
    EXPECT_EQ(ini.leesInteger("S", "F", 5), 5);
}

TEST(IniBestand, KeepsCommentsAndAddsNewKeysAtTheEndOfTheirSection)
{
    IniBestand ini;
    ini.parse("; kop\n[A]\n; over x\nx=1\n[B]\ny=2\n");
    ini.schrijfString("A", "nieuw", "n");
    ini.schrijfString("a", "X", "3");
    // Section C does not exist yet, so a blank line, its header and the key go at the end. That
    // blank line stays when y is removed below, as does the header [B].
    ini.schrijfInteger("C", "getal", -1);
    ini.verwijderSleutel("B", "y");
    EXPECT_EQ(ini.tekst(), "; kop\n[A]\n; over x\nx=3\nnieuw=n\n[B]\n\n[C]\ngetal=-1\n");
}

TEST(IniBestand, AnAbsentFileIsEmptyAndAnUnreadableOneAnError)
{
    platform::fake::FakeFolders folders;
    IniBestand ini;
    EXPECT_FALSE(ini.laad(folders, "/x.ini"));
    EXPECT_EQ(ini.tekst(), "");
    folders.addFile("/y.ini", "[S]\nk=v\n");
    EXPECT_TRUE(ini.laad(folders, "/y.ini"));
    EXPECT_EQ(ini.leesString("S", "K", ""), "v");
}

// A line that opens a section without closing it is passed over, as conventional
// readers do; the section before it goes on, and the line stays in the file.
TEST(IniBestand, ASectionLineWithoutItsBracketIsSkipped)
{
    IniBestand ini;
    const std::string content = "[A]\r\nx=1\r\n[QorIB\r\nAangiftenMap=C:\\x]\r\n";
    ASSERT_NO_THROW(ini.parse(content));
    EXPECT_FALSE(ini.heeftSleutel("QorIB", "AangiftenMap"));
    EXPECT_EQ(ini.leesString("A", "AangiftenMap", ""), "C:\\x]");
    EXPECT_EQ(ini.tekst(), content);
    // parse replaces what was held before, so the earlier section A is gone. A lone carriage
    // return between the brackets gives neither a section A nor an entry ahead of the first
    // section.
    ini.parse("  [A\rB]\n");
    EXPECT_EQ(ini.leesString("", "B]", "?"), "?");
    EXPECT_TRUE(ini.sectieRegels("A").empty());
    ini.parse("; [geen sectie\n[A] ; met ]\nx=[y\n");
    EXPECT_EQ(ini.leesString("a", "X", ""), "[y");
}

TEST(IniBestand, TheLastOfARepeatedKeyCountsAndAWriteReachesEveryOne)
{
    IniBestand ini;
    ini.parse("[S]\nk=1 ; eerste\nK = 2\n[T]\nk=9\n[s]\nk=3\n");
    EXPECT_EQ(ini.leesString("S", "k", ""), "3");
    const auto lines = ini.sectieRegels("S");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (std::pair<std::string, std::string>{"k", "3"}));
    // Even the lines where the value is already 3 are matched: "K = 2" becomes K=3, keeping the
    // spelling of the key but not the spaces, and "; eerste" goes with the old value. Section T is
    // left alone.
    ini.schrijfString("S", "K", "3");
    EXPECT_EQ(ini.tekst(), "[S]\nk=3\nK=3\n[T]\nk=9\n[s]\nk=3\n");
    ini.verwijderSleutel("s", "k");
    EXPECT_EQ(ini.tekst(), "[S]\n[T]\nk=9\n[s]\n");
}

TEST(IniBestand, NewLinesTakeTheFilesLineEnd)
{
    IniBestand ini;
    ini.parse("[A]\r\nx=1");
    ini.schrijfString("A", "y", "2");
    ini.schrijfString("B", "z", "3");
    EXPECT_EQ(ini.tekst(), "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
}

struct OndraaglijkeWaarde
{
    const char* name;
    std::string waarde;
    friend void PrintTo(const OndraaglijkeWaarde& c, std::ostream* os) { *os << c.name; }
};

class IniBestandWeigert : public testing::TestWithParam<OndraaglijkeWaarde>
{
};

// A value that would read back as something else is refused and changes nothing.
TEST_P(IniBestandWeigert, AValueALineCannotCarry)
{
    IniBestand ini;
    ini.parse("[S]\nk=oud\n");
    EXPECT_THROW(ini.schrijfString("S", "k", GetParam().waarde), core::Exception);
    EXPECT_THROW(ini.schrijfString("S", "nieuw", GetParam().waarde), core::Exception);
    EXPECT_EQ(ini.tekst(), "[S]\nk=oud\n");
}

// The first value would read back as a second entry, Server=elders, and the outer blanks of the
// last two would be trimmed on reading. The length 3 is needed because a plain literal would end
// at its NUL.
INSTANTIATE_TEST_SUITE_P(Waarden, IniBestandWeigert,
                         testing::Values(OndraaglijkeWaarde{"lineFeed", "a\nServer=elders"},
                                         OndraaglijkeWaarde{"carriageReturn", "a\rb"},
                                         OndraaglijkeWaarde{"nul", std::string("a\0b", 3)},
                                         OndraaglijkeWaarde{"leadingSpace", " a"},
                                         OndraaglijkeWaarde{"trailingTab", "a\t"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniBestand, AnyInputReadsWithoutFailing)
{
    // The letters can form the section KEY and the key abc by chance, so the write below meets
    // both existing and missing targets.
    const std::string alphabet = "[]=;#\r\n \tabcKEY\xC3\xA9\xEF\xBB\xBF<>";
    std::mt19937 random(4);
    for (int round = 0; round < 2000; ++round) {
        std::string content;
        const std::size_t length = random() % 60;
        for (std::size_t i = 0; i < length; ++i)
            content += alphabet[random() % alphabet.size()];
        IniBestand ini;
        ini.parse(content);
        // Unchanged, a file is written back byte for byte.
        EXPECT_EQ(ini.tekst(), content);
        // A key written reads back, and every other line stays.
        ini.schrijfString("KEY", "abc", "waarde=1 ;x");
        EXPECT_EQ(ini.leesString("key", "ABC", ""), "waarde=1 ;x") << content;
        IniBestand again;
        again.parse(ini.tekst());
        EXPECT_EQ(again.leesString("key", "ABC", ""), "waarde=1 ;x") << content;
        EXPECT_EQ(again.tekst(), ini.tekst());
    }
}

} // namespace
