// A call of the export, driven with key presses and clicks inside the modal
// window, checked in the host's database afterwards.
#include "ModuleHarness.h"

#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "db/Field.h"
#include "ui/components/AdvStatusBar.h"
#include "ui/dbaware/DBEdit.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBackingStore>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

// Firebird embedded and MariaDB: the engines a window test needs.
const std::vector<Engine> windowEngines{Engine::FirebirdEmbedded, Engine::MariaDB};

// Fixture run once per engine, with GetParam() as the engine. Its helpers query the demo database
// directly through db and not through the module's window, so an expectation shows what was really
// written, also while the window is still open.
class Call : public DemoDatabaseTest<Engine>
{
protected:
    // Reads the first value of any query as a 64-bit number, so the tests use it for stored totals
    // such as T_CAT1 as well as for COUNT(*). A NULL reads as 0 here, so an expected 0 does not
    // tell the two apart.
    qint64 count(const QString& sql, const QVariantMap& binds = {})
    {
        return db->scalar(sql, binds).toLongLong();
    }
    QVariant endTotal(const char* table, int id)
    {
        // A table name cannot be a bound parameter, so it is put into the text with arg() and must
        // be a literal from the tests. The id is bound. The raw QVariant is returned, and callers
        // turn it into a number themselves.
        return db->scalar(QStringLiteral("SELECT GERESTITUEERDE FROM %1 WHERE ID = :ID")
                              .arg(QString::fromLatin1(table)),
                          {{QStringLiteral("ID"), id}});
    }
};

TEST_P(Call, LineTypedIsStoredRecomputedAndCopiedToTheEndTotal)
{
    // A line of 150 in category 2 beside the demo's 350: 500, end total 1.700.
    const qint64 cat2 = demo::Cat2Belastingplichtige1 + 150;
    // The demo's end total is 1550, so the added line makes it 1700. Both expected values are
    // derived from the demo constants, while the overview's text further down is a literal and
    // must be changed by hand if the demo data changes.
    const qint64 eindTotaal = demo::EindTotaalBelastingplichtige1 + 150;
    ModuleHarness module(*db);
    // The callback runs while the modal window is open, and call() returns only after that window
    // is closed. Checks on controls therefore belong inside the callback, and checks on the
    // returned declarant and the restored host window after it.
    const GR_Aangever returned = module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        EXPECT_FALSE(module.hostWindow().isVisible()) << "the host's window is hidden";
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        pressKey(Qt::Key_Insert);
        typeLine(QStringLiteral("2"), QStringLiteral("fysiotherapie"), QStringLiteral("150"));
        pressKey(Qt::Key_Escape); // the fresh line Enter started stays untouched
        pressKey(Qt::Key_PageDown);
        EXPECT_EQ(w.PageControl1->currentIndex(), 1);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Overzicht Gerestitueerde bedragen"));
        // The overview must show the new totals as soon as the page is turned, before the window
        // closes. The category total of 500 has no thousands point, so QString::number() matches
        // it, whereas the end total of 1700 is shown as 1.700.
        EXPECT_EQ(w.DBEdit2->text(), QString::number(cat2));
        EXPECT_EQ(w.DBEdit5->text(), QStringLiteral("1.700"));
        pressKey(Qt::Key_F12);
    });
    EXPECT_EQ(returned, 1);
    EXPECT_TRUE(module.hostWindow().isVisible()) << "the host's window is restored";
    // The description was typed in lower case and is looked up with a capital, because the cell
    // editor capitalises the first typed character. Matching every column in one query shows that
    // the values ended up together in one line.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND AANGEVER = '1' "
                             "AND CAT = '2' AND BEDRAG = 150 AND OMSCHRIJVING = 'Fysiotherapie'")),
        1);
    EXPECT_EQ(count(QStringLiteral("SELECT T_CAT2 FROM TotOntvangen WHERE ID = 1")), cat2);
    EXPECT_EQ(endTotal("B_Totalen", 1).toLongLong(), eindTotaal);
    EXPECT_EQ(endTotal("P_Totalen", 1).toLongLong(), demo::EindTotaalPartner1)
        << "the partner's end total is untouched";
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
}

