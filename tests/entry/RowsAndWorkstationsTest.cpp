// The host's rows as several workstations and older versions leave them,
// through calls of the export: two host processes on one declaration make
// one end-totals row and one totals row; a totals row missing at open holds
// the lines' totals before anything shows or copies it; rows stored twice
// all get the new total; a call while the window is open changes nothing;
// a Password key given twice is read as the connection reads it.
#include "ModuleHarness.h"

#include "config/Password.h"
#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "db/Table.h"
#include "ui/dbaware/DBEdit.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

extern "C" void GetGerestitueerde(GR_Aangever, int32_t, GR_Venster, const GR_Positie*,
                                  GR_Aangever*);

namespace {

using namespace testsupport;

const std::vector<Engine> windowEngines{Engine::FirebirdEmbedded, Engine::MariaDB};
// Two processes on one database need a server: embedded Firebird opens a
// file for one process only.
const std::vector<Engine> serverEngines{Engine::FirebirdServer, Engine::MariaDB};

const char* totalsTable(int declarant)
{
    return declarant == 2 ? "P_TotOntvangen" : "TotOntvangen";
}

const char* endTotalsTable(int declarant)
{
    return declarant == 2 ? "P_Totalen" : "B_Totalen";
}

QString joined(const QStringList& texts)
{
    return texts.join(QLatin1Char('|'));
}

// A declaration of its own, without lines, totals or end totals.
qint32 newDeclaration(TestDatabase& db)
{
    return qint32(
        db.insertReturningKey(QStringLiteral("Belplichtige"),
                              {{QStringLiteral("CORRESP_NAAM"), QStringLiteral("Visser")},
                               {QStringLiteral("P_NAAM"), QStringLiteral("Visser-Kok")},
                               {QStringLiteral("FISCAAL_PARTNER"), QStringLiteral("J")}}));
}

void addLine(TestDatabase& db, qint32 id, int declarant, const char* cat, qint64 amount)
{
    db.insertReturningKey(QStringLiteral("Ontvangen"),
                          {{QStringLiteral("ID"), id},
                           {QStringLiteral("CAT"), QString::fromLatin1(cat)},
                           {QStringLiteral("OMSCHRIJVING"), QStringLiteral("eerder")},
                           {QStringLiteral("BEDRAG"), amount},
                           {QStringLiteral("AANGEVER"), QString::number(declarant)}});
}

qint64 rows(TestDatabase& db, const char* table, qint32 id)
{
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = :ID").arg(QLatin1String(table)),
                {{QStringLiteral("ID"), id}})
        .toLongLong();
}

// Every value of `column` in the rows of `table` for declaration `id`.
std::vector<QVariant> values(TestDatabase& db, const char* table, const char* column, qint32 id)
{
    QSqlQuery q(db.sql());
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ? ORDER BY NR")
                  .arg(QLatin1String(column), QLatin1String(table)));
    q.addBindValue(id);
    std::vector<QVariant> found;
    if (!q.exec())
        ADD_FAILURE() << q.lastError().text().toStdString();
    while (q.next())
        found.push_back(q.value(0));
    return found;
}

std::vector<QVariant> totals(std::initializer_list<qint64> list)
{
    std::vector<QVariant> v;
    for (qint64 n : list)
        v.emplace_back(n);
    return v;
}

// The stored values, as numbers (null as "null"), for the failure message.
std::string shown(const std::vector<QVariant>& v)
{
    std::string s;
    for (const QVariant& x : v)
        s += (x.isNull() ? std::string("null") : std::to_string(x.toLongLong())) + " ";
    return s;
}

bool sameNumbers(const std::vector<QVariant>& a, const std::vector<QVariant>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].isNull() != b[i].isNull() || a[i].toLongLong() != b[i].toLongLong())
            return false;
    return true;
}

#define EXPECT_NUMBERS(actual, ...)                                                                \
    do {                                                                                           \
        const std::vector<QVariant> found_ = (actual);                                             \
        const std::vector<QVariant> wanted_ = totals({__VA_ARGS__});                               \
        EXPECT_TRUE(sameNumbers(found_, wanted_))                                                  \
            << #actual << ": " << shown(found_) << "wanted " << shown(wanted_);                    \
    } while (false)

// ---------------------------------------------------------------- a second workstation

