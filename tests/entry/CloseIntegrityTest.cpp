// When something fails, nothing goes to the wrong declarant: every way of
// closing either stores the line being edited or keeps the window open with
// the line in edit; a close whose later steps fail still closes every table;
// and the next call in the same process starts clean, for the other
// declarant as for another declaration.
#include "ModuleHarness.h"

#include "core/Errors.h"
#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "db/Connection.h"
#include "db/Table.h"
#include "ui/components/AdvStatusBar.h"
#include "ui/components/TDBLineEdit.h"
#include "ui/dbaware/DBEdit.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QTabBar>
#include <QTabWidget>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testsupport;

const std::vector<Engine> windowEngines{Engine::FirebirdEmbedded, Engine::MariaDB};

// "<engine>_<case>" for a table of cases run on each engine.
template <class Param> std::string caseName(const ::testing::TestParamInfo<Param>& info)
{
    return engineName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

QString joined(const QStringList& texts)
{
    return texts.join(QLatin1Char('|'));
}

bool anyStartsWith(const QStringList& texts, const QString& prefix)
{
    for (const QString& t : texts)
        if (t.startsWith(prefix))
            return true;
    return false;
}

// Reads of the host's database, and the calls that follow a call that went
// wrong.
class Checks
{
public:
    explicit Checks(TestDatabase& database) : m_db(&database) {}

    qint64 count(const QString& sql) { return m_db->scalar(sql).toLongLong(); }
    QVariant value(const QString& sql) { return m_db->scalar(sql); }
    QVariant endTotal(const char* table, int id)
    {
        return m_db->scalar(QStringLiteral("SELECT GERESTITUEERDE FROM %1 WHERE ID = %2")
                                .arg(QLatin1String(table))
                                .arg(id));
    }

    // The next calls of the same process, after whatever went before: the
    // partner of declaration 1, then the belastingplichtige of declaration 2.
    // Each sees only its own lines, stores its own line where it belongs and
    // writes its own end total, without a box.
    void nextCallsStartClean(ModuleHarness& module)
    {
        module.clearBoxes();
        module.call(2, 1, [&](ui::TFrm_Hoofd& w) {
            EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 1) << "the partner's one line";
            EXPECT_EQ(data::DataModule1->Tbl_Totalen->tableName(),
                      QStringLiteral("P_TotOntvangen"));
            w.DBGrid_OntvRente->setFocus();
            pressKey(Qt::Key_Insert);
            typeLine(QStringLiteral("4"), QStringLiteral("partner"), QStringLiteral("50"));
            pressKey(Qt::Key_Escape);
            pressKey(Qt::Key_PageDown); // recomputes the partner's totals
            pressKey(Qt::Key_F12);
        });
        EXPECT_TRUE(module.boxes().empty()) << joined(module.boxTexts()).toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND "
                                       "AANGEVER = '2' AND OMSCHRIJVING = 'Partner'")),
                  1);
        EXPECT_EQ(count(QStringLiteral("SELECT T_CAT4 FROM P_TotOntvangen WHERE ID = 1")),
                  demo::EindTotaalPartner1 + 50);
        EXPECT_EQ(endTotal("P_Totalen", 1).toLongLong(), demo::EindTotaalPartner1 + 50);

        module.call(1, 2, [&](ui::TFrm_Hoofd& w) {
            EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 2) << "declaration 2's lines";
            w.DBGrid_OntvRente->setFocus();
            pressKey(Qt::Key_Insert);
            typeLine(QStringLiteral("2"), QStringLiteral("tweede"), QStringLiteral("40"));
            pressKey(Qt::Key_Escape);
            pressKey(Qt::Key_F12);
        });
        EXPECT_TRUE(module.boxes().empty()) << joined(module.boxTexts()).toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 2 AND "
                                       "AANGEVER = '1' AND OMSCHRIJVING = 'Tweede'")),
                  1);
        EXPECT_EQ(endTotal("B_Totalen", 2).toLongLong(), demo::Cat1Belastingplichtige2);
        // Nothing of these calls reached declaration 1's belastingplichtige.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND "
                                       "AANGEVER = '1'")),
                  2 + m_linesKeptForTheFirst);
        expectCleanState();
    }

    // Nothing is left behind a call: no table open, no filter, table name,
    // index or master link of its own.
    static void expectCleanState()
    {
        data::TDataModule1& dm = *data::DataModule1;
        for (db::Table* t : {dm.Tbl_Ontv, dm.Tbl_Totalen, dm.Tbl_B_EindTotalen,
                             dm.Tbl_P_EindTotalen, dm.Tbl_Belastingplichtige})
            EXPECT_FALSE(t->active()) << t->objectName().toStdString();
        EXPECT_FALSE(dm.Tbl_Ontv->filtered());
        EXPECT_TRUE(dm.Tbl_Ontv->filter().isEmpty());
        EXPECT_EQ(dm.Tbl_Totalen->tableName(), QStringLiteral("TotOntvangen"));
        for (db::Table* t :
             {dm.Tbl_Ontv, dm.Tbl_Totalen, dm.Tbl_B_EindTotalen, dm.Tbl_P_EindTotalen}) {
            EXPECT_TRUE(t->indexName().isEmpty()) << t->objectName().toStdString();
            EXPECT_EQ(t->masterSource(), dm.DtSrc_Belastingplichtige);
        }
    }

    // Lines of declaration 1's belastingplichtige the first call added.
    qint64 m_linesKeptForTheFirst = 0;