// One row of the switch test: the declarant the call starts with, the button pressed, and the
// declarant expected back. The numbers are those the export takes and returns, 1 for the
// belastingplichtige and 2 for the partner.
struct SwitchCase
{
    const char* name;
    GR_Aangever passedIn;
    bool pressPartner; // else the belastingplichtige button
    GR_Aangever handedBack;
};

TEST_P(Call, DeclarantShownLastIsHandedBack)
{
    const SwitchCase cases[] = {
        {"BelastingplichtigeToPartner", 1, true, 2},
        {"PartnerToBelastingplichtige", 2, false, 1},
        {"SameDeclarantAgain", 2, true, 2},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A harness for each case unloads the module in between, so no declarant or window carries
        // over to the next case. The database is shared by all three, which works because
        // switching without a change must leave both end totals at their demo values.
        ModuleHarness module(*db);
        const GR_Aangever returned = module.call(c.passedIn, 1, [&](ui::TFrm_Hoofd& w) {
            QTest::mouseClick(c.pressPartner ? w.SpeedButtonWisselVrouw : w.SpeedButtonWisselMan,
                              Qt::LeftButton);
            waitForEvents();
            // The shared declarant has to change at the click itself, not only when the window
            // closes. In the third case the button of the declarant already shown is pressed, and
            // it must stay 2.
            EXPECT_EQ(data::HuidigeAangever, c.handedBack);
            pressKey(Qt::Key_F12);
        });
        EXPECT_EQ(returned, c.handedBack);
        // Switching closes the old declarant's tables and writes its end total
        // from the stored category totals.
        EXPECT_EQ(endTotal("B_Totalen", 1).toLongLong(), demo::EindTotaalBelastingplichtige1);
        EXPECT_EQ(endTotal("P_Totalen", 1).toLongLong(), demo::EindTotaalPartner1);
        EXPECT_TRUE(module.boxes().empty())
            << module.boxTexts().join(QLatin1Char('|')).toStdString();
    }
}

TEST_P(Call, DeclarationWithoutPartnerDisablesThePartnerSwitch)
{
    ModuleHarness module(*db);
    module.call(1, 2, [&](ui::TFrm_Hoofd& w) {
        EXPECT_FALSE(w.SpeedButtonWisselVrouw->isEnabled());
        EXPECT_TRUE(w.SpeedButtonWisselMan->isEnabled());
        // The belastingplichtige button still reopens the tables.
        QTest::mouseClick(w.SpeedButtonWisselMan, Qt::LeftButton);
        waitForEvents();
        // Both lines of declaration 2 must be back after the tables were closed and opened again.
        // A reopen that failed would leave the grid empty.
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 2);
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
}

TEST_P(Call, DeclarationWithoutTotalsRowGetsOne)
{
    // Precondition of the test: the demo has no totals row for declaration 3. If it had one,
    // finding a single row after the call would not show that the call created it.
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TotOntvangen WHERE ID = 3")), 0);
    ModuleHarness module(*db);
    module.call(1, 3, [&](ui::TFrm_Hoofd&) { pressKey(Qt::Key_F12); });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TotOntvangen WHERE ID = 3")), 1);
    // No line ever changed: the end total is the stored totals' sum, 0.
    EXPECT_EQ(endTotal("B_Totalen", 3).toLongLong(), 0);
}

TEST_P(Call, UnknownDeclarationShowsNothingTakesNothingWritesNothing)
{
    const qint64 lines = count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen"));
    const qint64 totals = count(QStringLiteral("SELECT COUNT(*) FROM TotOntvangen"));
    ModuleHarness module(*db);
    // No declaration has the number 999. The row count is checked before and after the typing,
    // since Insert must not even start a line when there is no declaration for it to belong to.
    module.call(1, 999, [&](ui::TFrm_Hoofd& w) {
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 0);
        w.DBGrid_OntvRente->setFocus();
        pressKey(Qt::Key_Insert);
        typeLine(QStringLiteral("1"), QStringLiteral("ander"), QStringLiteral("5"));
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 0);
        pressKey(Qt::Key_F12);
    });
    // contains() on a string list compares whole entries, so one box must hold exactly this text.
    // Other boxes may appear beside it, which is why the number of boxes is not checked here.
    EXPECT_TRUE(module.boxTexts().contains(QStringLiteral("Kan record niet vinden")))
        << module.boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen")), lines);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TotOntvangen")), totals);
    EXPECT_EQ(endTotal("B_Totalen", 1).toLongLong(), demo::EindTotaalBelastingplichtige1);
    EXPECT_EQ(endTotal("B_Totalen", 2).toLongLong(), demo::EindTotaalBelastingplichtige2);
}

