// One column of a dataset, or a value the dataset computes (a calculated
// field). A field reads and writes the current row of its dataset, or any
// row by index for a grid that draws many rows at once.
//
// Fields are QObjects owned by their dataset. A field declared by the
// program (a persistent field) carries the program's component name as its
// objectName (for example "Tbl_OntvBEDRAG"); a field the dataset makes
// itself from the catalog has an empty objectName.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace db {

class DataSet;

enum class FieldType {
    Unknown,
    String,   // text of at most size() characters (CHAR and VARCHAR)
    Integer,  // 64-bit signed integer
    Float,    // double
    Date,     // QDate
    DateTime, // QDateTime
    Blob,     // QByteArray
};

// `s` without its trailing spaces: how a text value is read and compared on
// every engine, so that an engine that pads CHAR values to their length and
// one that does not give the same text.
QString rightTrimmed(const QString& s);

enum class FieldKind {
    Data,       // a column of the table or query
    Calculated, // not stored; set by the dataset's calc-fields handler
};

// How numbers are turned into text and back. One setting for the whole
// process, as the program's own format settings are: the window sets it when
// it applies its number format. Defaults: decimal "," and thousands ".".
struct NumberFormat
{
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
};

class Field : public QObject
{
    Q_OBJECT
public:
    // Registers the field with `dataSet`, which owns it. `size` counts
    // characters for a String field and is 0 for the other types. A field
    // can be added only while the dataset is closed.
    Field(DataSet* dataSet, const QString& fieldName, FieldType type, int size = 0,
          FieldKind kind = FieldKind::Data, const QString& componentName = {});
    ~Field() override;

    DataSet* dataSet() const { return m_dataSet; }
    // The column name (case as the program wrote it; compared without case).
    QString fieldName() const { return m_fieldName; }
    FieldType type() const { return m_type; }
    int size() const { return m_size; }
    FieldKind kind() const { return m_kind; }
    bool isCalculated() const { return m_kind == FieldKind::Calculated; }
    // Position among the dataset's fields.
    int index() const;

    // The caption of the field's grid column; the field name unless set.
    QString displayLabel() const;
    void setDisplayLabel(const QString& label) { m_displayLabel = label; }
    // A number format such as "#,0" (digit grouping, no decimals) or
    // "#,0.00"; empty shows the plain value.
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format) { m_displayFormat = format; }
    // A read-only field refuses every change made through it. Calculated
    // fields are read-only outside the calc-fields handler anyway.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Whether a grid shows the field as a column.
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // The value in the current row: the edit buffer while the dataset is
    // being edited or inserting, the key buffer in set-key state. Null when
    // the dataset has no current row.
    QVariant value() const;
    // Needs the dataset in edit, insert or set-key state (a calculated
    // field: in the calc-fields handler). Converts to the field's type;
    // throws core::ConvertError when that is impossible, core::RangeError for
    // a text longer than size(), core::DatabaseError for a read-only field or
    // a dataset in another state.
    void setValue(const QVariant& value);
    bool isNull() const { return value().isNull(); }
    void clear() { setValue(QVariant()); }

    qint64 asLargeInt() const; // null reads 0
    void setAsLargeInt(qint64 value) { setValue(QVariant(value)); }
    QString asString() const; // the value as plain text; null reads ""
    void setAsString(const QString& text) { setText(text); }

    // The value of row `row` (0-based, in the dataset's current order); the
    // current row reads through value().
    QVariant value(int row) const;
    // What a grid or edit shows: the value formatted with displayFormat()
    // and the number format; "" for null.
    QString displayText() const;
    QString displayText(int row) const;
    // What an editor starts from: the plain value without grouping.
    QString editText() const;
    // Sets the value from what the user typed: "" makes it null; an Integer
    // field takes an optional sign and digits only and throws
    // core::ConvertError ("'abc' is geen geheel getal") otherwise; a
    // Float field uses the decimal separator; a String field throws
    // core::RangeError when the text is longer than size().
    void setText(const QString& text);

    // The text of `v` as this field shows it.
    QString formatValue(const QVariant& v) const;
    // Converts `v` to the field's type, with the errors of setValue.
    QVariant convert(const QVariant& v) const;

    static NumberFormat numberFormat();
    static void setNumberFormat(const NumberFormat& format);

private:
    DataSet* m_dataSet;
    QString m_fieldName;
    FieldType m_type;
    int m_size;
    FieldKind m_kind;
    QString m_displayLabel;
    QString m_displayFormat;
    bool m_readOnly = false;
    bool m_visible = true;
};

} // namespace db