private:
    TestDatabase* m_db;
};

// ---------------------------------------------------------------- a line that cannot be stored

// The ways of leaving the declarant's tables: closing, or the switch to the
// partner (then F12 once the switch went through).
enum class CloseWay { F12, Afsluiten, TitleBar, Switch };

std::string closeWayName(CloseWay way)
{
    static const char* const ways[] = {"F12", "Afsluiten", "TitleBar", "Switch"};
    return ways[int(way)];
}

void closeBy(ui::TFrm_Hoofd& w, CloseWay way)
{
    switch (way) {
    case CloseWay::F12:
        pressKey(Qt::Key_F12);
        break;
    case CloseWay::Afsluiten:
        w.Afsluiten1->trigger();
        waitForEvents();
        break;
    case CloseWay::TitleBar:
        // What the window manager does for the close button or Alt+F4.
        w.close();
        waitForEvents();
        break;
    case CloseWay::Switch:
        QTest::mouseClick(w.SpeedButtonWisselVrouw, Qt::LeftButton);
        waitForEvents();
        if (data::HuidigeAangever == 2)
            pressKey(Qt::Key_F12);
        break;
    }
}

// After a close that went wrong once and then went through: the module is
// clean, the host has its window and the declarant back, no line was added
// and the end total is the demo's.
void expectClosedWithNothingStored(Checks& check, ModuleHarness& module, GR_Aangever returned,
                                   CloseWay way, qint64 lines)
{
    Checks::expectCleanState();
    EXPECT_EQ(returned, way == CloseWay::Switch ? 2 : 1);
    EXPECT_TRUE(module.hostWindow().isVisible());
    EXPECT_EQ(check.count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen")), lines);
    EXPECT_EQ(check.endTotal("B_Totalen", 1).toLongLong(), demo::EindTotaalBelastingplichtige1);
}

struct RefusedLine
{
    const char* name;
    const char* constraint; // added to the host's schema first, or null
    const char* amount;
    const char* message; // part of the field's or the database's message
};

void PrintTo(const RefusedLine& c, std::ostream* os)
{
    *os << c.name;
}

const RefusedLine refusedLines[] = {
    // The key filter lets a quote and a minus at the start through; the
    // field says in Dutch that they are no whole number.
    {"AmountTheFieldRefuses", nullptr, "12'3", "'12'3' is geen geheel getal"},
    {"MinusAlone", nullptr, "-", "'-' is geen geheel getal"},
    {"InsertTheDatabaseRefuses",
     "ALTER TABLE Ontvangen ADD CONSTRAINT CK_GEWEIGERD CHECK (BEDRAG <> 666)", "666",
     "CK_GEWEIGERD"},
};

using LineThatCannotBeStored = DemoDatabaseTest<std::tuple<Engine, RefusedLine, CloseWay>>;

TEST_P(LineThatCannotBeStored, KeepsTheWindowOpenThenTheNextCallsStartClean)
{
    const RefusedLine& c = std::get<1>(GetParam());
    const CloseWay way = std::get<2>(GetParam());
    Checks check(*db);
    if (c.constraint)
        db->exec(QString::fromLatin1(c.constraint));
    const qint64 lines = check.count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen"));

    ModuleHarness module(*db);
    const GR_Aangever returned = module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        pressKey(Qt::Key_Insert);
        typeText(QStringLiteral("1"));
        pressKey(Qt::Key_Tab);
        typeText(QStringLiteral("fout"));
        pressKey(Qt::Key_Tab);
        typeText(QString::fromLatin1(c.amount));
        closeBy(w, way);
        EXPECT_TRUE(w.isVisible()) << "the window stays open";
        EXPECT_EQ(data::HuidigeAangever, 1) << "on its declarant";
        EXPECT_TRUE(module.hostWindow().isHidden());
        EXPECT_EQ(data::DataModule1->Tbl_Ontv->state(), db::DataSetState::Insert)
            << "the line is still in edit";
        EXPECT_TRUE(anyStartsWith(module.boxTexts(), QStringLiteral("Fout: Opslaan regel\n")))
            << joined(module.boxTexts()).toStdString();
        EXPECT_TRUE(joined(module.boxTexts()).contains(QString::fromLatin1(c.message)))
            << joined(module.boxTexts()).toStdString();
        // Dropped with Escape (the cell, then the line), the window closes.
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_Escape);
        closeBy(w, way);
        EXPECT_FALSE(w.isVisible());
    });
    expectClosedWithNothingStored(check, module, returned, way, lines);
    EXPECT_EQ(
        check.count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE OMSCHRIJVING = 'Fout'")),
        0);
    check.nextCallsStartClean(module);
}