TEST_P(Call, ClosingWithF12AfterAChangeRecomputesFirst)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        w.DBGrid_OntvRente->setFocus();
        pressKey(Qt::Key_Insert);
        // A negative amount lowers the totals: category 1 goes from 1200 to 1000 and the end total
        // from 1550 to 1350. The overview page is never opened in this test, so the recompute has
        // to come from closing with F12.
        typeLine(QStringLiteral("1"), QStringLiteral("terug"), QStringLiteral("-200"));
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_F12);
    });
    EXPECT_EQ(count(QStringLiteral("SELECT T_CAT1 FROM TotOntvangen WHERE ID = 1")),
              demo::Cat1Belastingplichtige1 - 200);
    EXPECT_EQ(endTotal("B_Totalen", 1).toLongLong(), demo::EindTotaalBelastingplichtige1 - 200);
}

TEST_P(Call, WindowIsHeldAtTheHostsPosition)
{
    ModuleHarness module(*db);
    module.call(
        1, 1,
        [&](ui::TFrm_Hoofd& w) {
            // The position passed as the last argument of call() must hold from the start. After
            // move() the event loop has to run before the second check, so that the window gets
            // the chance to put itself back.
            EXPECT_EQ(w.pos(), QPoint(150, 90));
            w.move(400, 300);
            waitForEvents();
            EXPECT_EQ(w.pos(), QPoint(150, 90));
            pressKey(Qt::Key_F12);
        },
        QPoint(150, 90));
}

TEST_P(Call, PageKeysWrapAroundThePages)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        pressKey(Qt::Key_PageDown);
        EXPECT_EQ(w.PageControl1->currentIndex(), 1);
        pressKey(Qt::Key_PageDown);
        EXPECT_EQ(w.PageControl1->currentIndex(), 0);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Gerestitueerde bedragen"));
        // There are two pages, so PageDown goes from 0 to 1 and back to 0. PageUp on the first
        // page must then land on the last one, index 1, and not stay where it is.
        pressKey(Qt::Key_PageUp);
        EXPECT_EQ(w.PageControl1->currentIndex(), 1);
        pressKey(Qt::Key_F12);
    });
}

TEST_P(Call, SwitchOnTheOverviewKeepsTheOverviewWithZeroesForEmptyTotals)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        pressKey(Qt::Key_PageDown);
        QTest::mouseClick(w.SpeedButtonWisselVrouw, Qt::LeftButton);
        waitForEvents();
        EXPECT_EQ(w.PageControl1->currentIndex(), 1);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Overzicht Gerestitueerde bedragen"));
        // Categories in which the partner has no amount must read 0 and not be blank. The end
        // total is compared without a thousands point, so this form of the check fits only while
        // the demo's partner total stays below 1000.
        EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("0"));
        EXPECT_EQ(w.DBEdit2->text(), QStringLiteral("0"));
        EXPECT_EQ(w.DBEdit6->text(), QStringLiteral("0"));
        EXPECT_EQ(w.DBEdit5->text(), QString::number(demo::EindTotaalPartner1));
        pressKey(Qt::Key_F12);
    });
}

TEST_P(Call, MenuBarClickSavesTheLineAndRecomputesBeforeTheMenuOpens)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        w.DBGrid_OntvRente->setFocus();
        pressKey(Qt::Key_Insert);
        // The line is typed cell by cell without a final Enter, so the amount is still in the open
        // cell editor when the menu bar is clicked. typeLine() would already have stored the line
        // and left nothing for the click to save.
        typeText(QStringLiteral("1"));
        pressKey(Qt::Key_Tab);
        typeText(QStringLiteral("nog open"));
        pressKey(Qt::Key_Tab);
        typeText(QStringLiteral("99"));
        // actionGeometry() gives the item's rectangle in the menu bar's own coordinates, which is
        // also what mouseClick() expects. Its centre can be passed on without mapping.
        const QRect item = w.MainMenu1->actionGeometry(w.Aangifte1->menuAction());
        QTest::mouseClick(w.MainMenu1, Qt::LeftButton, {}, item.center());
        waitForEvents(50);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE BEDRAG = 99")), 1);
        // Category 1 held 1200, and the typed 99 makes 1299. Both queries run while the window is
        // still open, so they show that the click did the saving and recomputing, not the closing
        // later on.
        EXPECT_EQ(count(QStringLiteral("SELECT T_CAT1 FROM TotOntvangen WHERE ID = 1")), 1299);
        // An open menu would stand between the test and the window, so it is closed before F12 is
        // pressed. The test does not demand that a popup is found, only that the line was saved.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        waitForEvents();
        pressKey(Qt::Key_F12);
    });
}

