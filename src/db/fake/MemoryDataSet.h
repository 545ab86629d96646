// A dataset whose rows are given in memory, for the filter tests and the
// filter fuzz target: five fields NR, CAT, OMSCHRIJVING, BEDRAG and FACTOR,
// each row read from a line "nr|cat|text|amount|factor". An empty part is
// null; a number with a point or an exponent comes as a double even for an
// integer column, as a driver that types DECIMAL as a double hands over a
// sum. Reading needs an open connection, which only has to be there; nothing
// is written.
#pragma once

#include "db/DataSet.h"
#include "db/Field.h"

#include <QStringList>

#include <vector>

namespace db::fake {

class MemoryDataSet : public DataSet
{
public:
    explicit MemoryDataSet(const QStringList& lines,
                           const QString& name = QStringLiteral("Tbl_Geheugen"))
    {
        setObjectName(name);
        new Field(this, QStringLiteral("NR"), FieldType::Integer);
        new Field(this, QStringLiteral("CAT"), FieldType::String, 1);
        new Field(this, QStringLiteral("OMSCHRIJVING"), FieldType::String, 50);
        new Field(this, QStringLiteral("BEDRAG"), FieldType::Integer);
        new Field(this, QStringLiteral("FACTOR"), FieldType::Float);
        for (const QString& line : lines)
            m_rows.push_back(rowFrom(line));
    }

    int rowCount() const { return int(m_rows.size()); }

    static QVariantList rowFrom(const QString& line)
    {
        const QStringList parts = line.split(QLatin1Char('|'));
        QVariantList row;
        for (int i = 0; i < 5; ++i) {
            const QString part = parts.value(i);
            const bool integer = i == 0 || i == 3;
            if (part.isEmpty())
                row << QVariant();
            else if (integer && (part.contains(QLatin1Char('.')) ||
                                 part.contains(QLatin1Char('e'), Qt::CaseInsensitive)))
                row << QVariant(part.toDouble());
            else if (integer)
                row << QVariant(part.toLongLong());
            else if (i == 4)
                row << QVariant(part.toDouble());
            else
                row << QVariant(part);
        }
        return row;
    }

protected:
    void prepareOpen() override {}
    std::vector<Row> fetchRows(const FetchRequest&) override
    {
        std::vector<Row> rows;
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            rows.push_back(Row{m_rows[i], QVariantList{qint64(i)}});
        return rows;
    }
    QStringList indexColumns(const QString&) override { return {}; }
    bool canModify() const override { return false; }
    void insertRow(Row&) override {}
    void updateRow(const Row&, Row&) override {}
    void deleteRow(const Row&) override {}

private:
    std::vector<QVariantList> m_rows;
};

} // namespace db::fake
