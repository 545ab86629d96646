/*
 * Checks the general routines of the user interface: number and date formats, opening the help
 * file, filters for typed characters, and rounding away from zero. The format tests share settings
 * that ZetFormatSettings() puts in place, so they call it before they format or parse. The
 * character filters change a QChar in place, and the tests compare its code afterwards. The help
 * tests replace the document opener and the message receiver with recorders and put the old ones
 * back.
 */
#include "ui/components/GeneralRoutines.h"
#include "ui/components/StatusMessage.h"

#include "core/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// --- Format settings -----------------------------------------------------------

TEST(ZetFormatSettings, GivesTheModuleItsSettings)
{
    ui::ZetFormatSettings();
    const ui::FormatSettings& s = ui::formatSettings();
    EXPECT_EQ(s.shortDateFormat, QStringLiteral("dd-mm-yy"));
    EXPECT_EQ(s.longDateFormat, QStringLiteral("dd-mm-yyyy"));
    EXPECT_EQ(s.dateSeparator, QStringLiteral("-"));
    EXPECT_EQ(s.timeSeparator, QStringLiteral(":"));
    EXPECT_EQ(s.decimalSeparator, QStringLiteral(","));
    EXPECT_EQ(s.thousandSeparator, QStringLiteral("."));
    EXPECT_EQ(s.currencyString, QStringLiteral("€"));
    // The locale that does the work has the same separators.
    EXPECT_EQ(ui::moduleLocale().decimalPoint(), s.decimalSeparator);
    EXPECT_EQ(ui::moduleLocale().groupSeparator(), s.thousandSeparator);
}

TEST(ZetFormatSettings, LeavesTheProcessDefaultLocaleAlone)
{
    // A default-constructed QLocale is a copy of the process default at that moment, so comparing
    // one from before with one from after shows whether the default was changed.
    const QLocale before;
    ui::ZetFormatSettings();
    EXPECT_EQ(QLocale(), before);
}

struct NumberCase
{
    long long value;
    const char* shown;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.value;
}

class FormatNumberTest : public testing::TestWithParam<NumberCase>
{
protected:
    // The settings are shared by the whole process, so they are set for each case instead of
    // relying on another test having run first.
    void SetUp() override { ui::ZetFormatSettings(); }
};

TEST_P(FormatNumberTest, ShowsHashCommaZeroAndReadsItBack)
{
    const NumberCase c = GetParam();
    EXPECT_EQ(ui::formatNumber(c.value), QString::fromUtf8(c.shown));
    // Starts as false, so the parser itself has to report success.
    bool ok = false;
    EXPECT_EQ(ui::parseNumber(QString::fromUtf8(c.shown), &ok), c.value);
    EXPECT_TRUE(ok);
}

// The smallest value has a magnitude one higher than the largest, so it cannot be handled by
// reading or writing a positive number and negating it: 9223372036854775808 does not fit in a long
// long.
INSTANTIATE_TEST_SUITE_P(Getallen, FormatNumberTest,
                         testing::Values(NumberCase{1234567, "1.234.567"}, NumberCase{0, "0"},
                                         NumberCase{999, "999"}, NumberCase{1000, "1.000"},
                                         NumberCase{-1234567, "-1.234.567"}, NumberCase{-12, "-12"},
                                         NumberCase{std::numeric_limits<long long>::max(),
                                                    "9.223.372.036.854.775.807"},
                                         NumberCase{std::numeric_limits<long long>::min(),
                                                    "-9.223.372.036.854.775.808"}));

TEST(ParseNumber, RejectsWhatIsNotAWholeNumber)
{
    ui::ZetFormatSettings();
    // The rejected texts are an empty one, letters, a decimal part, an exponent and a number one
    // above the largest long long. The flag starts as true, so the parser has to clear it.
    for (const char* text : {"", "abc", "12,5", "1e3", "9.223.372.036.854.775.808"}) {
        bool ok = true;
        ui::parseNumber(QString::fromUtf8(text), &ok);
        EXPECT_FALSE(ok) << text;
    }
}

struct DateCase
{
    QDate date;
    const char* shortForm;
    const char* longForm;
};

void PrintTo(const DateCase& c, std::ostream* os)
{
    *os << c.date.toString(Qt::ISODate).toStdString();
}

class FormatDateTest : public testing::TestWithParam<DateCase>
{
protected:
    void SetUp() override { ui::ZetFormatSettings(); }
};

