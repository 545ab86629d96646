// Rows held as read and made values only when asked for: on every engine a
// table opened without calculated fields gives, for every column type and in
// any order of asking, what the eager read (a table with a calculated field,
// whose rows are made at once) gives, also after the rows were changed,
// added, deleted, cancelled or read again.
#include "DbFixture.h"

#include "core/Errors.h"
#include "db/PackedRows.h"
#include "db/Table.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

namespace {

using db::FieldKind;
using db::FieldType;
using testsupport::isFirebird;

struct Column
{
    const char* name;
    FieldType type;
    int size;
};

const Column kColumns[] = {
    {"K", FieldType::Integer, 0}, {"T", FieldType::String, 40},   {"C", FieldType::String, 3},
    {"I", FieldType::Integer, 0}, {"F", FieldType::Float, 0},     {"N", FieldType::Float, 0},
    {"D", FieldType::Date, 0},    {"TS", FieldType::DateTime, 0}, {"B", FieldType::Blob, 0},
    {"X", FieldType::String, 0},
};

class PackedRowsTest : public dbtest::DbFixture
{
protected:
    void SetUp() override
    {
        dbtest::DbFixture::SetUp();
        if (isFirebird(GetParam()))
            db->exec(QStringLiteral(
                "CREATE TABLE Waarden (K BIGINT NOT NULL PRIMARY KEY, T VARCHAR(40), "
                "C CHAR(3), I INTEGER, F DOUBLE PRECISION, N NUMERIC(9,2), D DATE, "
                "TS TIMESTAMP, B BLOB SUB_TYPE 0, X BLOB SUB_TYPE TEXT)"));
        else
            db->exec(QStringLiteral(
                "CREATE TABLE Waarden (K BIGINT NOT NULL PRIMARY KEY, T VARCHAR(40), "
                "C CHAR(3), I INT, F DOUBLE, N DECIMAL(9,2), D DATE, TS DATETIME, B BLOB, "
                "X TEXT)"));
    }

    void addValues(qint64 k, const QVariantMap& values)
    {
        QStringList names{QStringLiteral("K")};
        QStringList marks{QStringLiteral(":K")};
        QVariantMap binds = values;
        binds.insert(QStringLiteral("K"), k);
        for (auto it = values.begin(); it != values.end(); ++it) {
            names << it.key();
            marks << QLatin1Char(':') + it.key();
        }
        db->exec(QStringLiteral("INSERT INTO Waarden (%1) VALUES (%2)")
                     .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 binds);
    }

    // The table with every column declared; `eager` adds a calculated field,
    // whose rows are made when read.
    std::unique_ptr<db::Table> waarden(bool eager)
    {
        auto t = std::make_unique<db::Table>();
        t->setObjectName(eager ? QStringLiteral("Eager") : QStringLiteral("Packed"));
        t->setConnection(conn.get());
        t->setTableName(QStringLiteral("Waarden"));
        for (const Column& c : kColumns)
            new db::Field(t.get(), QString::fromLatin1(c.name), c.type, c.size);
        if (eager)
            new db::Field(t.get(), QStringLiteral("Extra"), FieldType::String, 5,
                          FieldKind::Calculated);
        return t;
    }

    std::unique_ptr<db::Table> lines(bool eager)
    {
        auto t = std::make_unique<db::Table>();
        t->setConnection(conn.get());
        t->setTableName(QStringLiteral("Ontvangen"));
        for (const char* name : {"NR", "ID", "CAT", "OMSCHRIJVING", "BEDRAG", "AANGEVER"})
            new db::Field(t.get(), QString::fromLatin1(name),
                          QByteArray(name) == "CAT" || QByteArray(name) == "AANGEVER" ||
                                  QByteArray(name) == "OMSCHRIJVING"
                              ? FieldType::String
                              : FieldType::Integer,
                          50);
        if (eager)
            new db::Field(t.get(), QStringLiteral("Extra"), FieldType::String, 5,
                          FieldKind::Calculated);
        t->open();
        return t;
    }

