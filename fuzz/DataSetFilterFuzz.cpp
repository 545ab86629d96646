// The dataset's filter reader and the filtering it drives. The first line of
// the input is the filter; the rest gives the rows of an in-memory dataset
// (a dataset whose reading is done here, over a Firebird embedded connection
// to a fresh database file of its own, which only has to be open). A filter
// is read or refused with DatabaseError, a condition on an unknown field fails
// the open, a filtered dataset shows no more rows than it holds, and a filter
// made from a row's own number or text shows that row and only rows like it.
#include "FuzzSupport.h"

#include "core/Errors.h"
#include "db/Connection.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "db/fake/MemoryDataSet.h"
#include "dbtools/HostDatabase.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

db::Connection* connection = nullptr;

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
    QStringList rows;
    for (std::size_t i = 1; i < lines.size() && i <= 16; ++i)
        rows << QString::fromStdString(lines[i]);

    db::fake::MemoryDataSet dataSet(rows, QStringLiteral("Tbl_Fuzz"));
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
    } catch (const core::RangeError&) {
        // a value that does not fit its field
        FUZZ_CHECK(!dataSet.active());
        return 0;
    }
    FUZZ_CHECK(dataSet.recordCount() <= int(rows.size()));
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        for (db::Field* f : dataSet.fields())
            (void)f->displayText();
    }
    const int shown = dataSet.recordCount();
    dataSet.setFiltered(false);
    FUZZ_CHECK(dataSet.recordCount() == int(rows.size()));
    FUZZ_CHECK(shown <= dataSet.recordCount());

    // Filters made from the rows' own values, on the open dataset.
    std::vector<std::pair<QString, QString>> wanted; // field, value as the field holds it
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        const QVariant nr = dataSet.fieldByName(QStringLiteral("NR"))->value();
        if (!nr.isNull())
            wanted.emplace_back(QStringLiteral("NR"), QString::number(nr.toLongLong()));
        const QString text = dataSet.fieldByName(QStringLiteral("OMSCHRIJVING"))->asString();
        static const QRegularExpression plain(QStringLiteral("^[^\\x00-\\x1f\\x7f]*$"));
        static const QRegularExpression andWord(QStringLiteral("\\sAND\\s"),
                                                QRegularExpression::CaseInsensitiveOption);
        // " AND " inside a quoted text is read as the joining word: such a
        // filter is refused, which the module's fixed filters never meet.
        if (!text.isEmpty() && plain.match(text).hasMatch() && !andWord.match(text).hasMatch())
            wanted.emplace_back(QStringLiteral("OMSCHRIJVING"), text);
    }
    dataSet.setFiltered(true);
    for (const auto& [field, value] : wanted) {
        const QString literal =
            field == QLatin1String("NR")
                ? value
                : QLatin1Char('\'') +
                      QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) +
                      QLatin1Char('\'');
        try {
            dataSet.setFilter(field + QStringLiteral(" = ") + literal);
        } catch (const core::DatabaseError&) {
            fuzzsupport::violated("a filter made from a row's own value is refused");
        }
        FUZZ_CHECK(dataSet.recordCount() >= 1);
        for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
            const db::Field* f = dataSet.fieldByName(field);
            const QString shownValue =
                field == QLatin1String("NR") ? QString::number(f->asLargeInt()) : f->asString();
            if (field == QLatin1String("NR"))
                FUZZ_CHECK(shownValue == value);
            else
                FUZZ_CHECK(db::rightTrimmed(shownValue) == db::rightTrimmed(value));
        }
    }
    dataSet.close();
    return 0;
}