std::string
refusedName(const ::testing::TestParamInfo<std::tuple<Engine, RefusedLine, CloseWay>>& info)
{
    return engineName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name + "_" +
           closeWayName(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Engines, LineThatCannotBeStored,
                         ::testing::Combine(::testing::ValuesIn(windowEngines),
                                            ::testing::ValuesIn(refusedLines),
                                            ::testing::Values(CloseWay::F12, CloseWay::Afsluiten,
                                                              CloseWay::TitleBar,
                                                              CloseWay::Switch)),
                         refusedName);

// An untouched new line is dropped before every close and switch; when the
// dataset refuses to drop it, the window stays on its declarant with the
// line, and once the refusal is gone the same command closes.
using EmptyLineThatCannotBeDropped = DemoDatabaseTest<std::tuple<Engine, CloseWay>>;

TEST_P(EmptyLineThatCannotBeDropped, KeepsTheWindowOpenThenTheNextCallsStartClean)
{
    const CloseWay way = std::get<1>(GetParam());
    Checks check(*db);
    const qint64 lines = check.count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen"));

    ModuleHarness module(*db);
    const GR_Aangever returned = module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        db::Table* ontv = data::DataModule1->Tbl_Ontv;
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        pressKey(Qt::Key_Insert);
        ASSERT_EQ(ontv->state(), db::DataSetState::Insert);
        ontv->setHandler(db::DataSetEvent::BeforeCancel,
                         [](db::DataSet&) { throw core::DatabaseError("cancel refused"); });
        closeBy(w, way);
        EXPECT_TRUE(w.isVisible()) << "the window stays open";
        EXPECT_EQ(data::HuidigeAangever, 1) << "on its declarant";
        EXPECT_EQ(ontv->state(), db::DataSetState::Insert);
        EXPECT_TRUE(anyStartsWith(module.boxTexts(),
                                  QStringLiteral("Fout in NoEmptyRecord\ncancel refused")))
            << joined(module.boxTexts()).toStdString();
        ontv->setHandler(db::DataSetEvent::BeforeCancel, nullptr);
        closeBy(w, way);
        EXPECT_FALSE(w.isVisible());
    });
    expectClosedWithNothingStored(check, module, returned, way, lines);
    check.nextCallsStartClean(module);
}

INSTANTIATE_TEST_SUITE_P(Engines, EmptyLineThatCannotBeDropped,
                         ::testing::Combine(::testing::ValuesIn(windowEngines),
                                            ::testing::Values(CloseWay::F12, CloseWay::Afsluiten,
                                                              CloseWay::TitleBar,
                                                              CloseWay::Switch)),
                         [](const ::testing::TestParamInfo<std::tuple<Engine, CloseWay>>& info) {
                             return engineName(std::get<0>(info.param)) + "_" +
                                    closeWayName(std::get<1>(info.param));
                         });

// ---------------------------------------------------------------- a later step of the close fails

struct LaterFailure
{
    const char* name;
    const char* constraint;
    // What the user does before F12.
    void (*act)(ui::TFrm_Hoofd& w);
    QStringList boxes; // the start of each box, in order
    qint64 linesKept;
    qint64 tCat1;
};

void PrintTo(const LaterFailure& c, std::ostream* os)
{
    *os << c.name;
}

void typeALine(ui::TFrm_Hoofd& w)
{
    w.DBGrid_OntvRente->setFocus();
    pressKey(Qt::Key_Insert);
    typeLine(QStringLiteral("1"), QStringLiteral("later"), QStringLiteral("200"));
    pressKey(Qt::Key_Escape);
}

void typeAnOwnTotal(ui::TFrm_Hoofd& w)
{
    pressKey(Qt::Key_PageDown);
    QTest::mouseClick(w.DBLineEdit1, Qt::LeftButton);
    waitForEvents();
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("5"));
}

const LaterFailure laterFailures[] = {
    {"EndTotalRefused",
     "ALTER TABLE B_Totalen ADD CONSTRAINT CK_EIND CHECK (GERESTITUEERDE <> 1750)",
     typeALine,
     {QStringLiteral("Fout: EindTotalen\n")},
     1,
     1400},
    {"TotalsRowRefused",
     "ALTER TABLE TotOntvangen ADD CONSTRAINT CK_TOT CHECK (T_CAT4 IS NULL OR T_CAT4 <> 5)",
     typeAnOwnTotal,
     {QStringLiteral("Fout: Opslaan tabellen\n"), QStringLiteral("Fout: EindTotalen\n")},
     0,
     demo::Cat1Belastingplichtige1},
};

using LaterStepOfTheClose = DemoDatabaseTest<std::tuple<Engine, LaterFailure>>;

