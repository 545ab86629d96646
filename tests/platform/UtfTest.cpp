/*
 * Checks the conversion between UTF-8 and UTF-16 with tables of texts. Well-formed texts are
 * converted in both directions and compared with the other column. Malformed UTF-8 is converted
 * one way only, since the replacement character U+FFFD does not tell which bytes it stands for. A
 * surrogate without its partner is the matching fault on the UTF-16 side.
 */
#include "platform/Utf.h"

#include <gtest/gtest.h>

namespace {

using platform::utf16ToUtf8;
using platform::utf8ToUtf16;

struct UtfCase
{
    const char* name;
    friend void PrintTo(const UtfCase& c, std::ostream* os) { *os << c.name; }
    std::string utf8;
    std::u16string utf16;
};

class UtfRoundTrip : public testing::TestWithParam<UtfCase>
{
};

TEST_P(UtfRoundTrip, ConvertsBothWays)
{
    EXPECT_EQ(utf8ToUtf16(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(utf16ToUtf8(GetParam().utf16), GetParam().utf8);
}

// The lengths differ per side: U+1F600 takes four bytes in UTF-8 and the two units D83D DE00 in
// UTF-16. U+FFFF is the last code point that fits in a single unit.
INSTANTIATE_TEST_SUITE_P(Texts, UtfRoundTrip,
                         testing::Values(UtfCase{"empty", "", u""},
                                         UtfCase{"ascii", "QorIB", u"QorIB"},
                                         UtfCase{"twoBytes", "\xC3\xA9", u"\u00E9"},
                                         UtfCase{"threeBytes", "\xE2\x82\xAC", u"\u20AC"},
                                         UtfCase{"fourBytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
                                         UtfCase{"lastOfPlane0", "\xEF\xBF\xBF", u"\uFFFF"}),
                         [](const auto& info) { return info.param.name; });

struct BadUtf8Case
{
    const char* name;
    friend void PrintTo(const BadUtf8Case& c, std::ostream* os) { *os << c.name; }
    std::string utf8;
    std::u16string utf16;
};

class BadUtf8 : public testing::TestWithParam<BadUtf8Case>
{
};

TEST_P(BadUtf8, BecomesReplacementCharacters)
{
    EXPECT_EQ(utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

// A broken sequence gives one U+FFFD as a whole, not one per byte: the two bytes left of the
// truncated character become a single replacement. F4 90 80 80 would be U+110000, one past the
// last code point. The first literal is split because "b" is a hex digit and would be taken into
// the \x80 escape.
INSTANTIATE_TEST_SUITE_P(Texts, BadUtf8,
                         testing::Values(BadUtf8Case{"loneContinuation",
                                                     "a\x80"
                                                     "b",
                                                     u"a\uFFFDb"},
                                         BadUtf8Case{"truncated", "a\xE2\x82", u"a\uFFFD"},
                                         BadUtf8Case{"overlong", "\xC0\xAF", u"\uFFFD"},
                                         BadUtf8Case{"encodedSurrogate", "\xED\xA0\x80", u"\uFFFD"},
                                         BadUtf8Case{"beyondUnicode", "\xF4\x90\x80\x80",
                                                     u"\uFFFD"}),
                         [](const auto& info) { return info.param.name; });

TEST(Utf16ToUtf8, LoneSurrogateBecomesReplacementCharacter)
{
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

} // namespace
