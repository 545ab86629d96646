// The database server ends, restarts or stops answering while the window
// stands open, on the Firebird server and the MariaDB server alike. Each
// test has a server of its own (scripts/test-servers in the test's folder):
// the shared ones serve tests running in parallel. The line being typed is
// stored exactly once when the server is back; while it is not, one box
// says so, Escape drops the line and the window closes; the end total
// agrees with the lines, and the next call works.
#include "ModuleHarness.h"

#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "support/TestServer.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QAbstractItemModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using namespace testsupport;

// What happens to the server.
enum class Fault {
    Restart,      // ended cleanly and started again at once
    KillAndStart, // ended at once (SIGKILL) and started again at once
    Down,         // ended cleanly; started again later
    Paused,       // stops answering (SIGSTOP); answers again later (SIGCONT)
};

// When, and what the user does.
enum class Moment {
    // While the line is typed; the server is back before Enter.
    WhileTyping,
    // While the line is typed; the server answers again while Enter waits
    // for the line's insert.
    BackWhileEnterWaits,
    // Before F12: the line cannot be stored; the server comes back, F12 again.
    AtCloseThenBack,
    // Before F12: the line cannot be stored; Escape drops it, F12 closes
    // without the server, which comes back before the next call.
    AtCloseThenDropped,
    // Nothing typed; before F12, which closes without the server, or over
    // the connection made anew when it is back already.
    AtCloseNothingTyped,
};

struct Case
{
    Engine engine;
    Fault fault;
    Moment moment;
    const char* name;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return engineName(info.param.engine) + "_" + info.param.name;
}

// The line the test types, and the rows and totals of the demo data.
const QString kCategory = QStringLiteral("2");
const QString kDescription = QStringLiteral("Herstart");
constexpr qint64 kAmount = 321;
constexpr qint64 kCat2WithTheLine = demo::Cat2Belastingplichtige1 + kAmount;
constexpr qint64 kEndTotalWithTheLine = demo::EindTotaalBelastingplichtige1 + kAmount;
constexpr int kDemoLines = 5;

// A new line in the focused grid, typed but not stored (no Enter).
void typeTheLineWithoutEnter()
{
    pressKey(Qt::Key_Insert);
    typeText(kCategory);
    pressKey(Qt::Key_Tab);
    typeText(QStringLiteral("herstart"));
    pressKey(Qt::Key_Tab);
    typeText(QString::number(kAmount));
}

// A server of the test's own with the demo data, and the module on it.
class OutageFixture : public ::testing::Test
{
protected:
    void startWith(Engine engine)
    {
        server = std::make_unique<TestServer>(engine);
        ASSERT_TRUE(server->start()) << server->log().toStdString();
        try {
            db = std::make_unique<TestDatabase>(engine);
            db->loadDemoData();
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        // Short waits for a server that does not answer, so that the test
        // does not wait the defaults.
        harness = std::make_unique<ModuleHarness>(*db, [](QStringList& ini) {
            ini << QStringLiteral("LoginTimeout=2") << QStringLiteral("ReadTimeout=2")
                << QStringLiteral("WriteTimeout=2");
        });
    }

    void TearDown() override
    {
        server->resume();
        harness.reset();
        db.reset();
        server.reset();
    }

    // A value of the database, over a connection of the check's own: the
    // fixture's own connection went with the server.
    qint64 stored(const QString& sql)
    {
        qint64 value = -1;
        {
            QSqlDatabase check = db->openConnection(QStringLiteral("outage_check"));
            QSqlQuery q(check);
            if (q.exec(sql) && q.next())
                value = q.value(0).toLongLong();
            else
                ADD_FAILURE() << sql.toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outage_check"));
        return value;
    }

    qint64 linesTyped()
    {
        return stored(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND "
                                     "AANGEVER = '1' AND CAT = '2' AND BEDRAG = 321 AND "
                                     "OMSCHRIJVING = 'Herstart'"));
    }

    std::string boxes() const
    {
        return harness->boxTexts().join(QStringLiteral(" | ")).toStdString();
    }

    // The boxes since the last look: exactly one, a failure to store or
    // close beginning with its fixed Dutch text, then the loss.
    void expectOneLossBox(const QString& fixedText)
    {
        ASSERT_EQ(harness->boxes().size(), 1u) << boxes();
        const QString text = harness->boxes().front().text;
        EXPECT_TRUE(text.startsWith(fixedText + QStringLiteral("\nDe verbinding met de database "
                                                               "is verbroken")))
            << text.toStdString();
        harness->clearBoxes();
    }

    // The next call, the partner's, starts clean on the server that is back.
    void expectTheNextCallWorks()
    {
        harness->call(2, 1, [&](ui::TFrm_Hoofd& w) {
            EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 1) << "the partner's one line";
            w.DBGrid_OntvRente->setFocus();
            pressKey(Qt::Key_Insert);
            typeLine(QStringLiteral("4"), QStringLiteral("terug"), QStringLiteral("25"));
            pressKey(Qt::Key_Escape);
            pressKey(Qt::Key_F12);
        });
        EXPECT_TRUE(harness->boxes().empty()) << boxes();
        EXPECT_EQ(stored(QStringLiteral("SELECT GERESTITUEERDE FROM P_Totalen WHERE ID = 1")),
                  demo::EindTotaalPartner1 + 25);
    }