TEST_P(LaterStepOfTheClose, IsReportedAndTheCloseGoesOn)
{
    const LaterFailure& c = std::get<1>(GetParam());
    Checks check(*db);
    db->exec(QString::fromLatin1(c.constraint));
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        c.act(w);
        pressKey(Qt::Key_F12);
        EXPECT_FALSE(w.isVisible()) << "the close goes on";
    });
    EXPECT_TRUE(module.hostWindow().isVisible());
    Checks::expectCleanState();
    const QStringList texts = module.boxTexts();
    ASSERT_EQ(texts.size(), c.boxes.size()) << joined(texts).toStdString();
    for (qsizetype i = 0; i < texts.size(); ++i)
        EXPECT_TRUE(texts.at(i).startsWith(c.boxes.at(i))) << texts.at(i).toStdString();
    EXPECT_EQ(check.count(QStringLiteral("SELECT T_CAT1 FROM TotOntvangen WHERE ID = 1")), c.tCat1);
    EXPECT_TRUE(
        check.value(QStringLiteral("SELECT T_CAT4 FROM TotOntvangen WHERE ID = 1")).isNull());
    EXPECT_EQ(check.endTotal("B_Totalen", 1).toLongLong(), demo::EindTotaalBelastingplichtige1)
        << "the old end total stays";
    check.m_linesKeptForTheFirst = c.linesKept;
    check.nextCallsStartClean(module);
}

INSTANTIATE_TEST_SUITE_P(Engines, LaterStepOfTheClose,
                         ::testing::Combine(::testing::ValuesIn(windowEngines),
                                            ::testing::ValuesIn(laterFailures)),
                         caseName<LaterStepOfTheClose::ParamType>);

// ---------------------------------------------------------------- the totals row and the end total

using EndTotal = DemoDatabaseTest<Engine>;

// Declaration 3 has no totals row; one that cannot be stored is no totals
// row, and the end-total step then writes nothing.
TEST_P(EndTotal, WithoutAStoredTotalsRowNothingIsWritten)
{
    Checks check(*db);
    db->exec(QStringLiteral("ALTER TABLE TotOntvangen ADD CONSTRAINT CK_GEEN3 CHECK (ID <> 3)"));
    db->exec(QStringLiteral("UPDATE B_Totalen SET GERESTITUEERDE = 777 WHERE ID = 3"));
    ModuleHarness module(*db);
    module.call(1, 3, [&](ui::TFrm_Hoofd& w) {
        EXPECT_NE(data::DataModule1->Tbl_Totalen->state(), db::DataSetState::Insert)
            << "no unsaved row stands in for the totals row";
        w.DBGrid_OntvRente->setFocus();
        pressKey(Qt::Key_Insert);
        typeLine(QStringLiteral("1"), QStringLiteral("zonder totalen"), QStringLiteral("10"));
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_PageDown);
        EXPECT_NE(w.DBEdit5->text(), QStringLiteral("10"));
        pressKey(Qt::Key_F12);
    });
    const QStringList texts = module.boxTexts();
    EXPECT_TRUE(anyStartsWith(texts, QStringLiteral("Fout: Fill TotOntvangen\n")))
        << joined(texts).toStdString();
    EXPECT_TRUE(anyStartsWith(texts, QStringLiteral("Fout: EindTotalen\n")))
        << joined(texts).toStdString();
    EXPECT_EQ(check.endTotal("B_Totalen", 3).toLongLong(), 777);
    EXPECT_EQ(check.count(QStringLiteral("SELECT COUNT(*) FROM TotOntvangen WHERE ID = 3")), 0);
    EXPECT_EQ(check.count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 3")), 1);
    check.nextCallsStartClean(module);
}

// Two hosts on one declaration: A reads the totals, B adds a line and
// recomputes (here the test's own connection does what B's call does), then
// A closes. The end total is the one stored when A copies it.
TEST_P(EndTotal, IsTheStoredTotalWhenAnotherHostRecomputedMeanwhile)
{
    Checks check(*db);
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        w.DBGrid_OntvRente->setFocus();
        pressKey(Qt::Key_Insert);
        typeLine(QStringLiteral("1"), QStringLiteral("host a"), QStringLiteral("100"));
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_PageDown);
        EXPECT_EQ(w.DBEdit5->text(), QStringLiteral("1.650"));
        // Host B.
        db->exec(QStringLiteral("INSERT INTO Ontvangen (ID, CAT, OMSCHRIJVING, BEDRAG, AANGEVER) "
                                "VALUES (1, '1', 'Host b', 1000, '1')"));
        db->exec(QStringLiteral("UPDATE TotOntvangen SET T_CAT1 = (SELECT SUM(BEDRAG) FROM "
                                "Ontvangen WHERE CAT = '1' AND ID = 1 AND AANGEVER = '1') "
                                "WHERE ID = 1"));
        db->exec(QStringLiteral("UPDATE B_Totalen SET GERESTITUEERDE = 2650 WHERE ID = 1"));
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(module.boxes().empty()) << joined(module.boxTexts()).toStdString();
    EXPECT_EQ(check.count(QStringLiteral("SELECT SUM(BEDRAG) FROM Ontvangen WHERE ID = 1 AND "
                                         "AANGEVER = '1'")),
              2650);
    EXPECT_EQ(check.endTotal("B_Totalen", 1).toLongLong(), 2650);
}

INSTANTIATE_TEST_SUITE_P(Engines, EndTotal, ::testing::ValuesIn(windowEngines), engineParamName);

