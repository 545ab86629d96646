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
    ini.schrijfInteger("C", "getal", -1);
    ini.verwijderSleutel("B", "y");
    EXPECT_EQ(ini.tekst(), "; kop\n\n[A]\n\n; over x\nx=3\nnieuw=n\n\n[B]\n\n[C]\ngetal=-1\n");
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

TEST(IniBestand, RefusesASectionNameWithoutItsBracketRatherThanRewritingItWrongly)
{
    IniBestand ini;
    try {
        ini.parse("[A]\r\nx=1\r\n[QorIB\r\nAangiftenMap=C:\\x]\r\n");
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        EXPECT_STREQ(e.what(), "Ongeldige regel 3 in configuratiebestand: sectienaam zonder ']'");
    }
    EXPECT_THROW(ini.parse("  [A\rB]\n"), core::Exception);
    EXPECT_NO_THROW(ini.parse("; [geen sectie\n[A] ; met ]\nx=[y\n"));
}

std::string zonderLegeRegels(const std::string& text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line != "\r")
            out += line + "\n";
        pos = end + 1;
    }
    return out;
}

TEST(IniBestand, AnyInputReadsWithoutFailing)
{
    const std::string alphabet = "[]=;#\r\n \tabcKEY\xC3\xA9\xEF\xBB\xBF<>";
    std::mt19937 random(4);
    for (int round = 0; round < 2000; ++round) {
        std::string content;
        const std::size_t length = random() % 60;
        for (std::size_t i = 0; i < length; ++i)
            content += alphabet[random() % alphabet.size()];
        IniBestand ini;
        try {
            ini.parse(content);
        } catch (const core::Exception&) {
            continue; // refused as a whole; nothing to write back
        }
        // Once written, a file reads back to the same lines: none lost, doubled or changed.
        IniBestand again;
        again.parse(ini.tekst());
        EXPECT_EQ(zonderLegeRegels(again.tekst()), zonderLegeRegels(ini.tekst())) << content;
    }
}

} // namespace