    // Asks `t` for every value of row `r` and compares it with `eager`'s
    // (the same fields first): the same type, nullness and value.
    static void expectRowAsEager(db::DataSet& t, int r, db::DataSet& eager, int er)
    {
        for (int f = 0; f < t.fieldCount(); ++f) {
            const QVariant v = t.field(f)->value(r);
            const QVariant e = eager.field(f)->value(er);
            SCOPED_TRACE(t.field(f)->fieldName().toStdString() + " of row " + std::to_string(r));
            EXPECT_EQ(v.typeId(), e.typeId());
            EXPECT_EQ(v.isNull(), e.isNull());
            EXPECT_EQ(v, e);
            EXPECT_EQ(t.field(f)->displayText(r), eager.field(f)->displayText(er));
        }
    }
    static void expectAsEager(db::DataSet& t, db::DataSet& eager)
    {
        ASSERT_EQ(t.recordCount(), eager.recordCount());
        // The last row first, then from the first on: a row asked for
        // after later ones.
        for (int r = t.recordCount() - 1; r >= 0; r -= 2)
            expectRowAsEager(t, r, eager, r);
        for (int r = 0; r < t.recordCount(); ++r)
            expectRowAsEager(t, r, eager, r);
    }
};

TEST_P(PackedRowsTest, EveryColumnTypeReadsAsTheEagerReadDoes)
{
    addValues(1, {{QStringLiteral("T"), QStringLiteral("gewoon")},
                  {QStringLiteral("C"), QStringLiteral("A")},
                  {QStringLiteral("I"), -2147483647},
                  {QStringLiteral("F"), 0.1},
                  {QStringLiteral("N"), 1234.56},
                  {QStringLiteral("D"), QDate(2017, 12, 31)},
                  {QStringLiteral("TS"), QDateTime(QDate(2017, 3, 26), QTime(2, 30, 15))},
                  {QStringLiteral("B"), QByteArray("\0\x01\xff bytes", 9)},
                  {QStringLiteral("X"), QStringLiteral("lange tekst")}});
    // Text beyond Latin-1 and within it, the empty text, trailing spaces.
    addValues(5000000000LL, {{QStringLiteral("T"), QStringLiteral("€ 12, Ωmega, ĳs")},
                             {QStringLiteral("C"), QStringLiteral("é")},
                             {QStringLiteral("I"), 0},
                             {QStringLiteral("F"), -1e300},
                             {QStringLiteral("N"), -0.01},
                             {QStringLiteral("D"), QDate(1900, 1, 1)},
                             {QStringLiteral("TS"), QDateTime(QDate(2017, 10, 29), QTime(2, 30))},
                             {QStringLiteral("B"), QByteArray()},
                             {QStringLiteral("X"), QStringLiteral("ïn ŭtf  ")}});
    addValues(-7, {{QStringLiteral("T"), QStringLiteral("")}});
    addValues(8, {}); // every column null but the key

    auto packed = waarden(false);
    auto eager = waarden(true);
    packed->open();
    eager->open();
    ASSERT_EQ(packed->recordCount(), 4);
    expectAsEager(*packed, *eager);
    // And through the current row, as a bound control reads it.
    packed->last();
    eager->last();
    for (int f = 0; f < packed->fieldCount(); ++f)
        EXPECT_EQ(packed->field(f)->value(), eager->field(f)->value());
    // In key order: -7, 1, 8, 5000000000.
    EXPECT_EQ(packed->fieldByName(QStringLiteral("T"))->value(3).toString(),
              QStringLiteral("€ 12, Ωmega, ĳs"));
    EXPECT_EQ(packed->fieldByName(QStringLiteral("K"))->value(3).toLongLong(), 5000000000LL);
}

TEST_P(PackedRowsTest, RowsAskedForInAnyOrderAfterChangesAndRefreshStayAsTheEagerRead)
{
    const qint64 id = addDeclaration();
    const qint64 other = addDeclaration(QStringLiteral("Pietersen"));
    for (int i = 0; i < 30; ++i)
        addLine(i % 3 ? id : other, QString::number(1 + i % 4), 100 * i, QString::number(1 + i % 2),
                QStringLiteral("regel %1").arg(i));
    auto t = lines(false);
    auto compare = [&] {
        auto eager = lines(true);
        expectAsEager(*t, *eager);
    };
    ASSERT_EQ(t->recordCount(), 30);
    compare();

    // An edit posted: the row changed, its neighbours as read.
    t->setCurrentRow(20);
    t->edit();
    t->fieldByName(QStringLiteral("OMSCHRIJVING"))->setValue(QStringLiteral("veranderd"));
    t->fieldByName(QStringLiteral("BEDRAG"))->setValue(7);
    t->post();
    compare();
    EXPECT_EQ(t->fieldByName(QStringLiteral("OMSCHRIJVING"))->value(20).toString(),
              QStringLiteral("veranderd"));

    // An edit cancelled gives back the row as read.
    t->setCurrentRow(3);
    t->edit();
    t->fieldByName(QStringLiteral("BEDRAG"))->setValue(-1);
    t->cancel();
    compare();

    // An insert: posted rows are found by key after a refresh too.
    t->append();
    t->fieldByName(QStringLiteral("ID"))->setValue(id);
    t->fieldByName(QStringLiteral("CAT"))->setValue(QStringLiteral("2"));
    t->fieldByName(QStringLiteral("OMSCHRIJVING"))->setValue(QStringLiteral("nieuw"));
    t->post();
    const QVariant newKey = t->fieldByName(QStringLiteral("NR"))->value();
    ASSERT_FALSE(newKey.isNull());

    // A delete of a row never asked for before.
    t->setCurrentRow(10);
    const qint64 deleted = t->fieldByName(QStringLiteral("NR"))->value().toLongLong();
    t->remove();
    EXPECT_EQ(count(QStringLiteral("Ontvangen"), QStringLiteral("NR = :NR"),
                    {{QStringLiteral("NR"), deleted}}),
              0);
    compare();

    // Another connection changes a row: a refresh reads it and stays on
    // the current row's key.
    db->exec(QStringLiteral("UPDATE Ontvangen SET OMSCHRIJVING = 'van elders' WHERE NR = :NR"),
             {{QStringLiteral("NR"), t->fieldByName(QStringLiteral("NR"))->value(0)}});
    ASSERT_TRUE(t->locate(QStringLiteral("NR"), newKey));
    const int at = t->currentRow();
    t->setCurrentRow(0);
    t->setCurrentRow(at);
    t->refresh();
    EXPECT_EQ(t->fieldByName(QStringLiteral("NR"))->value(), newKey);
    EXPECT_EQ(t->fieldByName(QStringLiteral("OMSCHRIJVING"))->value(0).toString(),
              QStringLiteral("van elders"));
    compare();

    // A filter on a declarant, and a key lookup on the rows as read.
    t->setFilter(QStringLiteral("AANGEVER = 2"));
    t->setFiltered(true);
    {
        auto eager = lines(true);
        eager->setFilter(QStringLiteral("AANGEVER = 2"));
        eager->setFiltered(true);
        expectAsEager(*t, *eager);
    }
    const QVariant lastKey = t->fieldByName(QStringLiteral("NR"))->value(t->recordCount() - 1);
    t->first();
    ASSERT_TRUE(t->locate(QStringLiteral("NR"), lastKey));
    EXPECT_EQ(t->currentRow(), t->recordCount() - 1);
    t->setFiltered(false);

    // A field taken away while open: the later fields keep their values.
    const QStringList texts = [&] {
        QStringList out;
        for (int r = 0; r < t->recordCount(); ++r)
            out << t->fieldByName(QStringLiteral("OMSCHRIJVING"))->value(r).toString();
        return out;
    }();
    delete t->fieldByName(QStringLiteral("CAT"));
    for (int r = 0; r < t->recordCount(); ++r)
        EXPECT_EQ(t->fieldByName(QStringLiteral("OMSCHRIJVING"))->value(r).toString(), texts.at(r));
}

// Rows not yet asked for (held where the client library stored them, on
// an engine that stores results) read as they were read, whatever ran on
// the connection since, and when the connection closed and opened again
// before they were asked for; the table then reads and writes anew.
TEST_P(PackedRowsTest, RowsNotYetAskedForReadAsReadAfterOtherStatementsAndAReconnect)
{
    const qint64 id = addDeclaration();
    for (int i = 0; i < 40; ++i)
        addLine(id, QString::number(1 + i % 4), 10 * i, QString::number(1 + i % 2),
                QStringLiteral("regel %1").arg(i));
    auto afterStatements = lines(false);
    auto afterReconnect = lines(false);
    auto asRead = lines(true);
    conn->execute(QStringLiteral("UPDATE Ontvangen SET OMSCHRIJVING = ?, BEDRAG = BEDRAG + 1"),
                  {QStringLiteral("later")});
    auto later = lines(false);
    EXPECT_EQ(later->fieldByName(QStringLiteral("OMSCHRIJVING"))->value(39).toString(),
              QStringLiteral("later"));
    later->close();
    expectAsEager(*afterStatements, *asRead);

    conn->close();
    conn->open();
    expectAsEager(*afterReconnect, *asRead);
    afterReconnect->refresh();
    ASSERT_EQ(afterReconnect->recordCount(), 40);
    EXPECT_EQ(afterReconnect->fieldByName(QStringLiteral("BEDRAG"))->value(39).toLongLong(), 391);
    afterReconnect->setCurrentRow(39);
    afterReconnect->edit();
    afterReconnect->fieldByName(QStringLiteral("OMSCHRIJVING"))->setValue(QStringLiteral("laatst"));
    afterReconnect->post();
    auto stored = lines(true);
    expectAsEager(*afterReconnect, *stored);
}

// A value its field cannot hold (a double beyond 64 bits for an integer
// field) fails the read as the eager read fails it: in a row the filter
// shows and in one it leaves out, and before the filter looks at the row.
TEST_P(PackedRowsTest, AValueItsFieldCannotHoldFailsTheReadWhateverTheFilterShows)
{
    addValues(1, {{QStringLiteral("C"), QStringLiteral("A")}, {QStringLiteral("F"), 1e19}});
    addValues(2, {{QStringLiteral("C"), QStringLiteral("B")}, {QStringLiteral("F"), 1.0}});
    for (const bool eager : {false, true}) {
        const struct
        {
            const char* filter;
            int rowsWithoutIt;
        } cases[] = {{"", 2}, {"C = 'A'", 1}, {"C = 'B'", 1}, {"F = 1", 1}};
        for (const auto& [filter, rowsWithoutIt] : cases) {
            SCOPED_TRACE(std::string(eager ? "eager, " : "packed, ") + filter);
            db::Table t;
            t.setConnection(conn.get());
            t.setTableName(QStringLiteral("Waarden"));
            new db::Field(&t, QStringLiteral("K"), FieldType::Integer);
            new db::Field(&t, QStringLiteral("C"), FieldType::String, 3);
            new db::Field(&t, QStringLiteral("F"), FieldType::Integer);
            if (eager)
                new db::Field(&t, QStringLiteral("Extra"), FieldType::String, 5,
                              FieldKind::Calculated);
            t.setFilter(QString::fromLatin1(filter));
            t.setFiltered(true);
            EXPECT_THROW(t.open(), core::RangeError);
            EXPECT_FALSE(t.active());
            // Without that row the same read shows the other.
            db->exec(QStringLiteral("UPDATE Waarden SET F = 2 WHERE K = 1"));
            t.open();
            EXPECT_EQ(t.recordCount(), rowsWithoutIt);
            t.close();
            db->exec(QStringLiteral("UPDATE Waarden SET F = 1e19 WHERE K = 1"));
        }
    }
}

GR_INSTANTIATE_FOR_ALL_ENGINES(PackedRowsTest);

// Many rows fill many of the packed rows' blocks, and a row larger than a
// block gets one of its own: every row reads back as put, whichever block
// it lies in, in any order of asking.
TEST(PackedRows, RowsInManyBlocksAndARowLargerThanABlockReadBackAsPut)
{
    db::PackedRows packed;
    auto row = [](int i) {
        return QVariantList{qint64(i) * 7919, QStringLiteral("Regel %1 ĳ").arg(i),
                            i % 3 ? QVariant(QString::number(i))
                                  : QVariant(QMetaType::fromType<QString>()),
                            QDate(2017, 1, 1).addDays(i % 365), double(i) / 8};
    };
    const int count = 60000;
    const QString huge(3 << 20, QLatin1Char('x'));
    for (int i = 0; i < count; ++i) {
        QVariantList values = row(i);
        if (i == count / 2)
            values[1] = huge;
        ASSERT_EQ(packed.append(values.constData(), values.size()), i);
    }
    ASSERT_EQ(packed.size(), count);
    for (int i = count - 1; i >= 0; i -= 7) {
        QVariantList expected = row(i);
        if (i == count / 2)
            expected[1] = huge;
        const QVariantList got = packed.values(i, 0, expected.size());
        for (int c = 0; c < expected.size(); ++c) {
            EXPECT_EQ(got.at(c).typeId(), expected.at(c).typeId()) << i << " " << c;
            EXPECT_EQ(got.at(c).isNull(), expected.at(c).isNull()) << i << " " << c;
            EXPECT_EQ(got.at(c), expected.at(c)) << i << " " << c;
        }
        EXPECT_EQ(packed.value(i, 4), expected.at(4));
    }
    EXPECT_EQ(packed.value(count / 2, 1).toString().size(), huge.size());
    EXPECT_EQ(packed.value(count / 2 + 1, 0).toLongLong(), qint64(count / 2 + 1) * 7919);
}

} // namespace