// ---------------------------------------------------------------- sums beyond 64 bits

struct Overflow
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> lines; // category, amount
    const char* wrapped;                                    // what a wrapped total would show
    // What the overview shows: no total for a sum CALC_TOTAAL cannot hold;
    // the stored (unchanged) totals' sum when the database refused the sum.
    const char* shown;
};

void PrintTo(const Overflow& c, std::ostream* os)
{
    *os << c.name;
}

const Overflow overflows[] = {
    {"CategoriesPastTheLargest",
     {{"1", "9223372036854775807"}, {"2", "1"}},
     "-9.223.372.036.854.775.808",
     ""},
    {"CategoriesPastTheSmallest",
     {{"1", "-9223372036854775808"}, {"2", "-1"}},
     "9.223.372.036.854.775.807",
     ""},
    {"OneCategoryPastTheLargest",
     {{"1", "9223372036854775807"}, {"1", "1"}},
     "-9.223.372.036.854.775.808",
     "0"},
};

using SumBeyond64Bits = DemoDatabaseTest<std::tuple<Engine, Overflow>>;

TEST_P(SumBeyond64Bits, IsReportedAndNothingIsWrittenOverTheEndTotal)
{
    const Overflow& c = std::get<1>(GetParam());
    Checks check(*db);
    db->exec(QStringLiteral("UPDATE B_Totalen SET GERESTITUEERDE = 777 WHERE ID = 3"));
    ModuleHarness module(*db);
    module.call(1, 3, [&](ui::TFrm_Hoofd& w) {
        w.DBGrid_OntvRente->setFocus();
        pressKey(Qt::Key_Insert);
        for (const auto& [category, amount] : c.lines)
            typeLine(QString::fromLatin1(category), QStringLiteral("groot"),
                     QString::fromLatin1(amount));
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_PageDown);
        EXPECT_TRUE(anyStartsWith(module.boxTexts(),
                                  QStringLiteral("Fout in berekening Gerestitueerde bedragen\n")))
            << joined(module.boxTexts()).toStdString();
        EXPECT_NE(w.DBEdit5->text(), QString::fromLatin1(c.wrapped));
        EXPECT_EQ(w.DBEdit5->text(), QString::fromLatin1(c.shown));
        pressKey(Qt::Key_F12);
    });
    EXPECT_EQ(check.count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 3")),
              qint64(c.lines.size()));
    EXPECT_TRUE(anyStartsWith(module.boxTexts(), QStringLiteral("Fout: EindTotalen\n")))
        << joined(module.boxTexts()).toStdString();
    EXPECT_EQ(check.endTotal("B_Totalen", 3).toLongLong(), 777);
}

INSTANTIATE_TEST_SUITE_P(Engines, SumBeyond64Bits,
                         ::testing::Combine(::testing::ValuesIn(windowEngines),
                                            ::testing::ValuesIn(overflows)),
                         caseName<SumBeyond64Bits::ParamType>);

// ---------------------------------------------------------------- a failure between an insert and
// its read-back

// The read-back of a line fails once, after its INSERT was committed (a
// connection lost at that moment): a line without a description is read
// back for what the database filled in.
class ReadBackFault
{
public:
    ReadBackFault()
    {
        m_previous = db::Connection::setSelectHook([this](const QString& sql) {
            if (m_armed && sql.contains(QLatin1String("FROM Ontvangen WHERE NR = ?"))) {
                m_armed = false;
                ++m_hits;
                throw core::DatabaseError("Lost connection to the server during query");
            }
        });
    }
    ~ReadBackFault() { db::Connection::setSelectHook(std::move(m_previous)); }
    void arm() { m_armed = true; }
    int hits() const { return m_hits; }

private:
    db::Connection::SelectHook m_previous;
    bool m_armed = false;
    int m_hits = 0;
};

struct AfterReadBack
{
    const char* name;
    // What the user does once the failure was shown.
    void (*act)(ui::TFrm_Hoofd& w);
    qint64 amount; // stored in the end
};

void PrintTo(const AfterReadBack& c, std::ostream* os)
{
    *os << c.name;
}

const AfterReadBack afterReadBacks[] = {
    {"ClosedWithF12", [](ui::TFrm_Hoofd&) { pressKey(Qt::Key_F12); }, 25},
    {"ClosedFromTheTitleBar", [](ui::TFrm_Hoofd& w) { w.close(); }, 25},
    {"ChangedAndPostedAgain",
     [](ui::TFrm_Hoofd& w) {
         w.DBGrid_OntvRente->setSelectedIndex(2);
         typeText(QStringLiteral("30"));
         pressKey(Qt::Key_PageDown); // leaving the page posts the line
         pressKey(Qt::Key_F12);
     },
     30},
};

using InsertThenReadBackFails = DemoDatabaseTest<std::tuple<Engine, AfterReadBack>>;