// The module in a host process of its own (gr_second_workstation), one step
// at a time.
class SecondWorkstation
{
public:
    explicit SecondWorkstation(TestDatabase& db)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(GR_SECOND_WORKSTATION),
                        {db.tempDir() + QStringLiteral("/werkplek2")});
        if (!m_process.waitForStarted(30000)) {
            ADD_FAILURE() << "the second workstation did not start";
            return;
        }
        // Through the pipe, not the command line; its harness writes the
        // configuration file with the password in its stored form.
        QByteArray section;
        for (const auto& [key, value] : db.connectionParameters())
            section += (key + QLatin1Char('=') + value).toUtf8() + '\n';
        m_process.write(section + '\n');
    }
    ~SecondWorkstation()
    {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(30000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Sends `command` and returns its answer line.
    std::string ask(const QString& command)
    {
        m_process.write(command.toUtf8() + '\n');
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(60000)) {
                ADD_FAILURE() << "no answer to " << command.toStdString();
                return {};
            }
        }
        return QString::fromUtf8(m_process.readLine()).trimmed().toStdString();
    }

private:
    QProcess m_process;
};

enum class Order { ThisOneClosesFirst, TheOtherClosesFirst };

using TwoWorkstations = DemoDatabaseTest<std::tuple<Engine, Order, int>>;