TEST_P(FormatDateTest, ShortAndLongDateFormats)
{
    const DateCase c = GetParam();
    EXPECT_EQ(ui::formatShortDate(c.date), QString::fromUtf8(c.shortForm));
    EXPECT_EQ(ui::formatLongDate(c.date), QString::fromUtf8(c.longForm));
}

// 1 March tells day and month apart, and 9 January 2000 shows that the two-digit year keeps its
// zeros: "00".
INSTANTIATE_TEST_SUITE_P(Datums, FormatDateTest,
                         testing::Values(DateCase{QDate(2017, 3, 1), "01-03-17", "01-03-2017"},
                                         DateCase{QDate(2017, 12, 31), "31-12-17", "31-12-2017"},
                                         DateCase{QDate(2000, 1, 9), "09-01-00", "09-01-2000"}));

TEST(QtDateFormat, MonthsAndTheSeparatorAreTranslated)
{
    // Months must become capital MM, since Qt reads small mm as minutes. A literal dash is passed
    // on as it is.
    EXPECT_EQ(ui::qtDateFormat(QStringLiteral("dd-mm-yy"), QStringLiteral("-")),
              QStringLiteral("dd-MM-yy"));
    // A slash stands for the date separator and is replaced by that separator in quotes, which Qt
    // copies as plain text and does not show. With a dot, d/m/yyyy gives 1.3.2017; the single
    // letters add no leading zeros.
    EXPECT_EQ(ui::qtDateFormat(QStringLiteral("d/m/yyyy"), QStringLiteral("-")),
              QStringLiteral("d'-'M'-'yyyy"));
    EXPECT_EQ(QDate(2017, 3, 1)
                  .toString(ui::qtDateFormat(QStringLiteral("d/m/yyyy"), QStringLiteral("."))),
              QStringLiteral("1.3.2017"));
}

// --- Help file ---------------------------------------------------------------------

TEST(OpenHelpBestand, TheHelpFileLiesNextToTheRunningExecutable)
{
    EXPECT_EQ(ui::helpFilePath(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/Qor.chm"));
}

// Keeps the desktop and the status bar out of the test: URLs to open and messages to show land in
// two lists.
class HelpFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both lambdas hold this fixture's address, so TearDown has to put the previous opener and
        // receiver back before the fixture is destroyed.
        previous = ui::setDocumentOpener([this](const QUrl& url) {
            opened.push_back(url);
            return false;
        });
        previousOntvanger =
            ui::setMessageReceiver([this](const QString& text) { meldingen << text; });
        // A file left behind by an interrupted run would spoil the first half of the test, which
        // needs it to be missing.
        QFile::remove(ui::helpFilePath());
    }
    void TearDown() override
    {
        QFile::remove(ui::helpFilePath());
        ui::setMessageReceiver(previousOntvanger);
        ui::setDocumentOpener(previous);
    }
    ui::DocumentOpener previous;
    ui::MessageReceiver previousOntvanger;
    std::vector<QUrl> opened;
    QStringList meldingen;
};

// One case for both: the help file lies next to the executable, which every
// test process of this program shares, so the two states cannot be tested
// side by side.
TEST_F(HelpFixture, OpensThePresentHelpFileAndNothingWhenItIsMissing)
{
    ui::OpenHelpBestand();
    EXPECT_TRUE(opened.empty()) << "a missing help file is not opened";
    EXPECT_EQ(meldingen,
              QStringList{QStringLiteral("Geen helpbestand gevonden: ") + ui::helpFilePath()})
        << "the status bar says so";
    // Without this the message from the first half would still be there for the isEmpty() check at
    // the end.
    meldingen.clear();

    // An empty file is enough, because its presence is what decides, not its contents.
    QFile help(ui::helpFilePath());
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    ui::OpenHelpBestand();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(ui::helpFilePath()));
    EXPECT_TRUE(opened[0].isLocalFile());
    // The recording opener returns false, and even so no message is expected: the message belongs
    // to the missing file.
    EXPECT_TRUE(meldingen.isEmpty());
}

// --- Typed characters -----------------------------------------------------------------

struct KeyCase
{
    char16_t typed;
    bool passes;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << "code " << int(c.typed);
}

class FilterCijferToetsTest : public testing::TestWithParam<KeyCase>
{
};

TEST_P(FilterCijferToetsTest, LetsThroughDigitsAndAFewKeys)
{
    const KeyCase c = GetParam();
    QChar key(c.typed);
    ui::FilterCijferToets(key);
    // A rejected key is set to code 0; an accepted one keeps its code.
    EXPECT_EQ(key.unicode(), c.passes ? c.typed : 0);
}