TEST_P(Call, ClosingFromTheTitleBarSavesTheTypedLineFirst)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        w.DBGrid_OntvRente->setFocus();
        pressKey(Qt::Key_Insert);
        typeText(QStringLiteral("4"));
        pressKey(Qt::Key_Tab);
        typeText(QStringLiteral("nog niet vastgelegd"));
        pressKey(Qt::Key_Tab);
        typeText(QStringLiteral("30"));
        // What the window manager does for the close button or Alt+F4.
        w.close();
    });
    // No Enter was pressed and the amount was still in the cell editor, so the line can only have
    // been stored by the closing itself.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND CAT = '4' AND "
                                   "BEDRAG = 30 AND AANGEVER = '1'")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT T_CAT4 FROM TotOntvangen WHERE ID = 1")), 30);
    // The demo's 1200 in category 1 and 350 in category 2, plus the 30 just typed in category 4,
    // make 1580.
    EXPECT_EQ(endTotal("B_Totalen", 1).toLongLong(), 1580);
}

TEST_P(Call, EscapeDoesNotCloseTheWindow)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        pressKey(Qt::Key_F12);
        // The window can still be asked here because closing only hides it. It is destroyed later,
        // when the host's event loop runs.
        EXPECT_FALSE(w.isVisible());
    });
}

// Every window the module holds, shown or not.
std::vector<QPointer<ui::TFrm_Hoofd>> heldWindows()
{
    // Guarded pointers are used because a window in this snapshot may be destroyed as soon as
    // events are processed or the module is unloaded. Its entry then turns null instead of
    // dangling. topLevelWidgets() also lists hidden windows, so a closed window and one built
    // ahead both count.
    std::vector<QPointer<ui::TFrm_Hoofd>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<ui::TFrm_Hoofd*>(w))
            windows.emplace_back(window);
    return windows;
}

TEST_P(Call, UnloadingDestroysTheWindowsAndTheDataModuleButNotTheHostsApplication)
{
    // Both are declared outside the inner block so that they outlive the harness and can still be
    // read after its destructor has unloaded the module.
    QPointer<ui::TFrm_Hoofd> window;
    std::vector<QPointer<ui::TFrm_Hoofd>> held;
    {
        ModuleHarness module(*db);
        module.call(
            1, 1,
            [&](ui::TFrm_Hoofd& w) {
                window = &w;
                pressKey(Qt::Key_F12);
            },
            {120, 80}, false);
        // The false passed to call() leaves the work for the host's event loop undone, so the
        // closed window can be looked at first. processEvents() below then does that work, and the
        // order of the checks around it matters.
        EXPECT_FALSE(window.isNull()) << "a closed window is hidden, not destroyed";
        EXPECT_NE(data::DataModule1, nullptr);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.isNull()) << "the next call's window took over its controls";
        held = heldWindows();
        EXPECT_EQ(held.size(), 1u) << "the next call's window";
    } // the harness unloads the module here
    EXPECT_TRUE(window.isNull());
    for (const QPointer<ui::TFrm_Hoofd>& w : held)
        EXPECT_TRUE(w.isNull());
    EXPECT_EQ(data::DataModule1, nullptr);
    EXPECT_NE(QCoreApplication::instance(), nullptr);
}