    std::unique_ptr<TestServer> server;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleHarness> harness;
};

class ServerOutage : public OutageFixture, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override { startWith(GetParam().engine); }

    bool fault()
    {
        switch (GetParam().fault) {
        case Fault::Restart:
            return server->restart();
        case Fault::KillAndStart:
            return server->kill() && server->restart();
        case Fault::Down:
            return server->stop();
        case Fault::Paused:
            return server->pause();
        }
        return false;
    }

    bool back()
    {
        switch (GetParam().fault) {
        case Fault::Restart:
        case Fault::KillAndStart:
            return true;
        case Fault::Down:
            return server->restart();
        case Fault::Paused:
            return server->resume();
        }
        return false;
    }
};

TEST_P(ServerOutage, TheLineIsStoredOnceOrDroppedAndTheWindowCloses)
{
    const Case c = GetParam();
    ModuleHarness& module = *harness;
    bool faulted = false;
    bool isBack = false;
    bool closed = false;
    const GR_Aangever result = module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        ASSERT_TRUE(module.boxes().empty()) << boxes();
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        if (c.moment != Moment::AtCloseNothingTyped)
            typeTheLineWithoutEnter();
        faulted = fault();
        ASSERT_TRUE(faulted) << server->log().toStdString();
        db::DataSet* lines = data::DataModule1->Tbl_Ontv;

        switch (c.moment) {
        case Moment::BackWhileEnterWaits: {
            std::thread resumer([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                isBack = back();
            });
            pressKey(Qt::Key_Return); // waits for the server
            resumer.join();
            ASSERT_TRUE(isBack) << server->log().toStdString();
            EXPECT_TRUE(module.boxes().empty()) << boxes();
            EXPECT_EQ(lines->state(), db::DataSetState::Insert) << "the next line started";
            pressKey(Qt::Key_Escape);
            break;
        }
        case Moment::AtCloseNothingTyped:
            break;
        case Moment::WhileTyping:
            pressKey(Qt::Key_Return); // over the connection made anew
            EXPECT_TRUE(module.boxes().empty()) << boxes();
            EXPECT_EQ(lines->state(), db::DataSetState::Insert) << "the next line started";
            pressKey(Qt::Key_Escape);
            isBack = true;
            break;
        case Moment::AtCloseThenBack:
        case Moment::AtCloseThenDropped:
            pressKey(Qt::Key_F12);
            ASSERT_TRUE(w.isVisible()) << "the line that cannot be stored keeps the window";
            expectOneLossBox(QStringLiteral("Fout: Opslaan regel"));
            EXPECT_EQ(lines->state(), db::DataSetState::Insert) << "the line stays in edit";
            EXPECT_EQ(lines->fieldByName(QStringLiteral("BEDRAG"))->asLargeInt(), kAmount);
            if (c.moment == Moment::AtCloseThenBack) {
                isBack = back();
                ASSERT_TRUE(isBack) << server->log().toStdString();
            } else {
                // The grid's cell editor, then the line.
                for (int i = 0; i < 2 && lines->state() != db::DataSetState::Browse; ++i)
                    pressKey(Qt::Key_Escape);
                EXPECT_EQ(lines->state(), db::DataSetState::Browse);
                EXPECT_TRUE(module.boxes().empty()) << boxes();
            }
            break;
        }
        pressKey(Qt::Key_F12);
        closed = !w.isVisible();
    });
    ASSERT_TRUE(faulted);
    EXPECT_TRUE(closed) << "the window can always be closed";
    EXPECT_EQ(result, 1) << "the result is written";
    EXPECT_TRUE(module.hostWindow().isVisible()) << "the host's window is back";

    const bool closedWithoutServer = c.moment == Moment::AtCloseThenDropped ||
                                     (c.moment == Moment::AtCloseNothingTyped &&
                                      (c.fault == Fault::Down || c.fault == Fault::Paused));
    const bool nothingStored =
        c.moment == Moment::AtCloseThenDropped || c.moment == Moment::AtCloseNothingTyped;
    if (closedWithoutServer) {
        // The close without the server: one box for the one loss, none for
        // the steps that could not run because of it.
        expectOneLossBox(QStringLiteral("Fout: Vernieuwen regels"));
        ASSERT_TRUE(back()) << server->log().toStdString();
    } else {
        EXPECT_TRUE(module.boxes().empty()) << boxes();
    }
    module.clearBoxes();

    if (nothingStored) {
        EXPECT_EQ(linesTyped(), 0) << "dropped";
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Ontvangen")), kDemoLines);
        EXPECT_EQ(stored(QStringLiteral("SELECT GERESTITUEERDE FROM B_Totalen WHERE ID = 1")),
                  demo::EindTotaalBelastingplichtige1)
            << "the old end total stays";
    } else {
        EXPECT_EQ(linesTyped(), 1) << "stored once: nothing lost, nothing doubled";
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Ontvangen")), kDemoLines + 1);
        EXPECT_EQ(stored(QStringLiteral("SELECT T_CAT2 FROM TotOntvangen WHERE ID = 1")),
                  kCat2WithTheLine);
        EXPECT_EQ(stored(QStringLiteral("SELECT GERESTITUEERDE FROM B_Totalen WHERE ID = 1")),
                  kEndTotalWithTheLine);
    }

    expectTheNextCallWorks();
    EXPECT_EQ(linesTyped(), nothingStored ? 0 : 1);
}

