/*
 * Turns one column's values into text and back, and passes reads and writes to the dataset by the
 * field's position. Reading goes from value() through formatValue() for display or editText() for
 * an editor; writing goes from setText() to setValue(), with convert() holding the rules for typed
 * values and text. Both directions share one process-wide number format, read at each call, so a
 * change applies to the next conversion of any field. Dates use fixed day-month-year patterns
 * instead.
 */
#include "db/Field.h"

#include "core/Errors.h"
#include "db/DataSet.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace db {

// Removes plain spaces only: a tab or line break at the end stays and also protects the spaces
// before it. A text of nothing but spaces becomes empty.
QString rightTrimmed(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    return s.left(end);
}

namespace {

NumberFormat g_numberFormat;

// The user reads this (the window's "Fout: Opslaan regel" box), so it says
// in Dutch what the value is not: `kind` completes "'12-3' is geen ...".
[[noreturn]] void convertError(const QString& text, const char* kind)
{
    // Both parts are filled in by one arg() call, so a "%2" typed by the user is kept as text and
    // not taken for a placeholder.
    throw core::ConvertError(
        QStringLiteral("'%1' is geen %2").arg(text, QString::fromUtf8(kind)).toStdString());
}

// Groups the digits of `digits` (no sign) in threes.
QString grouped(const QString& digits, QChar separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes before a digit when the digits still to come, itself included, are a
        // multiple of three. For "1234567" that is at i = 1 and i = 4, giving "1.234.567"; i > 0
        // keeps "123" from starting with a separator.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

// Formats a number with a format of the "#,0.00" kind: a "," asks for digit
// grouping, the number of "0" after "." for the decimals.
QString formatNumber(double value, qint64 whole, bool isInteger, const QString& format)
{
    const NumberFormat nf = g_numberFormat;
    const bool grouping = format.contains(QLatin1Char(','));
    int decimals = 0;
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        for (qsizetype i = dot + 1; i < format.size() && format.at(i) == QLatin1Char('0'); ++i)
            ++decimals;
    QString intPart;
    QString fracPart;
    bool negative = false;
    // Whole numbers stay out of double here, because above 2^53 a double can no longer hold each
    // of them exactly. Only a format with decimals sends an integer through the other branch.
    if (isInteger && decimals == 0) {
        negative = whole < 0;
        // Via unsigned, so that the lowest value has a magnitude too.
        const quint64 magnitude = negative ? quint64(0) - quint64(whole) : quint64(whole);
        intPart = QString::number(magnitude);
    } else {
        const double v = isInteger ? double(whole) : value;
        // QString::number writes a "." whatever the locale, so the split below can rely on it.
        // With "#,0.00", -1234.5 gives "1234.50", then "1234" and "50", and in the end
        // "-1.234,50". The sign is judged on the rounded text: -0.004 becomes "0.00" and loses its
        // minus.
        const QString text = QString::number(std::fabs(v), 'f', decimals);
        negative = v < 0 && text.toDouble() != 0.0; // no "-0,00"
        const qsizetype p = text.indexOf(QLatin1Char('.'));
        intPart = p >= 0 ? text.left(p) : text;
        fracPart = p >= 0 ? text.mid(p + 1) : QString();
    }
    QString out = grouping ? grouped(intPart, nf.thousandSeparator) : intPart;
    if (!fracPart.isEmpty())
        out += nf.decimalSeparator + fracPart;
    return negative ? QLatin1Char('-') + out : out;
}

} // namespace

NumberFormat Field::numberFormat()
{
    return g_numberFormat;
}

void Field::setNumberFormat(const NumberFormat& format)
{
    g_numberFormat = format;
}

// The dataset is also the QObject parent, so it deletes the field with itself. Without a dataset
// the field has no owner here, its index is -1, its values read as null and setValue() throws.
Field::Field(DataSet* dataSet, const QString& fieldName, FieldType type, int size, FieldKind kind,
             const QString& componentName)
    : QObject(dataSet), m_dataSet(dataSet), m_fieldName(fieldName), m_type(type), m_size(size),
      m_kind(kind)
{
    setObjectName(componentName);
    if (m_dataSet)
        m_dataSet->addField(this);
}

Field::~Field()
{
    if (m_dataSet)
        m_dataSet->removeField(this);
}

int Field::index() const
{
    // Searched at each call and not stored, so the position stays right when other fields are
    // added or removed. The cast serves only the pointer comparison.
    return m_dataSet ? int(m_dataSet->fields().indexOf(const_cast<Field*>(this))) : -1;
}

QString Field::displayLabel() const
{
    return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel;
}

QVariant Field::value() const
{
    return m_dataSet ? m_dataSet->currentValue(index()) : QVariant();
}

QVariant Field::value(int row) const
{
    return m_dataSet ? m_dataSet->rowValue(row, index()) : QVariant();
}

void Field::setValue(const QVariant& v)
{
    if (!m_dataSet)
        throw core::DatabaseError("Field has no dataset");
    m_dataSet->setCurrentValue(index(), v);
}

// A null and a stored 0 give the same result; isNull() tells them apart. A value that cannot be
// read as a whole number throws ConvertError.
qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok)
        convertError(v.toString(), "geheel getal");
    return n;
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    return editText();
}