TEST_P(InsertThenReadBackFails, TheLineIsStoredOnceAndBrowsed)
{
    const AfterReadBack& c = std::get<1>(GetParam());
    Checks check(*db);
    ReadBackFault fault;
    ModuleHarness module(*db);
    module.call(1, 3, [&](ui::TFrm_Hoofd& w) {
        w.DBGrid_OntvRente->setFocus();
        pressKey(Qt::Key_Insert);
        fault.arm();
        typeLine(QStringLiteral("1"), QString(), QStringLiteral("25"));
        EXPECT_EQ(fault.hits(), 1);
        EXPECT_TRUE(joined(module.boxTexts()).contains(QStringLiteral("reading it back failed")))
            << joined(module.boxTexts()).toStdString();
        db::Table& ontv = *data::DataModule1->Tbl_Ontv;
        EXPECT_EQ(ontv.state(), db::DataSetState::Browse) << "the stored line is browsed";
        EXPECT_FALSE(data::DataModule1->Tbl_OntvNR->isNull()) << "with its key";
        EXPECT_EQ(check.count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 3")), 1);
        module.clearBoxes();
        c.act(w);
    });
    EXPECT_TRUE(module.boxes().empty()) << joined(module.boxTexts()).toStdString();
    EXPECT_EQ(check.count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 3")), 1)
        << "stored once";
    EXPECT_EQ(check.count(QStringLiteral("SELECT BEDRAG FROM Ontvangen WHERE ID = 3")), c.amount);
    EXPECT_EQ(check.count(QStringLiteral("SELECT T_CAT1 FROM TotOntvangen WHERE ID = 3")),
              c.amount);
    EXPECT_EQ(check.endTotal("B_Totalen", 3).toLongLong(), c.amount);
}

INSTANTIATE_TEST_SUITE_P(Engines, InsertThenReadBackFails,
                         ::testing::Combine(::testing::ValuesIn(windowEngines),
                                            ::testing::ValuesIn(afterReadBacks)),
                         caseName<InsertThenReadBackFails::ParamType>);

// ---------------------------------------------------------------- a system command or a switch
// with an empty list

struct GridCommand
{
    const char* name;
    void (*act)(ui::TFrm_Hoofd& w);
};

void PrintTo(const GridCommand& c, std::ostream* os)
{
    *os << c.name;
}

const GridCommand gridCommands[] = {
    {"TitleBarClose", [](ui::TFrm_Hoofd& w) { w.close(); }},
    {"SwitchButton",
     [](ui::TFrm_Hoofd& w) {
         QTest::mouseClick(w.SpeedButtonWisselMan, Qt::LeftButton);
         waitForEvents();
         pressKey(Qt::Key_F12);
     }},
    {"MenuOpened",
     [](ui::TFrm_Hoofd& w) {
         w.Aangifte1->popup(w.mapToGlobal(QPoint(10, 10)));
         waitForEvents();
         w.Aangifte1->close();
         pressKey(Qt::Key_F12);
     }},
};

using CommandWithTheGridActive = DemoDatabaseTest<std::tuple<Engine, GridCommand>>;

// Declaration 3 has no lines, but its stored totals say otherwise; in a
// library that has seen no change yet, a system command or a switch with
// the empty grid active still recomputes them before the end total is
// written.
TEST_P(CommandWithTheGridActive, RecomputesAlsoWithAnEmptyList)
{
    const GridCommand& c = std::get<1>(GetParam());
    Checks check(*db);
    db->exec(QStringLiteral("INSERT INTO TotOntvangen (ID, T_CAT1) VALUES (3, 999)"));
    ModuleHarness module(*db);
    module.call(1, 3, [&](ui::TFrm_Hoofd& w) {
        EXPECT_TRUE(data::GeenWijzigingen);
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 0);
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        c.act(w);
    });
    EXPECT_TRUE(module.boxes().empty()) << joined(module.boxTexts()).toStdString();
    EXPECT_EQ(check.count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 3")), 0)
        << "no empty line stored";
    EXPECT_TRUE(
        check.value(QStringLiteral("SELECT T_CAT1 FROM TotOntvangen WHERE ID = 3")).isNull());
    EXPECT_EQ(check.endTotal("B_Totalen", 3).toLongLong(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, CommandWithTheGridActive,
                         ::testing::Combine(::testing::ValuesIn(windowEngines),
                                            ::testing::ValuesIn(gridCommands)),
                         caseName<CommandWithTheGridActive::ParamType>);

// ---------------------------------------------------------------- the delete button with the cell
// editor open

struct TypedBeforeDelete
{
    const char* name;
    bool newLine; // typed into a new line, else into the last stored one
    int column;
    const char* text;
    qint64 linesLeft;
    qint64 endTotal;
};

void PrintTo(const TypedBeforeDelete& c, std::ostream* os)
{
    *os << c.name;
}

const TypedBeforeDelete typedBeforeDeletes[] = {
    {"DescriptionOfTheLastLine", false, 1, "nieuwe tekst", 1, demo::Cat1Belastingplichtige1},
    {"AmountOfTheLastLine", false, 2, "99", 1, demo::Cat1Belastingplichtige1},
    {"NewLine", true, 1, "nieuwe regel", 2, demo::EindTotaalBelastingplichtige1},
};

using DeleteButton = DemoDatabaseTest<std::tuple<Engine, TypedBeforeDelete>>;

TEST_P(DeleteButton, EndsTheCellEditorFirstAndDeletesTheCurrentLine)
{
    const TypedBeforeDelete& c = std::get<1>(GetParam());
    Checks check(*db);
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        if (c.newLine) {
            pressKey(Qt::Key_Insert);
            typeText(QStringLiteral("1"));
        }
        w.DBGrid_OntvRente->setSelectedIndex(c.column);
        typeText(QString::fromLatin1(c.text));
        QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
        waitForEvents();
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), c.linesLeft);
        EXPECT_FALSE(w.DBGrid_OntvRente->editorModified());
        // The typed text went with its line; walking the cells (on to a new,
        // untouched line) stores nothing.
        pressKey(Qt::Key_Tab);
        pressKey(Qt::Key_Tab);
        pressKey(Qt::Key_Tab);
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(module.boxes().empty()) << joined(module.boxTexts()).toStdString();
    EXPECT_EQ(check.count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND "
                                         "AANGEVER = '1'")),
              c.linesLeft);
    EXPECT_EQ(check.count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND "
                                         "AANGEVER = '1' AND OMSCHRIJVING = "
                                         "'Terugbetaalde alimentatie' AND BEDRAG = %1")
                              .arg(demo::Cat1Belastingplichtige1)),
              1);
    EXPECT_EQ(check.endTotal("B_Totalen", 1).toLongLong(), c.endTotal);
}