// The server ended while the window stands open, met by another command
// than F12: leaving the entry page for the overview, the declarant switch,
// the window manager's close (title bar, Alt+F4). Each says the loss in one
// box, beginning with the fixed text of the step that met it; the steps
// that could not run because of it say nothing. The window still closes
// with F12 (saying the loss once more at that close, when the command left
// the tables open), nothing is written, and once the server is back the
// next call works.
enum class Command {
    PageChange,         // PageDown, the focus in the grid, nothing typed
    PageChangeWithLine, // PageDown while a typed line is in edit
    Switch,             // the partner's button, the focus in the grid
    WindowManagerClose, // the title bar's close, the focus in the grid
};

struct CommandCase
{
    Engine engine;
    bool killed; // SIGKILL; otherwise ended cleanly
    Command command;
    const char* name;
    // The fixed text of the command's one box, and of the F12 close's box
    // after it (none when the command closed the tables or the window).
    const char* commandBox;
    const char* closeBox;
};

std::string commandCaseName(const ::testing::TestParamInfo<CommandCase>& info)
{
    return engineName(info.param.engine) + "_" + info.param.name;
}

class ServerOutageOnACommand : public OutageFixture,
                               public ::testing::WithParamInterface<CommandCase>
{
protected:
    void SetUp() override { startWith(GetParam().engine); }
};