TEST_P(Call, TwoCallsInARowGiveFreshWindowsAndKeepTheChangeFlag)
{
    ModuleHarness module(*db);
    QPointer<ui::TFrm_Hoofd> first;
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        first = &w;
        w.DBGrid_OntvRente->setFocus();
        pressKey(Qt::Key_Insert);
        typeLine(QStringLiteral("4"), QStringLiteral("x"), QStringLiteral("10"));
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_F12);
    });
    EXPECT_FALSE(data::GeenWijzigingen);
    module.call(
        2, 1,
        [&](ui::TFrm_Hoofd& w) {
            EXPECT_NE(&w, first.data()) << "each call shows a new window";
            EXPECT_TRUE(first.isNull()) << "the earlier window went with the call";
            EXPECT_EQ(heldWindows().size(), 1u);
            EXPECT_EQ(w.pos(), QPoint(30, 40));
            EXPECT_EQ(data::HuidigeAangever, 2);
            pressKey(Qt::Key_F12);
        },
        QPoint(30, 40));
    // The second call changed nothing, and the flag is still false from the line typed in the
    // first one. A new call must therefore not reset it while the module stays loaded.
    EXPECT_FALSE(data::GeenWijzigingen);
}

TEST_P(Call, ConnectionThatCannotOpenIsReportedAndTheWindowStillCloses)
{
    const qint64 lines = count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen"));
    // The callback edits the lines of the settings the module is given. Only the Database entry is
    // replaced, by a path in a directory that is not there, so that the module starts normally and
    // fails at connecting.
    ModuleHarness module(*db, [&](QStringList& ini) {
        for (QString& line : ini)
            if (line.startsWith(QLatin1String("Database=")))
                line = QStringLiteral("Database=") + db->tempDir() +
                       QStringLiteral("/missing/none.fdb");
    });
    const GR_Aangever returned = module.call(2, 1, [&](ui::TFrm_Hoofd& w) {
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 0);
        pressKey(Qt::Key_F12);
    });
    // The declarant passed in comes back unchanged even though no table could be opened. Passing 2
    // and not 1 tells this apart from a fixed default.
    EXPECT_EQ(returned, 2);
    EXPECT_FALSE(module.boxes().empty()) << "the failure is reported";
    EXPECT_TRUE(module.hostWindow().isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen")), lines);
    // The error text of the database layer ends up in a box the user sees, so no box may contain
    // the connection's password.
    for (const QString& text : module.boxTexts())
        EXPECT_FALSE(text.contains(QStringLiteral("masterkey"))) << text.toStdString();
}

// A closed window stays, hidden, until the host's event loop hands its
// controls to the next call's window; the next call's tables are the same
// data module's, and no control waiting for that call may follow them.
TEST_P(Call, AnEarlierWindowNoLongerFollowsTheTables)
{
    ModuleHarness module(*db);
    QPointer<ui::TFrm_Hoofd> first;
    QPointer<ui::DBGrid> firstGrid;
    module.call(
        1, 1,
        [&](ui::TFrm_Hoofd& w) {
            first = &w;
            firstGrid = w.DBGrid_OntvRente;
            EXPECT_NE(w.DBGrid_OntvRente->dataSource(), nullptr);
            pressKey(Qt::Key_F12);
        },
        {120, 80}, false);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isVisible());
    ASSERT_TRUE(firstGrid);
    EXPECT_EQ(firstGrid->dataSource(), nullptr) << "the closed window's grid is unbound";
    // findChildren() searches all levels, so edits nested inside the pages are covered too. One
    // edit left bound would go on reacting to the data module's tables during the next call.
    for (const ui::DBEdit* edit : first->findChildren<ui::DBEdit*>())
        EXPECT_EQ(edit->dataSource(), nullptr) << edit->objectName().toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(first.isNull()) << "the closed window went";

    QPointer<ui::DBGrid> secondGrid;
    module.call(
        1, 1,
        [&](ui::TFrm_Hoofd& w) {
            EXPECT_NE(&w, first.data());
            secondGrid = w.DBGrid_OntvRente;
            w.DBGrid_OntvRente->setFocus();
            pressKey(Qt::Key_Insert);
            typeLine(QStringLiteral("1"), QStringLiteral("later"), QStringLiteral("7"));
            pressKey(Qt::Key_Escape);
            // The two demo lines and the one just typed make three. Escape has already dropped the
            // fresh line that Enter started, which would otherwise make a fourth.
            EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 3);
            pressKey(Qt::Key_F12);
        },
        {120, 80}, false);
    ASSERT_TRUE(secondGrid);
    EXPECT_EQ(secondGrid->dataSource(), nullptr);
    EXPECT_EQ(secondGrid->model()->rowCount(), 0) << "it shows none of the lines any more";
    QCoreApplication::processEvents();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND AANGEVER = '1' "
                                   "AND BEDRAG = 7")),
              1);
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
}

