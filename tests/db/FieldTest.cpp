// Field values as text: display formats, typed text and its refusals.
#include "core/Errors.h"
#include "db/Table.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One row for IntegerFormat. The format is read as Latin-1 and the expected text as UTF-8; an
// empty format shows plain digits without grouping.
struct FormatCase
{
    qint64 value;
    const char* format;
    const char* shown;
};

class IntegerFormat : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(IntegerFormat, ShowsWithTheModulesSeparators)
{
    // The table is declared before the field that points to it, so it is destroyed after the
    // field.
    db::Table t;
    db::Field f(&t, QStringLiteral("BEDRAG"), db::FieldType::Integer);
    f.setDisplayFormat(QString::fromLatin1(GetParam().format));
    EXPECT_EQ(f.formatValue(QVariant(GetParam().value)), QString::fromUtf8(GetParam().shown));
}

// Comma and point in the format are placeholders, shown as point and comma: 1234 with "#,0.00"
// gives "1.234,00". The row -100 guards against a separator right after the minus sign. The
// smallest qint64 has no positive counterpart, so code that negates before grouping would overflow
// there.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerFormat,
    ::testing::Values(FormatCase{0, "#,0", "0"}, FormatCase{999, "#,0", "999"},
                      FormatCase{1000, "#,0", "1.000"}, FormatCase{1234567, "#,0", "1.234.567"},
                      FormatCase{-1234, "#,0", "-1.234"}, FormatCase{-100, "#,0", "-100"},
                      FormatCase{1234, "", "1234"}, FormatCase{1234, "#,0.00", "1.234,00"},
                      FormatCase{std::numeric_limits<qint64>::min(), "#,0",
                                 "-9.223.372.036.854.775.808"}));

// The value counts only when ok is true; in refused rows its 0 is a filler.
struct TextCase
{
    const char* text;
    bool ok;
    qint64 value;
};

class IntegerText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(IntegerText, ConvertsOrRefuses)
{
    db::Table t;
    db::Field f(&t, QStringLiteral("BEDRAG"), db::FieldType::Integer);
    const QVariant text(QString::fromLatin1(GetParam().text));
    if (GetParam().ok)
        EXPECT_EQ(f.convert(text).toLongLong(), GetParam().value);
    else
        EXPECT_THROW(f.convert(text), core::ConvertError);
}

// Spaces around the digits are accepted, but grouped text is not: "1.000" is refused although
// IntegerFormat shows 1000 that way.
INSTANTIATE_TEST_SUITE_P(Cases, IntegerText,
                         ::testing::Values(TextCase{"150", true, 150}, TextCase{"-75", true, -75},
                                           TextCase{" 12 ", true, 12}, TextCase{"abc", false, 0},
                                           TextCase{"1.000", false, 0}, TextCase{"1e3", false, 0},
                                           TextCase{"-", false, 0},
                                           TextCase{"99999999999999999999", false, 0}));

TEST(FieldText, ANonNumberInAnIntegerFieldIsAConversionError)
{
    db::Table t;
    db::Field f(&t, QStringLiteral("BEDRAG"), db::FieldType::Integer);
    // Caught by hand because the message is checked too; FAIL ends the test if convert returns
    // normally.
    try {
        f.convert(QVariant(QStringLiteral("abc")));
        FAIL();
    } catch (const core::ConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is geen geheel getal");
    }
    // Only digits, but beyond 64 bits: said so.
    try {
        // One above the largest qint64, so the smallest positive number that must be refused.
        f.convert(QVariant(QStringLiteral("9223372036854775808")));
        FAIL();
    } catch (const core::ConvertError& e) {
        EXPECT_STREQ(e.what(), "'9223372036854775808' is geen geheel getal dat in 64 bits past");
    }
    // Text without content becomes null, neither 0 nor an error.
    EXPECT_TRUE(f.convert(QVariant(QString())).isNull());
}

TEST(FieldText, TextLongerThanTheFieldIsRefused)
{
    db::Table t;
    db::Field f(&t, QStringLiteral("CAT"), db::FieldType::String, 1);
    EXPECT_EQ(f.convert(QVariant(QStringLiteral("2"))).toString(), QStringLiteral("2"));
    // Trailing spaces do not count towards the size of 1, and are dropped from the result.
    EXPECT_EQ(f.convert(QVariant(QStringLiteral("2  "))).toString(), QStringLiteral("2"));
    EXPECT_THROW(f.convert(QVariant(QStringLiteral("22"))), core::RangeError);
}

TEST(FieldText, LabelsAndNames)
{
    db::Table t;
    db::Field f(&t, QStringLiteral("BEDRAG"), db::FieldType::Integer, 0, db::FieldKind::Data,
                QStringLiteral("Tbl_OntvBEDRAG"));
    EXPECT_EQ(f.objectName(), QStringLiteral("Tbl_OntvBEDRAG"));
    // Until a label is set, the field name serves as label, not the object name.
    EXPECT_EQ(f.displayLabel(), QStringLiteral("BEDRAG"));
    f.setDisplayLabel(QStringLiteral("Bedrag"));
    EXPECT_EQ(f.displayLabel(), QStringLiteral("Bedrag"));
    // Constructing the field was enough to register it with the table, and the lookup ignores
    // case.
    EXPECT_EQ(t.fieldByName(QStringLiteral("bedrag")), &f);
    EXPECT_EQ(f.index(), 0);
}

} // namespace