QString Field::displayText() const
{
    return formatValue(value());
}

QString Field::displayText(int row) const
{
    return formatValue(value(row));
}

QString Field::editText() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (m_type) {
    case FieldType::Integer:
        return QString::number(v.toLongLong());
    case FieldType::Float: {
        // Fifteen significant digits hide the binary tail of a double: 0.1 + 0.2 reads 0.3. From
        // 1e15 on the text takes an exponent, which convert() can read back.
        QString s = QString::number(v.toDouble(), 'g', 15);
        s.replace(QLatin1Char('.'), g_numberFormat.decimalSeparator);
        return s;
    }
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    case FieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    default:
        return v.toString();
    }
}

// The display format touches numbers only. Of the two numbers formatNumber() takes, the one that
// does not apply is passed as 0.
QString Field::formatValue(const QVariant& v) const
{
    if (v.isNull())
        return {};
    switch (m_type) {
    case FieldType::Integer: {
        const qint64 n = v.toLongLong();
        if (m_displayFormat.isEmpty())
            return QString::number(n);
        return formatNumber(0, n, true, m_displayFormat);
    }
    case FieldType::Float: {
        const double d = v.toDouble();
        if (m_displayFormat.isEmpty()) {
            QString s = QString::number(d, 'g', 15);
            s.replace(QLatin1Char('.'), g_numberFormat.decimalSeparator);
            return s;
        }
        return formatNumber(d, 0, false, m_displayFormat);
    }
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    case FieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    default:
        return v.toString();
    }
}

void Field::setText(const QString& text)
{
    // Text reaches the typed value through convert(), by the same rules as
    // any text handed to setValue.
    setValue(text.isEmpty() ? QVariant() : QVariant(text));
}