// Both open the same declaration, which has no totals or end-totals row yet;
// each adds a line; both close. One totals row and one end-totals row, with
// the total of both lines, whichever closes last.
TEST_P(TwoWorkstations, OneDeclarationGetsOneEndTotalWithBothLines)
{
    const Order order = std::get<1>(GetParam());
    const int declarant = std::get<2>(GetParam());
    const qint32 id = newDeclaration(*db);
    SecondWorkstation other(*db);
    ModuleHarness module(*db);
    const QString opened = QStringLiteral("open %1 %2").arg(declarant).arg(id);
    std::string otherClosed;
    module.call(declarant, id, [&](ui::TFrm_Hoofd& w) {
        EXPECT_EQ(other.ask(opened), "open");
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        pressKey(Qt::Key_Insert);
        typeLine(QStringLiteral("1"), QStringLiteral("hier"), QStringLiteral("100"));
        pressKey(Qt::Key_Escape);
        EXPECT_EQ(other.ask(QStringLiteral("line 2 daar 200")), "ok");
        if (order == Order::TheOtherClosesFirst)
            otherClosed = other.ask(QStringLiteral("close"));
        pressKey(Qt::Key_F12);
    });
    if (order == Order::ThisOneClosesFirst)
        otherClosed = other.ask(QStringLiteral("close"));
    EXPECT_EQ(otherClosed, "closed") << "the other showed no box";
    EXPECT_TRUE(module.boxes().empty()) << joined(module.boxTexts()).toStdString();

    EXPECT_EQ(rows(*db, "Ontvangen", id), 2);
    EXPECT_NUMBERS(values(*db, endTotalsTable(declarant), "GERESTITUEERDE", id), 300);
    EXPECT_NUMBERS(values(*db, totalsTable(declarant), "T_CAT1", id), 100);
    EXPECT_NUMBERS(values(*db, totalsTable(declarant), "T_CAT2", id), 200);
    // The other declarant's tables are not touched.
    EXPECT_EQ(rows(*db, endTotalsTable(3 - declarant), id), 0);
    EXPECT_EQ(rows(*db, totalsTable(3 - declarant), id), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, TwoWorkstations,
    ::testing::Combine(::testing::ValuesIn(serverEngines),
                       ::testing::Values(Order::ThisOneClosesFirst, Order::TheOtherClosesFirst),
                       ::testing::Values(1, 2)),
    [](const ::testing::TestParamInfo<std::tuple<Engine, Order, int>>& info) {
        return engineName(std::get<0>(info.param)) +
               (std::get<1>(info.param) == Order::ThisOneClosesFirst ? "_ThisOneFirst"
                                                                     : "_TheOtherFirst") +
               (std::get<2>(info.param) == 1 ? "_Belastingplichtige" : "_Partner");
    });

// ---------------------------------------------------------------- rows missing or stored twice

using RowsAtOpen = DemoDatabaseTest<std::tuple<Engine, int>>;

std::string rowsName(const ::testing::TestParamInfo<std::tuple<Engine, int>>& info)
{
    return engineName(std::get<0>(info.param)) +
           (std::get<1>(info.param) == 1 ? "_Belastingplichtige" : "_Partner");
}

// Lines 100 (category 1) and 50 (category 3), end total 150, no totals row:
// the row made at open holds the lines' totals, the overview shows 150, and
// F12 without a change copies 150, never 0 over the stored end total.
TEST_P(RowsAtOpen, AMissingTotalsRowIsComputedFromTheLinesBeforeItShows)
{
    const int declarant = std::get<1>(GetParam());
    const qint32 id = newDeclaration(*db);
    addLine(*db, id, declarant, "1", 100);
    addLine(*db, id, declarant, "3", 50);
    addLine(*db, id, 3 - declarant, "1", 999); // the other declarant's: not counted
    db->exec(QStringLiteral("INSERT INTO %1 (ID, GERESTITUEERDE) VALUES (:ID, 150)")
                 .arg(QLatin1String(endTotalsTable(declarant))),
             {{QStringLiteral("ID"), id}});
    ModuleHarness module(*db);
    module.call(declarant, id, [&](ui::TFrm_Hoofd& w) {
        data::TDataModule1& dm = *data::DataModule1;
        EXPECT_EQ(dm.Tbl_TotalenCALC_TOTAAL->asLargeInt(), 150);
        EXPECT_EQ(dm.Tbl_TotalenT_CAT1->asLargeInt(), 100);
        EXPECT_EQ(dm.Tbl_TotalenT_CAT3->asLargeInt(), 50);
        EXPECT_TRUE(dm.Tbl_TotalenT_CAT2->value().isNull());
        // What the overview shows beside the lines.
        pressKey(Qt::Key_PageDown);
        EXPECT_EQ(w.DBEdit5->text(), QStringLiteral("150"));
        pressKey(Qt::Key_PageUp);
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(module.boxes().empty()) << joined(module.boxTexts()).toStdString();
    EXPECT_NUMBERS(values(*db, endTotalsTable(declarant), "GERESTITUEERDE", id), 150);
    EXPECT_NUMBERS(values(*db, totalsTable(declarant), "T_CAT1", id), 100);
    EXPECT_NUMBERS(values(*db, totalsTable(declarant), "T_CAT3", id), 50);
}

// Two totals rows and two end-totals rows stored for one declaration, with
// other values: every one of them gets the lines' total, at a close without
// a change as after a new line; none is left stale.
TEST_P(RowsAtOpen, RowsStoredTwiceAllGetTheNewTotal)
{
    const int declarant = std::get<1>(GetParam());
    for (const bool newLine : {false, true}) {
        SCOPED_TRACE(newLine ? "a line added" : "no change");
        const qint32 id = newDeclaration(*db);
        addLine(*db, id, declarant, "1", 100);
        for (const int stale : {7, 8}) {
            db->exec(QStringLiteral("INSERT INTO %1 (ID, T_CAT1) VALUES (:ID, :T)")
                         .arg(QLatin1String(totalsTable(declarant))),
                     {{QStringLiteral("ID"), id}, {QStringLiteral("T"), stale}});
            db->exec(QStringLiteral("INSERT INTO %1 (ID, GERESTITUEERDE) VALUES (:ID, :T)")
                         .arg(QLatin1String(endTotalsTable(declarant))),
                     {{QStringLiteral("ID"), id}, {QStringLiteral("T"), stale}});
        }
        ModuleHarness module(*db);
        module.call(declarant, id, [&](ui::TFrm_Hoofd& w) {
            EXPECT_EQ(data::DataModule1->Tbl_TotalenCALC_TOTAAL->asLargeInt(), 100);
            if (newLine) {
                w.DBGrid_OntvRente->setFocus();
                waitForEvents();
                pressKey(Qt::Key_Insert);
                typeLine(QStringLiteral("2"), QStringLiteral("nieuw"), QStringLiteral("40"));
                pressKey(Qt::Key_Escape);
            }
            pressKey(Qt::Key_F12);
        });
        EXPECT_TRUE(module.boxes().empty()) << joined(module.boxTexts()).toStdString();
        const qint64 total = newLine ? 140 : 100;
        EXPECT_NUMBERS(values(*db, endTotalsTable(declarant), "GERESTITUEERDE", id), total, total);
        EXPECT_NUMBERS(values(*db, totalsTable(declarant), "T_CAT1", id), 100, 100);
        if (newLine)
            EXPECT_NUMBERS(values(*db, totalsTable(declarant), "T_CAT2", id), 40, 40);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RowsAtOpen,
                         ::testing::Combine(::testing::ValuesIn(windowEngines),
                                            ::testing::Values(1, 2)),
                         rowsName);

// ---------------------------------------------------------------- a call inside a call

class CallWhileOpen : public DemoDatabaseTest<Engine>
{
};

// A host timer calling the export again while the window is open: refused
// with a box; the window, its declaration, its tables and the result
// argument stay as they were, and a line typed afterwards is stored and
// counted in the end total.
TEST_P(CallWhileOpen, IsRefusedAndTheOpenWindowWorksOn)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        data::TDataModule1& dm = *data::DataModule1;
        const GR_Positie record{10, 10, 0, 0};
        GR_Aangever result = 77;
        GetGerestitueerde(2, 2, static_cast<GR_Venster>(module.hostWindow().winId()), &record,
                          &result);
        waitForEvents();
        EXPECT_EQ(result, 77) << "the result argument is left alone";
        ASSERT_EQ(module.boxes().size(), 1u);
        EXPECT_TRUE(module.boxTexts().at(0).contains(QStringLiteral("al geopend")))
            << module.boxTexts().at(0).toStdString();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(ui::Frm_Hoofd.data(), &w);
        EXPECT_EQ(data::HuidigeAangever, 1);
        EXPECT_EQ(data::AangifteID, 1);
        for (db::Table* t :
             {dm.Tbl_Ontv, dm.Tbl_Totalen, dm.Tbl_B_EindTotalen, dm.Tbl_Belastingplichtige})
            EXPECT_TRUE(t->active()) << t->objectName().toStdString();
        EXPECT_EQ(dm.Tbl_Ontv->filter(), QStringLiteral("Aangever = 1"));
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 2);
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        pressKey(Qt::Key_Insert);
        typeLine(QStringLiteral("4"), QStringLiteral("daarna"), QStringLiteral("10"));
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_F12);
    });
    EXPECT_EQ(module.boxes().size(), 1u) << joined(module.boxTexts()).toStdString();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND "
                                        "AANGEVER = '1' AND OMSCHRIJVING = 'Daarna'"))
                  .toLongLong(),
              1);
    EXPECT_NUMBERS(values(*db, "B_Totalen", "GERESTITUEERDE", 1),
                   demo::EindTotaalBelastingplichtige1 + 10);
    EXPECT_NUMBERS(values(*db, "P_Totalen", "GERESTITUEERDE", 1), demo::EindTotaalPartner1);
}