namespace {

// A row built value by value with the typed forms reads back as the row of
// the QVariants those forms stand for, appended whole.
TEST(PackedRows, TypedValuesReadBackAsTheVariantsTheyStandFor)
{
    const QString wide = QStringLiteral("€ Ωmega");
    const QString latin = QStringLiteral("é en  ");
    const QVariantList expected{QVariant(),
                                QVariant(qint64(7)),
                                QVariant(qint64(-5000000000LL)),
                                QVariant(qint64(INT32_MIN)),
                                QVariant(0.25),
                                QVariant(latin.left(4)),
                                QVariant(wide),
                                QVariant(QString(QLatin1String(""))),
                                QVariant(QStringLiteral("x"))};
    db::PackedRows packed;
    ASSERT_EQ(packed.append(expected.constData(), expected.size()), 0);
    ASSERT_EQ(packed.startRow(expected.size()), 1);
    packed.addInvalid();
    packed.addLongLong(7);
    packed.addLongLong(-5000000000LL);
    packed.addLongLong(INT32_MIN);
    packed.addDouble(0.25);
    packed.addText(QStringView(latin).left(4));
    packed.addText(wide);
    packed.addText(QStringView(latin).left(0));
    packed.add(QVariant(QStringLiteral("x")));
    for (qsizetype row : {0, 1}) {
        const QVariantList got = packed.values(row, 0, expected.size());
        for (qsizetype c = 0; c < expected.size(); ++c) {
            SCOPED_TRACE(std::to_string(row) + " " + std::to_string(c));
            EXPECT_EQ(got.at(c).typeId(), expected.at(c).typeId());
            EXPECT_EQ(got.at(c).isNull(), expected.at(c).isNull());
            EXPECT_EQ(got.at(c), expected.at(c));
        }
    }
}

} // namespace