// Works in two stages: the first switch handles values that already have a type, and a break in it
// sends text on to the parsing below. A null of any type comes back as an invalid QVariant. The
// field itself is not changed, so a conversion that throws leaves nothing half done.
QVariant Field::convert(const QVariant& v) const
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    switch (m_type) {
    case FieldType::Integer: {
        if (v.typeId() == QMetaType::QString)
            break; // text goes through the same rules as typed text
        if (v.typeId() == QMetaType::Double) {
            // 5.0 is accepted and 5.5 refused. The bounds differ on purpose: the lowest qint64 is
            // exactly -2^63 as a double, but the highest rounds up to 2^63, which no longer fits,
            // hence >=. Casting a double outside this range would be undefined behaviour.
            const double d = v.toDouble();
            if (!std::isfinite(d) || d != std::floor(d) ||
                d < double(std::numeric_limits<qint64>::min()) ||
                d >= double(std::numeric_limits<qint64>::max()))
                convertError(v.toString(), "geheel getal");
            return QVariant(qint64(d));
        }
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (!ok)
            convertError(v.toString(), "geheel getal");
        return QVariant(n);
    }
    case FieldType::Float: {
        if (v.typeId() == QMetaType::QString)
            break;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            convertError(v.toString(), "getal");
        return QVariant(d);
    }
    case FieldType::String: {
        // As a value read is kept (a CHAR value may come padded to its
        // length): trimmed on the right.
        const QString s = rightTrimmed(v.toString());
        // Characters as the column counts them: a surrogate pair is one.
        const qsizetype characters = s.size() - std::count_if(s.begin(), s.end(), [](QChar c) {
                                         return c.isLowSurrogate();
                                     });
        // Measured after trimming, so "abc" with two trailing spaces fits a size of 3. A size of 0
        // turns the check off.
        if (m_size > 0 && characters > m_size)
            throw core::RangeError(
                QStringLiteral("Text of %1 characters is too long for field '%2' "
                               "(at most %3)")
                    .arg(characters)
                    .arg(m_fieldName)
                    .arg(m_size)
                    .toStdString());
        return QVariant(s);
    }
    case FieldType::Date:
        if (v.typeId() == QMetaType::QString)
            break;
        // A value that carries a time keeps only its date.
        return QVariant(v.toDate());
    case FieldType::DateTime:
        if (v.typeId() == QMetaType::QString)
            break;
        return QVariant(v.toDateTime());
    default:
        return v;
    }
    // A text for a non-text field: parse it as typed text would be, then
    // return the converted value without setting anything.
    const QString text = v.toString();
    // Only a text without any characters is null. A single space goes on to the parsers, is
    // trimmed to nothing and is refused by each of them.
    if (text.isEmpty())
        return QVariant();
    switch (m_type) {
    case FieldType::Integer: {
        const QString t = text.trimmed();
        bool digits = !t.isEmpty();
        for (qsizetype i = 0; i < t.size() && digits; ++i) {
            const QChar c = t.at(i);
            // The 128 limit keeps out digits of other scripts, which isDigit() also accepts. A
            // sign counts only in front and with something after it: "-5" passes, while "-", "5-"
            // and the grouped "1.000" are refused.
            if (!(c.isDigit() && c.unicode() < 128) &&
                !(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')) && t.size() > 1))
                digits = false;
        }
        bool ok = false;
        const qint64 n = digits ? t.toLongLong(&ok) : 0;
        // When the characters were right, the parse can fail only on range, so 9223372036854775808
        // gets its own message, apart from "abc".
        if (!ok && digits)
            convertError(text, "geheel getal dat in 64 bits past");
        if (!ok)
            convertError(text, "geheel getal");
        return QVariant(n);
    }
    case FieldType::Float: {
        QString t = text.trimmed();
        t.replace(g_numberFormat.decimalSeparator, QLatin1Char('.'));
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            convertError(text, "getal");
        return QVariant(d);
    }
    case FieldType::Date: {
        // Days and months may have one digit, as in "5-3-2024". A day that does not exist, such as
        // "31-2-2024", gives an invalid date and so an error.
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("d-M-yyyy"));
        if (!d.isValid())
            convertError(text, "datum");
        return QVariant(d);
    }
    case FieldType::DateTime: {
        // The time is required down to the seconds: "5-3-2024 9:05:00" passes, a date alone does
        // not.
        const QDateTime d =
            QDateTime::fromString(text.trimmed(), QStringLiteral("d-M-yyyy H:mm:ss"));
        if (!d.isValid())
            convertError(text, "datum met tijd");
        return QVariant(d);
    }
    default:
        return v;
    }
}

} // namespace db