TEST_P(ServerOutageOnACommand, OneBoxThenTheWindowClosesAndTheNextCallWorks)
{
    const CommandCase c = GetParam();
    ModuleHarness& module = *harness;
    bool ended = false;
    bool closed = false;
    const GR_Aangever result = module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        ASSERT_TRUE(module.boxes().empty()) << boxes();
        ASSERT_TRUE(w.SpeedButtonWisselVrouw->isEnabled());
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        if (c.command == Command::PageChangeWithLine)
            typeTheLineWithoutEnter();
        ended = c.killed ? server->kill() : server->stop();
        ASSERT_TRUE(ended) << server->log().toStdString();
        switch (c.command) {
        case Command::PageChange:
        case Command::PageChangeWithLine:
            pressKey(Qt::Key_PageDown);
            EXPECT_EQ(w.PageControl1->currentIndex(), 0)
                << "the overview's totals could not be brought up to date";
            break;
        case Command::Switch:
            QTest::mouseClick(w.SpeedButtonWisselVrouw, Qt::LeftButton);
            waitForEvents();
            EXPECT_EQ(data::HuidigeAangever, 1) << "the switch did not happen";
            break;
        case Command::WindowManagerClose:
            w.close();
            waitForEvents();
            break;
        }
        expectOneLossBox(QString::fromUtf8(c.commandBox));
        if (w.isVisible()) {
            // A line that could not be stored is dropped (the cell editor,
            // then the line), and F12 closes.
            db::DataSet* lines = data::DataModule1->Tbl_Ontv;
            for (int i = 0; i < 2 && lines->active() && lines->state() != db::DataSetState::Browse;
                 ++i)
                pressKey(Qt::Key_Escape);
            EXPECT_TRUE(module.boxes().empty()) << boxes();
            pressKey(Qt::Key_F12);
        }
        closed = !w.isVisible();
    });
    ASSERT_TRUE(ended);
    EXPECT_TRUE(closed) << "the window can always be closed";
    EXPECT_EQ(result, 1) << "the result is written";
    EXPECT_TRUE(module.hostWindow().isVisible()) << "the host's window is back";
    if (c.closeBox)
        expectOneLossBox(QString::fromUtf8(c.closeBox));
    else
        EXPECT_TRUE(module.boxes().empty()) << boxes();
    module.clearBoxes();

    ASSERT_TRUE(server->restart()) << server->log().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Ontvangen")), kDemoLines)
        << "nothing stored";
    EXPECT_EQ(stored(QStringLiteral("SELECT T_CAT2 FROM TotOntvangen WHERE ID = 1")),
              demo::Cat2Belastingplichtige1);
    EXPECT_EQ(stored(QStringLiteral("SELECT GERESTITUEERDE FROM B_Totalen WHERE ID = 1")),
              demo::EindTotaalBelastingplichtige1)
        << "the end total stays, as the lines are";
    expectTheNextCallWorks();
}

// A server that stopped answering before the call: the window shows without
// data after the connect timeout, says so in one box and closes; once the
// server answers again the next call works.
class ServerPausedAtOpen : public ServerOutage
{
};

TEST_P(ServerPausedAtOpen, TheWindowShowsWithoutDataAndCloses)
{
    ModuleHarness& module = *harness;
    ASSERT_TRUE(server->pause()) << server->log().toStdString();
    bool closed = false;
    const GR_Aangever result = module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 0);
        pressKey(Qt::Key_F12);
        closed = !w.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(module.hostWindow().isVisible());
    ASSERT_EQ(module.boxes().size(), 1u) << boxes();
    EXPECT_TRUE(module.boxes().front().text.startsWith(
        QStringLiteral("Fout: Openen database\nKan geen verbinding maken met database")))
        << boxes();
    module.clearBoxes();
    ASSERT_TRUE(server->resume()) << server->log().toStdString();
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 2);
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(module.boxes().empty()) << boxes();
    EXPECT_EQ(stored(QStringLiteral("SELECT GERESTITUEERDE FROM B_Totalen WHERE ID = 1")),
              demo::EindTotaalBelastingplichtige1);
}