INSTANTIATE_TEST_SUITE_P(Engines, DeleteButton,
                         ::testing::Combine(::testing::ValuesIn(windowEngines),
                                            ::testing::ValuesIn(typedBeforeDeletes)),
                         caseName<DeleteButton::ParamType>);

// ---------------------------------------------------------------- keys typed ahead

// Keys that come faster than the window handles its queue: the window
// system makes each event in turn in the same place, so they arrive one
// after another at the same address.
void sendBurst(std::initializer_list<Qt::Key> keys)
{
    for (const Qt::Key key : keys) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            return;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
    waitForEvents();
}

struct KeyBurst
{
    const char* name;
    std::initializer_list<Qt::Key> keys;
    int page;    // the page shown afterwards
    bool closed; // the window closed
    // Sent to the overview's tab bar, which lets page keys travel on to its
    // parents: still previewed once only.
    bool fromTheOverview = false;
};

void PrintTo(const KeyBurst& c, std::ostream* os)
{
    *os << c.name;
}

const KeyBurst keyBursts[] = {
    {"TwoPageDowns", {Qt::Key_PageDown, Qt::Key_PageDown}, 0, false},
    {"PageDownThenPageUp", {Qt::Key_PageDown, Qt::Key_PageUp}, 0, false},
    {"PageUpThenF12", {Qt::Key_PageUp, Qt::Key_F12}, 1, true},
    {"OnePageDownTravellingUp", {Qt::Key_PageDown}, 0, false, true},
    {"TwoPageDownsTravellingUp", {Qt::Key_PageDown, Qt::Key_PageDown}, 1, false, true},
};

using KeysTypedAhead = DemoDatabaseTest<std::tuple<Engine, KeyBurst>>;

TEST_P(KeysTypedAhead, AreEachHandledOnce)
{
    const KeyBurst& c = std::get<1>(GetParam());
    ModuleHarness module(*db);
    bool closed = false;
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        if (c.fromTheOverview) {
            pressKey(Qt::Key_PageDown);
            ASSERT_EQ(QApplication::focusWidget(), w.PageControl1->tabBar());
        }
        sendBurst(c.keys);
        EXPECT_EQ(w.PageControl1->currentIndex(), c.page);
        closed = !w.isVisible();
        if (!closed)
            pressKey(Qt::Key_F12);
    });
    EXPECT_EQ(closed, c.closed);
    EXPECT_TRUE(module.boxes().empty()) << joined(module.boxTexts()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, KeysTypedAhead,
                         ::testing::Combine(::testing::ValuesIn(windowEngines),
                                            ::testing::ValuesIn(keyBursts)),
                         caseName<KeysTypedAhead::ParamType>);

// ---------------------------------------------------------------- the status bar after a switch

// What the window shows on the screen now (the offscreen platform's screen
// hands out the window's backing store) against what the bar paints now.
void expectShownAsPaintedNow(ui::TFrm_Hoofd& w, ui::TAdvStatusBar& bar)
{
    const QImage screen = w.screen()->grabWindow(w.winId()).toImage();
    const QRect area(bar.mapTo(&w, QPoint(0, 0)), bar.size());
    const QImage shown = screen.copy(area).convertToFormat(QImage::Format_RGB32);
    const QImage now = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.size(), now.size());
    EXPECT_TRUE(shown == now) << bar.objectName().toStdString()
                              << " still shows what it showed before the switch";
}

struct SwitchedOn
{
    const char* name;
    bool overview;
    GR_Aangever from;
};

void PrintTo(const SwitchedOn& c, std::ostream* os)
{
    *os << c.name;
}

