// The dataset's filter reader and the filtering it drives. The first line of
// the input is the filter; the rest gives the rows of an in-memory dataset
// (a dataset whose reading is done here, over a Firebird embedded connection
// to a fresh database file of its own, which only has to be open). A filter
// is read or refused with DatabaseError, a condition on an unknown field fails
// the open, and a filtered dataset shows no more rows than it holds.
#include "FuzzSupport.h"

#include "core/Errors.h"
#include "db/Connection.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "dbtools/HostDatabase.h"

#include <QCoreApplication>

namespace {

struct Rows
{
    std::vector<QVariantList> values;
};

class MemoryDataSet : public db::DataSet
{
public:
    explicit MemoryDataSet(const Rows& rows) : m_rows(rows)
    {
        setObjectName(QStringLiteral("Tbl_Fuzz"));
        new db::Field(this, QStringLiteral("NR"), db::FieldType::Integer);
        new db::Field(this, QStringLiteral("CAT"), db::FieldType::String, 1);
        new db::Field(this, QStringLiteral("OMSCHRIJVING"), db::FieldType::String, 50);
        new db::Field(this, QStringLiteral("BEDRAG"), db::FieldType::Integer);
        new db::Field(this, QStringLiteral("FACTOR"), db::FieldType::Float);
    }

protected:
    void prepareOpen() override {}
    std::vector<Row> fetchRows(const FetchRequest&) override
    {
        std::vector<Row> rows;
        for (std::size_t i = 0; i < m_rows.values.size(); ++i)
            rows.push_back(Row{m_rows.values[i], QVariantList{qint64(i)}});
        return rows;
    }
    QStringList indexColumns(const QString&) override { return {}; }
    bool canModify() const override { return false; }
    void insertRow(Row&) override {}
    void updateRow(const Row&, Row&) override {}
    void deleteRow(const Row&) override {}

private:
    const Rows& m_rows;
};

db::Connection* connection = nullptr;

// A row of five values from a line "nr|cat|text|amount|factor"; an empty part is null.
QVariantList rowFrom(const std::string& line)
{
    const QStringList parts = QString::fromStdString(line).split(QLatin1Char('|'));
    QVariantList row;
    for (int i = 0; i < 5; ++i) {
        const QString part = parts.value(i);
        if (part.isEmpty()) {
            row << QVariant();
        } else if (i == 0 || i == 3) {
            row << QVariant(part.toLongLong());
        } else if (i == 4) {
            row << QVariant(part.toDouble());
        } else {
            row << QVariant(part);
        }
    }
    return row;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    const std::string folder = fuzzsupport::tempFolder();
    setenv("FIREBIRD_LOCK", (folder + "/lock").c_str(), 1);
    const QString file = QString::fromStdString(folder + "/filter.fdb");
    hostdb::createFirebirdDatabase(file, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    connection = new db::Connection;
    connection->params() = {"DriverID=FB", "Database=" + file.toStdString(), "User_Name=SYSDBA",
                            "Password=masterkey"};
    connection->open();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> lines = fuzzsupport::lines(fuzzsupport::asText(data, size));
    const QString filter = QString::fromStdString(lines.front());
    Rows rows;
    for (std::size_t i = 1; i < lines.size() && i <= 16; ++i)
        rows.values.push_back(rowFrom(lines[i]));

    MemoryDataSet dataSet(rows);
    dataSet.setConnection(connection);
    try {
        dataSet.setFilter(filter);
    } catch (const core::DatabaseError&) {
        return 0; // refused with its message
    }
    FUZZ_CHECK(dataSet.filter() == filter);

    dataSet.setFiltered(true);
    try {
        dataSet.open();
    } catch (const core::DatabaseError&) {
        // a condition on a field the dataset does not have
        FUZZ_CHECK(!dataSet.active());
        return 0;
    }
    FUZZ_CHECK(dataSet.recordCount() <= int(rows.values.size()));
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        for (db::Field* f : dataSet.fields())
            (void)f->displayText();
    }
    const int shown = dataSet.recordCount();
    dataSet.setFiltered(false);
    FUZZ_CHECK(dataSet.recordCount() == int(rows.values.size()));
    FUZZ_CHECK(shown <= dataSet.recordCount());
    dataSet.close();
    return 0;
}