GR_INSTANTIATE_FOR_ALL_ENGINES(CallWhileOpen);

// ---------------------------------------------------------------- a repeated Password key

struct RepeatedPassword
{
    const char* name;
    bool rightOneLast; // the other entry holds a wrong password
};

void PrintTo(const RepeatedPassword& c, std::ostream* os)
{
    *os << c.name;
}

using PasswordTwice = DemoDatabaseTest<std::tuple<Engine, RepeatedPassword>>;

// The connection takes the last entry of a key; the set-up turns back that
// one from its stored form, so the right password last connects and the
// right one first does not (the last, wrong one counts).
TEST_P(PasswordTwice, TheLastEntryIsTheOneThatCounts)
{
    const RepeatedPassword c = std::get<1>(GetParam());
    const std::string wrong = config::VerhulWachtwoord("niet-het-wachtwoord");
    ModuleHarness module(*db, [&](QStringList& lines) {
        const qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral("^Password=.*")));
        ASSERT_GE(at, 0);
        const QString other = QStringLiteral("password=") + QString::fromStdString(wrong);
        lines.insert(c.rightOneLast ? at : at + 1, other);
    });
    int shownLines = -1;
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        shownLines = w.DBGrid_OntvRente->model()->rowCount();
        pressKey(Qt::Key_F12);
    });
    if (c.rightOneLast) {
        EXPECT_TRUE(module.boxes().empty()) << joined(module.boxTexts()).toStdString();
        EXPECT_EQ(shownLines, 2);
    } else {
        EXPECT_FALSE(module.boxes().empty()) << "the wrong password connected";
        EXPECT_EQ(shownLines, 0);
    }
    // Neither password is shown, in either form.
    for (const QString& text : module.boxTexts()) {
        EXPECT_FALSE(text.contains(QString::fromStdString(wrong)));
        EXPECT_FALSE(text.contains(QStringLiteral("niet-het-wachtwoord")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engines, PasswordTwice,
    ::testing::Combine(::testing::ValuesIn(serverEngines),
                       ::testing::Values(RepeatedPassword{"RightOneLast", true},
                                         RepeatedPassword{"RightOneFirst", false})),
    [](const ::testing::TestParamInfo<std::tuple<Engine, RepeatedPassword>>& info) {
        return engineName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

} // namespace