// The characters / and : lie directly on either side of the digits, so they catch a range that is
// one too wide. % and ' pass while &, whose code lies between theirs, does not, so these must be
// tested one by one. The Arabic-Indic three catches the use of QChar::isDigit(), which accepts
// digits of other scripts.
INSTANTIATE_TEST_SUITE_P(
    Toetsen, FilterCijferToetsTest,
    testing::Values(KeyCase{u'7', true}, KeyCase{u'0', true}, KeyCase{u'9', true},
                    KeyCase{u'-', true}, KeyCase{8, true}, KeyCase{u'%', true},
                    KeyCase{u'\'', true}, KeyCase{u'a', false}, KeyCase{u'E', false},
                    KeyCase{u'.', false}, KeyCase{u',', false}, KeyCase{u'/', false},
                    KeyCase{u':', false}, KeyCase{u'&', false}, KeyCase{u'(', false},
                    KeyCase{u' ', false}, KeyCase{13, false}, KeyCase{27, false},
                    KeyCase{u'€', false}, KeyCase{0x0663, false} /* Arabic-Indic three */));

// Describes the state of a cell editor, the character typed into it and the character that should
// come out. The capital letter tests and the IJ tests both use it.
struct CapitalCase
{
    const char* name;
    const char* text; // in the cell editor; null: no editor yet
    int caret;        // cursor position
    int selectFrom;   // -1: no selection
    int selectLength;
    char16_t typed;
    char16_t result;
};

void PrintTo(const CapitalCase& c, std::ostream* os)
{
    *os << c.name;
}

class HoofdletterAanBeginTest : public testing::TestWithParam<CapitalCase>
{
};

TEST_P(HoofdletterAanBeginTest, CapitalOnlyAtTheStartOfTheCell)
{
    const CapitalCase c = GetParam();
    QChar key(c.typed);
    if (!c.text) {
        ui::HoofdletterAanBegin(nullptr, key);
    } else {
        QLineEdit editor(QString::fromUtf8(c.text));
        // The cursor goes first, because setting it clears a selection, while setSelection() moves
        // the cursor itself. A negative length selects backwards: start 3 with length -3 puts the
        // cursor at 0.
        editor.setCursorPosition(c.caret);
        if (c.selectFrom >= 0)
            editor.setSelection(c.selectFrom, c.selectLength);
        ui::HoofdletterAanBegin(&editor, key);
    }
    EXPECT_EQ(key.unicode(), c.result);
}

// What counts is where the typed letter will land. With "oud" selected completely it replaces the
// text and becomes the first letter, although the cursor is at 3; with the selection starting at 1
// the o stays in front, so n stays small. The capital of ß is two letters, SS, and a single QChar
// can hold just the first.
INSTANTIATE_TEST_SUITE_P(
    Gevallen, HoofdletterAanBeginTest,
    testing::Values(CapitalCase{"noEditorYet", nullptr, 0, -1, 0, u'a', u'a'},
                    CapitalCase{"emptyCell", "", 0, -1, 0, u'a', u'A'},
                    CapitalCase{"caretAtStart", "uto", 0, -1, 0, u'a', u'A'},
                    CapitalCase{"caretAfterFirst", "A", 1, -1, 0, u'u', u'u'},
                    CapitalCase{"allSelected", "oud", 3, 0, 3, u'n', u'N'},
                    CapitalCase{"selectedBackwards", "oud", 0, 3, -3, u'n', u'N'},
                    CapitalCase{"selectionFurtherOn", "oud", 3, 1, 2, u'n', u'n'},
                    CapitalCase{"accented", "", 0, -1, 0, u'é', u'É'},
                    CapitalCase{"sharpS", "", 0, -1, 0, u'ß', u'S'},
                    CapitalCase{"digit", "", 0, -1, 0, u'4', u'4'},
                    CapitalCase{"alreadyCapital", "", 0, -1, 0, u'Q', u'Q'}),
    [](const testing::TestParamInfo<CapitalCase>& info) { return std::string(info.param.name); });

class IJAanBeginTest : public testing::TestWithParam<CapitalCase>
{
};

