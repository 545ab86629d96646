// The registry file reader of the Linux backend on malformed and unusual
// files, and the inputs the fuzzer found (kept in fuzz-regressions/).
#include "platform/posix/RegistryFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

using platform::RegistryError;
using platform::RegistryRoot;
using platform::posix::RegistryFile;

// Header line plus the blank line after it, put in front of a section or value text so that the
// error under test comes from what follows it.
const std::string kop = "Windows Registry Editor Version 5.00\r\n\r\n";

// Bytes are read unchanged. A file that cannot be opened gives an empty string and no exception,
// which is why a test asserts that the input is not empty: an empty text would show nothing about
// the regression.
std::string regressie(const std::string& naam)
{
    return testsupport::TempFolder::read(std::string(GR_FUZZ_REGRESSIONS) + "/" + naam);
}

// Written out and read again, a file says the same.
void expectStable(const std::string& content)
{
    // The first parse may tidy the input, so the second text is compared with the first one and
    // not with content. For example, a value ending in "01,02,\" is written back without the
    // backslash, and from then on the text must stay as it is.
    RegistryFile file(RegistryRoot::CurrentUser);
    file.parse(content);
    const std::string once = file.serialise();
    RegistryFile again(RegistryRoot::CurrentUser);
    ASSERT_NO_THROW(again.parse(once));
    EXPECT_EQ(again.serialise(), once);
}

TEST(RegistryFileFuzzRegression, LeadingBackslashesOfASectionReadBackAsTheSameKey)
{
    const std::string input = regressie("registry-leading-backslashes.reg");
    ASSERT_FALSE(input.empty());
    expectStable(input);

    RegistryFile file(RegistryRoot::CurrentUser);
    // The literal holds three backslashes after the root name. The two extra ones must not make
    // keys with empty names: the section is the key Software\Qor, and find skips leading
    // backslashes in the same way, giving the very same key.
    file.parse(kop + "[HKEY_CURRENT_USER\\\\\\Software\\Qor]\r\n\"x\"=\"1\"\r\n");
    ASSERT_NE(file.find("Software\\Qor"), nullptr);
    EXPECT_EQ(file.find("\\\\Software\\Qor"), file.find("Software\\Qor"));
    expectStable(file.serialise());
}

// The root does not count as a level: a depth of 2 gives [HKEY_CURRENT_USER\k\k].
std::string sectieVanDiepte(std::size_t diepte)
{
    std::string s = kop + "[HKEY_CURRENT_USER";
    for (std::size_t i = 0; i < diepte; ++i)
        s += "\\k";
    return s + "]\r\n";
}

// Windows keeps keys at most 512 levels deep; a deeper section (a damaged file,
// which could otherwise make a key for every one of millions of levels) is refused.
TEST(RegistryFile, KeysGoAsDeepAsWindowsAllowsAndNoDeeper)
{
    RegistryFile file(RegistryRoot::CurrentUser);
    // Both sides of the limit are tried: 512 levels are read and 513 refused. One section line
    // also makes the keys above it, so the path of three levels exists without a section of its
    // own.
    ASSERT_NO_THROW(file.parse(sectieVanDiepte(512)));
    EXPECT_TRUE(file.exists("k\\k\\k"));
    EXPECT_THROW(file.parse(sectieVanDiepte(513)), RegistryError);
}

TEST(RegistryFileFuzzRegression, AHexLineEndingInABackslashOnTheLastLineReadsBackTheSame)
{
    const std::string input = regressie("registry-hex-continued-at-end.reg");
    ASSERT_FALSE(input.empty());
    expectStable(input);

    RegistryFile file(RegistryRoot::CurrentUser);
    // The text stops right after the backslash, without a line end, so the continuation has no
    // next line to join. The backslash is dropped, while the comma before it stays in raw.
    file.parse(kop + "[HKEY_CURRENT_USER\\A]\r\n\"x\"=hex:01,02,\\");
    const RegistryFile::Value* v = RegistryFile::findValue(*file.find("A"), "x");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->raw, "hex:01,02,");
    expectStable(file.serialise());

    // Found next: a hex line ending in two backslashes.
    expectStable(regressie("registry-hex-double-backslash.reg"));
}

// naam becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct Misvormd
{
    const char* naam;
    std::string inhoud;
};

class RegistryFileMalformed : public testing::TestWithParam<Misvormd>
{
};

TEST_P(RegistryFileMalformed, IsRefusedWithARegistryErrorNamingTheLine)
{
    RegistryFile file(RegistryRoot::CurrentUser);
    try {
        file.parse(GetParam().inhoud);
        FAIL() << "read without an error";
    } catch (const RegistryError& e) {
        // Looks for the fixed part of the message, up to where the line number begins; the number
        // itself is not compared.
        EXPECT_NE(std::string(e.what()).find("Ongeldig registerbestand, regel "), std::string::npos)
            << e.what();
    }
}

// Each text breaks one rule, such as ten digits in a dword, which holds eight at most, or the "g"
// in a hex byte. BinaryNoise passes its length because a plain literal would end at the first zero
// byte: the 6 counts five written bytes and the terminating zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryFileMalformed,
    testing::Values(
        Misvormd{"SectionWithoutBracket", kop + "[HKEY_CURRENT_USER\\A\r\n"},
        Misvormd{"ValueOutsideASection", kop + "\"x\"=\"y\"\r\n"},
        Misvormd{"NameWithoutClosingQuote", kop + "[HKEY_CURRENT_USER\\A]\r\n\"x=1\r\n"},
        Misvormd{"NoEqualsSign", kop + "[HKEY_CURRENT_USER\\A]\r\n\"x\" \"y\"\r\n"},
        Misvormd{"TextWithoutClosingQuote", kop + "[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"y\r\n"},
        Misvormd{"BadDword", kop + "[HKEY_CURRENT_USER\\A]\r\n\"x\"=dword:1234567890\r\n"},
        Misvormd{"BadHex", kop + "[HKEY_CURRENT_USER\\A]\r\n\"x\"=hex(2):4g,00\r\n"},
        Misvormd{"UnknownLine", kop + "[HKEY_CURRENT_USER\\A]\r\nwat is dit\r\n"},
        Misvormd{"BinaryNoise", std::string("\x01\x02[\xff\x00", 6)}),
    [](const testing::TestParamInfo<Misvormd>& info) { return std::string(info.param.naam); });

} // namespace