// A closed window goes with its native window and backing store once the
// host's loop ran: held, they cost about 2 MB a call, and showing a modal
// window visits every native window. The window waiting for the next call
// has none.
TEST_P(Call, AClosedWindowGivesUpItsNativeWindow)
{
    ModuleHarness module(*db);
    std::vector<QPointer<ui::TFrm_Hoofd>> closed;
    qsizetype nativeAfterFirst = 0;
    for (int i = 0; i < 3; ++i) {
        module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
            EXPECT_NE(w.windowHandle(), nullptr);
            closed.emplace_back(&w);
            // repaint() paints at once instead of waiting for a paint event, so the window has
            // really used its native window before it is closed.
            w.repaint();
            pressKey(Qt::Key_F12);
        });
        // The host's own window may have a native window as well, so the absolute number means
        // little. The number after the first call is the baseline, and two more calls must not
        // raise it.
        if (i == 0)
            nativeAfterFirst = QGuiApplication::allWindows().size();
    }
    for (const QPointer<ui::TFrm_Hoofd>& w : closed)
        EXPECT_TRUE(w.isNull());
    const std::vector<QPointer<ui::TFrm_Hoofd>> held = heldWindows();
    // This has to be an ASSERT, because front() on an empty vector is undefined behaviour and the
    // checks below depend on it.
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held.front()->windowHandle(), nullptr);
    EXPECT_EQ(held.front()->backingStore(), nullptr);
    EXPECT_EQ(QGuiApplication::allWindows().size(), nativeAfterFirst);
}

// One set of controls serves every call: a call leaves no widget behind
// (the window built ahead for the next call takes over the controls of the
// one the call showed, which goes).
TEST_P(Call, ACallLeavesNoWidgetsBehind)
{
    ModuleHarness module(*db);
    std::vector<qsizetype> widgets;
    std::vector<QPointer<ui::DBGrid>> grids;
    for (int i = 0; i < 4; ++i) {
        module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
            grids.emplace_back(w.DBGrid_OntvRente);
            pressKey(Qt::Key_F12);
        });
        // allWidgets() counts hidden and nested widgets too, so one forgotten control raises the
        // number. The count is taken after each call has finished, when the shown window is gone
        // and the next one stands ready.
        widgets.push_back(QApplication::allWidgets().size());
    }
    EXPECT_EQ(widgets[1], widgets[0]);
    EXPECT_EQ(widgets[2], widgets[1]);
    EXPECT_EQ(widgets[3], widgets[2]);
    EXPECT_EQ(heldWindows().size(), 1u) << "the one built ahead";
    for (const QPointer<ui::DBGrid>& grid : grids)
        EXPECT_EQ(grid.data(), grids.front().data()) << "the same grid in every call";
}

// What a call leaves for the host's event loop (the closed window's controls
// given back, the next window built) is done first by a call that comes
// before that loop ran.
TEST_P(Call, ACallBeforeTheHostsLoopRanDoesWhatTheLastOneLeft)
{
    ModuleHarness module(*db);
    QPointer<ui::TFrm_Hoofd> first;
    module.call(
        1, 1,
        [&](ui::TFrm_Hoofd& w) {
            first = &w;
            pressKey(Qt::Key_F12);
        },
        {120, 80}, false);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(first->children().isEmpty()) << "left for the host's event loop";
    // The single window found here is the closed one itself. Once the second call has begun there
    // is again one, but now it is the window being shown, and after that call it is the one built
    // ahead.
    EXPECT_EQ(heldWindows().size(), 1u) << "nothing built ahead yet";
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        EXPECT_NE(&w, first.data());
        EXPECT_TRUE(first.isNull()) << "its controls were handed on first";
        EXPECT_EQ(heldWindows().size(), 1u);
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 2);
        pressKey(Qt::Key_F12);
    });
    EXPECT_EQ(heldWindows().size(), 1u) << "the one built ahead";
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
}