const SwitchedOn switchesOn[] = {
    {"EntryPageToPartner", false, 1},
    {"EntryPageToBelastingplichtige", false, 2},
    {"OverviewToPartner", true, 1},
    {"OverviewToBelastingplichtige", true, 2},
};

using StatusBarAfterASwitch = DemoDatabaseTest<std::tuple<Engine, SwitchedOn>>;

TEST_P(StatusBarAfterASwitch, ShowsTheNewDeclarantAtOnce)
{
    const SwitchedOn& c = std::get<1>(GetParam());
    ModuleHarness module(*db);
    module.call(c.from, 1, [&](ui::TFrm_Hoofd& w) {
        if (c.overview)
            pressKey(Qt::Key_PageDown);
        ui::TAdvStatusBar& bar = c.overview ? *w.StatusBar_Overzicht : *w.StatusBar_Ontv;
        waitForEvents(50);
        expectShownAsPaintedNow(w, bar);
        QTest::mouseClick(c.from == 1 ? w.SpeedButtonWisselVrouw : w.SpeedButtonWisselMan,
                          Qt::LeftButton);
        waitForEvents(50);
        EXPECT_EQ(data::HuidigeAangever, 3 - c.from);
        expectShownAsPaintedNow(w, bar);
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(module.boxes().empty()) << joined(module.boxTexts()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, StatusBarAfterASwitch,
                         ::testing::Combine(::testing::ValuesIn(windowEngines),
                                            ::testing::ValuesIn(switchesOn)),
                         caseName<StatusBarAfterASwitch::ParamType>);

// ---------------------------------------------------------------- a declarant that does not exist

using UnknownDeclarant = DemoDatabaseTest<std::tuple<Engine, GR_Aangever>>;

TEST_P(UnknownDeclarant, IsRefusedWithoutOpeningOrWritingAnything)
{
    const GR_Aangever declarant = std::get<1>(GetParam());
    Checks check(*db);
    const auto snapshot = [&] {
        QStringList values;
        for (const char* sql :
             {"SELECT COUNT(*) FROM Ontvangen", "SELECT COUNT(*) FROM TotOntvangen",
              "SELECT COALESCE(SUM(T_CAT1), 0) FROM TotOntvangen",
              "SELECT COALESCE(SUM(GERESTITUEERDE), 0) FROM B_Totalen",
              "SELECT COALESCE(SUM(GERESTITUEERDE), 0) FROM P_Totalen"})
            values << db->scalar(QString::fromLatin1(sql)).toString();
        return values.join(QLatin1Char('/'));
    };
    const QString before = snapshot();
    ModuleHarness module(*db);
    // A change first, so that a recomputation would run if anything tried.
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        w.DBGrid_OntvRente->setFocus();
        pressKey(Qt::Key_Insert);
        typeLine(QStringLiteral("1"), QStringLiteral("eerst"), QStringLiteral("0"));
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_F12);
    });
    const QString afterFirst = snapshot();
    EXPECT_NE(afterFirst, before);
    module.clearBoxes();

    EXPECT_EQ(module.callWithoutWindow(declarant, 1, 77), 77) << "the result is untouched";
    ASSERT_EQ(module.boxes().size(), 1u) << joined(module.boxTexts()).toStdString();
    EXPECT_EQ(module.boxes().front().kind, ui::BoxKind::Error);
    EXPECT_EQ(module.boxTexts().front(),
              QStringLiteral("Onbekende aangever %1: alleen 1 (belastingplichtige) of 2 "
                             "(partner) is mogelijk.")
                  .arg(declarant));
    EXPECT_EQ(snapshot(), afterFirst) << "nothing written";
    EXPECT_FALSE(data::DataModule1->Tbl_Ontv->active());
    EXPECT_FALSE(data::DataModule1->Tbl_Belastingplichtige->active());

    // An ordinary call afterwards hands the host the right total.
    module.clearBoxes();
    EXPECT_EQ(module.call(1, 1,
                          [&](ui::TFrm_Hoofd& w) {
                              w.close(); // a system command: recomputes
                          }),
              1);
    EXPECT_TRUE(module.boxes().empty()) << joined(module.boxTexts()).toStdString();
    EXPECT_EQ(check.count(QStringLiteral("SELECT T_CAT1 FROM TotOntvangen WHERE ID = 1")),
              demo::Cat1Belastingplichtige1);
    EXPECT_EQ(check.endTotal("B_Totalen", 1).toLongLong(), demo::EindTotaalBelastingplichtige1);
}

INSTANTIATE_TEST_SUITE_P(Engines, UnknownDeclarant,
                         ::testing::Combine(::testing::ValuesIn(windowEngines),
                                            ::testing::Values(0, 3, -1, INT_MIN, INT_MAX)),
                         [](const auto& info) {
                             const GR_Aangever d = std::get<1>(info.param);
                             return engineName(std::get<0>(info.param)) + "_" +
                                    (d < 0 ? "minus" + std::to_string(-qint64(d))
                                           : std::to_string(d));
                         });

} // namespace