const Case kAtOpen[] = {
    {Engine::FirebirdServer, Fault::Paused, Moment::AtCloseNothingTyped, "PausedBeforeTheCall"},
    {Engine::MariaDB, Fault::Paused, Moment::AtCloseNothingTyped, "PausedBeforeTheCall"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ServerPausedAtOpen, ::testing::ValuesIn(kAtOpen), caseName);

const Case kCases[] = {
    {Engine::FirebirdServer, Fault::Restart, Moment::WhileTyping, "RestartedWhileTyping"},
    {Engine::FirebirdServer, Fault::KillAndStart, Moment::WhileTyping, "KilledWhileTyping"},
    {Engine::FirebirdServer, Fault::Down, Moment::AtCloseThenBack, "DownAtCloseThenBack"},
    {Engine::FirebirdServer, Fault::Down, Moment::AtCloseThenDropped, "DownAtCloseLineDropped"},
    {Engine::FirebirdServer, Fault::Paused, Moment::BackWhileEnterWaits,
     "PausedWhileTypingBackWhileEnterWaits"},
    {Engine::FirebirdServer, Fault::Paused, Moment::AtCloseThenBack, "PausedAtCloseThenBack"},
    {Engine::FirebirdServer, Fault::Paused, Moment::AtCloseThenDropped, "PausedAtCloseLineDropped"},
    {Engine::FirebirdServer, Fault::Paused, Moment::AtCloseNothingTyped,
     "PausedAtACloseWithNothingTyped"},
    {Engine::FirebirdServer, Fault::Restart, Moment::AtCloseNothingTyped,
     "RestartedBeforeACloseWithNothingTyped"},
    {Engine::FirebirdServer, Fault::Down, Moment::AtCloseNothingTyped,
     "DownAtACloseWithNothingTyped"},
    {Engine::MariaDB, Fault::Restart, Moment::WhileTyping, "RestartedWhileTyping"},
    {Engine::MariaDB, Fault::KillAndStart, Moment::AtCloseNothingTyped,
     "KilledBeforeACloseWithNothingTyped"},
    {Engine::MariaDB, Fault::Down, Moment::AtCloseNothingTyped, "DownAtACloseWithNothingTyped"},
    {Engine::MariaDB, Fault::Paused, Moment::AtCloseNothingTyped, "PausedAtACloseWithNothingTyped"},
    {Engine::MariaDB, Fault::KillAndStart, Moment::WhileTyping, "KilledWhileTyping"},
    {Engine::MariaDB, Fault::Down, Moment::AtCloseThenBack, "DownAtCloseThenBack"},
    {Engine::MariaDB, Fault::Down, Moment::AtCloseThenDropped, "DownAtCloseLineDropped"},
    {Engine::MariaDB, Fault::Paused, Moment::BackWhileEnterWaits,
     "PausedWhileTypingBackWhileEnterWaits"},
    {Engine::MariaDB, Fault::Paused, Moment::AtCloseThenBack, "PausedAtCloseThenBack"},
    {Engine::MariaDB, Fault::Paused, Moment::AtCloseThenDropped, "PausedAtCloseLineDropped"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ServerOutage, ::testing::ValuesIn(kCases), caseName);

constexpr const char* kSaveInGrid = "Fout in PostActiveControl: DBGrid_OntvRente";
constexpr const char* kSaveTables = "Fout: Opslaan tabellen";
constexpr const char* kRecompute = "Fout in berekening Gerestitueerde bedragen";
constexpr const char* kCloseRefresh = "Fout: Vernieuwen regels";

const CommandCase kCommandCases[] = {
    {Engine::FirebirdServer, false, Command::PageChange, "EndedThenPageChange", kRecompute,
     kCloseRefresh},
    {Engine::FirebirdServer, true, Command::PageChangeWithLine, "KilledThenPageChangeWithALine",
     kSaveTables, kCloseRefresh},
    {Engine::FirebirdServer, false, Command::Switch, "EndedThenSwitch", kSaveInGrid, kCloseRefresh},
    {Engine::FirebirdServer, true, Command::WindowManagerClose, "KilledThenWindowManagerClose",
     kSaveInGrid, nullptr},
    {Engine::MariaDB, true, Command::PageChange, "KilledThenPageChange", kRecompute, kCloseRefresh},
    {Engine::MariaDB, false, Command::PageChangeWithLine, "EndedThenPageChangeWithALine",
     kSaveTables, kCloseRefresh},
    {Engine::MariaDB, true, Command::Switch, "KilledThenSwitch", kSaveInGrid, kCloseRefresh},
    {Engine::MariaDB, false, Command::WindowManagerClose, "EndedThenWindowManagerClose",
     kSaveInGrid, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, ServerOutageOnACommand, ::testing::ValuesIn(kCommandCases),
                         commandCaseName);

} // namespace