TEST_P(IJAanBeginTest, JAfterTheCapitalIAtTheStartBecomesJ)
{
    const CapitalCase c = GetParam();
    QChar key(c.typed);
    if (!c.text) {
        ui::capitalIJAtStart(nullptr, key);
    } else {
        QLineEdit editor(QString::fromUtf8(c.text));
        editor.setCursorPosition(c.caret);
        if (c.selectFrom >= 0)
            editor.setSelection(c.selectFrom, c.selectLength);
        ui::capitalIJAtStart(&editor, key);
    }
    EXPECT_EQ(key.unicode(), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, IJAanBeginTest,
    testing::Values(CapitalCase{"noEditorYet", nullptr, 0, -1, 0, u'j', u'j'},
                    CapitalCase{"afterCapitalI", "I", 1, -1, 0, u'j', u'J'},
                    CapitalCase{"afterCapitalIWithTextBehind", "Izer", 1, -1, 0, u'j', u'J'},
                    CapitalCase{"selectionAfterCapitalI", "Ik", 2, 1, 1, u'j', u'J'},
                    CapitalCase{"afterSmallI", "i", 1, -1, 0, u'j', u'j'},
                    CapitalCase{"otherLetterAfterI", "I", 1, -1, 0, u'k', u'k'},
                    CapitalCase{"atTheStart", "", 0, -1, 0, u'j', u'j'},
                    CapitalCase{"furtherOn", "Bij", 2, -1, 0, u'j', u'j'},
                    CapitalCase{"afterIFurtherOn", "De I", 4, -1, 0, u'j', u'j'}),
    [](const testing::TestParamInfo<CapitalCase>& info) { return std::string(info.param.name); });

// --- Rounding ----------------------------------------------------------------------------

struct RoundCase
{
    const char* name;
    long double x;
    long long result;
};

void PrintTo(const RoundCase& c, std::ostream* os)
{
    *os << c.name;
}

class AfrondenVanNulAfTest : public testing::TestWithParam<RoundCase>
{
};

TEST_P(AfrondenVanNulAfTest, RoundsAwayFromZero)
{
    const RoundCase c = GetParam();
    EXPECT_EQ(ui::AfrondenVanNulAf(c.x), c.result);
}

// A fraction, however small, moves the result one further from zero: -2.1 gives -3 and 1e-300
// gives 1. The cases near the limits need a long double with 64 bits of mantissa; in an ordinary
// double 9223372036854775806.5 would already become 2 to the power 63, which no longer fits.
INSTANTIATE_TEST_SUITE_P(
    Getallen, AfrondenVanNulAfTest,
    testing::Values(
        RoundCase{"p46_62", 46.62L, 47}, RoundCase{"p388_5", 388.5L, 389}, RoundCase{"p7", 7.0L, 7},
        RoundCase{"m2_1", -2.1L, -3}, RoundCase{"m0_5", -0.5L, -1}, RoundCase{"zero", 0.0L, 0},
        RoundCase{"minusZero", -0.0L, 0}, RoundCase{"tiny", 1e-300L, 1},
        RoundCase{"minusTiny", -1e-300L, -1}, RoundCase{"m7", -7.0L, -7},
        RoundCase{"largestWhole", 9223372036854775807.0L, std::numeric_limits<long long>::max()},
        RoundCase{"justBelowLargest", 9223372036854775806.5L,
                  std::numeric_limits<long long>::max()},
        RoundCase{"smallestWhole", -9223372036854775808.0L, std::numeric_limits<long long>::min()},
        RoundCase{"justAboveSmallest", -9223372036854775807.5L,
                  std::numeric_limits<long long>::min()}),
    [](const testing::TestParamInfo<RoundCase>& info) { return std::string(info.param.name); });

TEST(AfrondenVanNulAf, AResultBeyond64BitsIsAnError)
{
    // The first value lies only half above the largest result but would round up to
    // 9223372036854775808. NaN needs attention of its own, since comparisons such as x > limit are
    // false for it and would let it through.
    for (long double x : {9223372036854775807.5L, 9223372036854775808.0L, -9223372036854775809.0L,
                          1e30L, -1e30L, std::numeric_limits<long double>::infinity(),
                          -std::numeric_limits<long double>::infinity(),
                          std::numeric_limits<long double>::quiet_NaN()})
        EXPECT_THROW(ui::AfrondenVanNulAf(x), core::RangeError) << double(x);
}

TEST(RegistryRoot, IsTheYearsProgramKey)
{
    // The key ends in a backslash, so a subkey name can be added directly.
    EXPECT_EQ(ui::RegistryRoot, "\\Software\\Qor\\T2017\\");
}

} // namespace
