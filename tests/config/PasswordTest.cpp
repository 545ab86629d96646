/*
 * Tests the reversible form in which a password is stored. VerhulWachtwoord puts a mark in front
 * and then each UTF-16 unit, multiplied by its 1-based position and raised by PasswordBase, taken
 * in turn from the end and the start. OnthulWachtwoord undoes this. The two differ on bad input:
 * storing throws a core::Exception with a message for the user, while reading gives an empty
 * string.
 */
#include "config/Password.h"

#include "core/Errors.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using config::OnthulWachtwoord;
using config::PasswordBase;
using config::PasswordMaxLength;
using config::VerhulWachtwoord;

struct RoundTripCase
{
    const char* name;
    std::u16string password;
    std::vector<std::size_t> storedOrder; // 1-based positions as stored after the mark
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class PasswordRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};

// With a base of 0x100, "abc" is stored after the mark as c, a, b: 99 * 3 + 256 = 553, 97 * 1 +
// 256 = 353 and 98 * 2 + 256 = 452. The factor is the position in the password, not the place in
// the stored text.
TEST_P(PasswordRoundTrip, StoresAlternatelyFromTheEndAndTheStartAndTurnsBack)
{
    const std::u16string& p = GetParam().password;
    const std::u16string stored = VerhulWachtwoord(p);
    ASSERT_EQ(stored.size(), p.size() + 1);
    EXPECT_EQ(stored[0], PasswordBase + u'1');
    for (std::size_t k = 0; k < GetParam().storedOrder.size(); ++k) {
        const std::size_t pos = GetParam().storedOrder[k];
        EXPECT_EQ(stored[k + 1], char16_t(p[pos - 1] * pos + PasswordBase)) << "unit " << k;
    }
    EXPECT_EQ(OnthulWachtwoord(stored), p);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, PasswordRoundTrip,
    testing::Values(RoundTripCase{"one", u"x", {1}}, RoundTripCase{"two", u"ab", {2, 1}},
                    RoundTripCase{"three", u"abc", {3, 1, 2}},
                    RoundTripCase{"four", u"Wq9!", {4, 1, 3, 2}},
                    RoundTripCase{"fiveNonAscii", u"\u00E9\u20AC z~", {5, 1, 4, 2, 3}}),
    [](const auto& info) { return info.param.name; });

// The limit follows from the largest printable ASCII character: '~' at position 436 gives 126 *
// 436 + 256 = 55192, just below the surrogates that start at 55296. At position 437 it would be
// 55318, which falls among them.
TEST(Password, TheLongestPrintablePasswordIsStoredAndALongerOneRefused)
{
    const std::u16string longest(PasswordMaxLength, u'~');
    EXPECT_EQ(OnthulWachtwoord(VerhulWachtwoord(longest)), longest);
    try {
        VerhulWachtwoord(std::u16string(PasswordMaxLength + 1, u'a'));
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        EXPECT_STREQ(e.what(), "Het wachtwoord is te lang om op te slaan: het mag ten hoogste 436 "
                               "tekens tellen.");
    }
}

TEST(Password, EveryPrintableAsciiCharacterFitsAtEveryPosition)
{
    for (char16_t c = 0x20; c <= 0x7E; ++c) {
        // Filling the whole length with one character tries it against every factor from 1 to
        // PasswordMaxLength at once.
        const std::u16string p(PasswordMaxLength, c);
        EXPECT_EQ(OnthulWachtwoord(VerhulWachtwoord(p)), p) << int(c);
    }
}

struct RefusedCase
{
    const char* name;
    std::u16string password;
    std::string message;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedPassword : public testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedPassword, IsNeverStoredCorrupted)
{
    try {
        VerhulWachtwoord(GetParam().password);
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.what(), GetParam().message);
    }
}

// In the first case the a at position 1 can be stored, so the message has to name position 2,
// counted from 1.
INSTANTIATE_TEST_SUITE_P(
    Units, RefusedPassword,
    testing::Values(
        // 0x7FFF * 2 + 0x100 is beyond 16 bits.
        RefusedCase{
            "beyondSixteenBits", u"a\u7FFF",
            "Het wachtwoord kan niet worden opgeslagen: het teken op positie 2 past niet in "
            "de opgeslagen vorm. Kies een ander wachtwoord."},
        // 0xD800 - 0x100 at position 1 would be stored as a lone surrogate.
        RefusedCase{
            "surrogate", u"\uD700",
            "Het wachtwoord kan niet worden opgeslagen: het teken op positie 1 past niet in "
            "de opgeslagen vorm. Kies een ander wachtwoord."}),
    [](const auto& info) { return info.param.name; });

struct StoredCase
{
    const char* name;
    std::u16string stored;
    friend void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }
};

class MalformedStoredPassword : public testing::TestWithParam<StoredCase>
{
};

TEST_P(MalformedStoredPassword, ReadsAsEmpty)
{
    EXPECT_EQ(OnthulWachtwoord(GetParam().stored), u"");
}

// A wrong or missing mark, a mark with nothing after it and a unit below the base all count as no
// password. In the last case 'a' is 97, and taking off 256 would leave a negative number.
INSTANTIATE_TEST_SUITE_P(
    Forms, MalformedStoredPassword,
    testing::Values(StoredCase{"empty", u""}, StoredCase{"plainText", u"geheim"},
                    StoredCase{"otherVersion", std::u16string(1, PasswordBase + u'2') + u"\u0200"},
                    StoredCase{"markOnly", std::u16string(1, PasswordBase + u'1')},
                    StoredCase{"unitBelowBase", std::u16string(1, PasswordBase + u'1') + u"a"}),
    [](const auto& info) { return info.param.name; });

TEST(Password, DecodingAnyInputNeverFails)
{
    std::mt19937 random(2017);
    for (int round = 0; round < 2000; ++round) {
        std::u16string s(random() % 12, u'\0');
        for (char16_t& c : s)
            c = static_cast<char16_t>(random());
        // Random units would hardly ever start with the right mark, so half the rounds set it;
        // otherwise decoding would stop there and the units behind it would go untested.
        if (!s.empty() && round % 2 == 0)
            s[0] = PasswordBase + u'1';
        const std::u16string plain = OnthulWachtwoord(s);
        EXPECT_LE(plain.size(), s.size());
    }
}

TEST(Password, Utf8FormsMatchTheUtf16Forms)
{
    const std::string stored = VerhulWachtwoord(std::string("g\xC3\xA9heim"));
    EXPECT_EQ(OnthulWachtwoord(stored), "g\xC3\xA9heim");
    EXPECT_EQ(OnthulWachtwoord(std::string("geheim")), "");
}

} // namespace