// After a call the next call's controls stand ready, hidden and unbound;
// the next call takes that window, and only then is it bound and created.
TEST_P(Call, TheNextCallsWindowIsBuiltAheadAndJoinsOnlyItsOwnCall)
{
    ModuleHarness module(*db);
    QPointer<ui::TFrm_Hoofd> first;
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        first = &w;
        pressKey(Qt::Key_F12);
    });
    QPointer<ui::TFrm_Hoofd> ahead;
    // By now the first window has been destroyed and its pointer is null, so any window still held
    // must be the one built ahead. The expectation in the loop fails if a second one turns up.
    for (const QPointer<ui::TFrm_Hoofd>& w : heldWindows())
        if (w != first) {
            EXPECT_FALSE(ahead) << "one window is built ahead";
            ahead = w;
        }
    ASSERT_TRUE(ahead);
    EXPECT_FALSE(ahead->isVisible());
    EXPECT_TRUE(first.isNull());
    // The shared window pointer stands for the window of a running call. The window waiting for
    // the next call exists already but must not be reachable through it.
    EXPECT_EQ(ui::Frm_Hoofd.data(), nullptr) << "no window of a call until the next call";
    EXPECT_EQ(ahead->DBGrid_OntvRente->dataSource(), nullptr);
    for (const ui::DBEdit* edit : ahead->findChildren<ui::DBEdit*>())
        EXPECT_EQ(edit->dataSource(), nullptr) << edit->objectName().toStdString();

    module.call(
        2, 1,
        [&](ui::TFrm_Hoofd& w) {
            // The call must take the very window found above and not build another. Its grid had
            // no data source before, so the binding checked next was made for this call.
            EXPECT_EQ(&w, ahead.data());
            EXPECT_EQ(w.DBGrid_OntvRente->dataSource(), data::DataModule1->DtSrc_OntvRente);
            EXPECT_EQ(w.pos(), QPoint(30, 40)) << "its creation ran for this call";
            EXPECT_EQ(w.DBEdit5->text(), w.DBEdit5->field()->displayText());
            w.DBGrid_OntvRente->setFocus();
            pressKey(Qt::Key_Insert);
            typeLine(QStringLiteral("2"), QStringLiteral("vooruit"), QStringLiteral("5"));
            pressKey(Qt::Key_Escape);
            pressKey(Qt::Key_F12);
        },
        QPoint(30, 40));
    // The line must belong to declarant 2, the one passed to this call, and not to declarant 1 of
    // the call before, after which the window was built.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND AANGEVER = '2' "
                                   "AND OMSCHRIJVING = 'Vooruit'")),
              1);
    // The one built after the second call knows nothing of its lines.
    for (const QPointer<ui::TFrm_Hoofd>& w : heldWindows())
        if (w != first && w != ahead) {
            EXPECT_EQ(w->DBGrid_OntvRente->model()->rowCount(), 0);
        }
    EXPECT_EQ(heldWindows().size(), 1u);
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
}

// A host's database without the index the lines are shown by: the
// relation step reports it, as it did before the details got their index
// ahead of the open, and the declaration shows and takes nothing, at this
// call and the next one.
TEST_P(Call, AMissingLinesIndexIsReportedAndShowsNothingTwice)
{
    // MariaDB needs the table named when an index is dropped, because index names are local to a
    // table there. In Firebird they are unique in the whole database, and its statement takes no
    // table.
    db->exec(GetParam() == Engine::MariaDB
                 ? QStringLiteral("DROP INDEX Index_Ontvangen ON Ontvangen")
                 : QStringLiteral("DROP INDEX Index_Ontvangen"));
    const qint64 lines = count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen"));
    ModuleHarness module(*db);
    for (int call = 1; call <= 2; ++call) {
        module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
            EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 0) << "call " << call;
            pressKey(Qt::Key_F12);
        });
        // The harness collects boxes over all its calls, so one report per call means 1 after the
        // first and 2 after the second. filter() matches part of a text, which leaves room for
        // details around the fixed words.
        EXPECT_EQ(module.boxTexts().filter(QStringLiteral("Fout in relatie")).size(), call)
            << module.boxTexts().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen")), lines);
    // The window showed no lines, yet the stored end total must not be overwritten with 0 on
    // closing.
    EXPECT_EQ(endTotal("B_Totalen", 1).toLongLong(), demo::EindTotaalBelastingplichtige1);
}

// Each test of the fixture runs once for every engine in the list. The name function gives each
// run its own suffix, which must be unique within the suite, so an added engine needs a distinct
// name there.
INSTANTIATE_TEST_SUITE_P(Engines, Call, ::testing::ValuesIn(windowEngines), engineParamName);

} // namespace
