// The data-aware screen routines: the arithmetic as tables of cases, the
// routines that touch the data on every engine, and the calculator starts
// through a recorder in place of the desktop.
#include "ui/components/ScreenRoutines.h"
#include "ui/components/StatusMessage.h"

#include "core/Errors.h"
#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "ui/components/AdvStatusBar.h"
#include "ui/components/MessageBoxes.h"
#include "ui/dbaware/DBEdit.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/dbaware/GridTestSupport.h"
#include "ui/main/DataModuleBinding.h"
#include "ui/main/WindowWiring.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using gridtest::press;
using gridtest::type;
using testsupport::EngineTest;

// Records every box instead of showing it.
class BoxRecorder
{
public:
    // The hook holds this object's address, so the recorder must stay where it is for as long as
    // the hook is set. The list boxes is declared before m_previous, so it already exists when
    // m_previous's initializer installs the hook.
    BoxRecorder()
        : m_previous(ui::setBoxHook([this](const ui::BoxRequest& r) {
              boxes.push_back(r);
              return true;
          }))
    {
    }
    // Puts the earlier hook back, since the recorder's own hook would point at a destroyed object.
    // Recorders that overlap must end in reverse order, or an ended one's hook comes back.
    ~BoxRecorder() { ui::setBoxHook(m_previous); }
    std::vector<ui::BoxRequest> boxes;

private:
    ui::BoxHook m_previous;
};

// ---- PasKolommenAan

struct FitCase
{
    std::vector<int> widths;
    // In order: the grid's width, the scroll bar's width, then whether there is an indicator
    // column, column lines, a border, and a border that is not flat.
    ui::ColumnFit grid;
    std::vector<int> expected;
};

class PasKolommenAanCase : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(PasKolommenAanCase, EveryColumnChangesByTheSameAmount)
{
    // An equal change per column, not a proportional one: 47, 620 and 109 each lose 7, although
    // the middle column is far wider than the others.
    EXPECT_EQ(ui::fitColumnWidths(GetParam().widths, GetParam().grid), GetParam().expected);
}

// First case: 776 less 17 for the scroll bar and 4 for the border leaves 755; the columns take
// 776, so 21 must go, 7 from each. Lines case: 40 - 10 - 2 lines = 28 against 20, so 4 more each.
// Indicator case: 60 - 10 - 12 - 2 lines - 2 border = 34 against 20, so 7 more each. The last case
// has no columns at all, so there is nothing to divide over.
INSTANTIATE_TEST_SUITE_P(
    Fitting, PasKolommenAanCase,
    ::testing::Values(
        // The entry grid at 776 pixels with a 17-pixel scroll bar.
        FitCase{{47, 620, 109}, {776, 17, false, false, true, true}, {40, 613, 102}},
        // Already filling exactly: nothing changes.
        FitCase{{40, 613, 102}, {776, 17, false, false, true, true}, {40, 613, 102}},
        // Five columns that must lose 3 pixels in all: 1 each.
        FitCase{{10, 10, 10, 10, 10}, {74, 21, false, false, true, true}, {9, 9, 9, 9, 9}},
        // Widening leaves the remainder free: 5 pixels over 3 columns.
        FitCase{{10, 10, 10}, {56, 17, false, false, true, true}, {11, 11, 11}},
        // Lines between columns count one pixel each; no border.
        FitCase{{10, 10}, {40, 10, false, true, false, false}, {14, 14}},
        // An indicator column with column lines takes 12; a flat border 2.
        FitCase{{10, 10}, {60, 10, true, true, true, false}, {17, 17}},
        FitCase{{}, {100, 17, false, false, true, true}, {}}));

// ---- Statusbarvakjes and SchermFactor

TEST(Statusbarvakjes, IntegerShareOfTheWindowsOuterWidth)
{
    // The shares are an eighth, a third and a seventh, each rounded down: 800 / 3 = 266 and 800 /
    // 7 = 114.
    EXPECT_EQ(ui::statusPanelWidths(800), (std::vector<int>{100, 266, 114}));
    // Below 8 pixels the first share becomes 0, which is accepted as a width.
    EXPECT_EQ(ui::statusPanelWidths(7), (std::vector<int>{0, 2, 1}));

    QWidget window;
    window.resize(640, 300);
    // The window is shown before measuring because frameGeometry includes the window manager's
    // frame, which is only known once the window is on the screen.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::map<int, int> widths;
    // This overload hands each panel's number and width to a callback, so the shares can be
    // checked without a status bar.
    ui::Statusbarvakjes(&window, [&](int panel, int width) { widths[panel] = width; });
    const int w = window.frameGeometry().width();
    // Comparing the whole map also proves that no fourth panel is reported.
    EXPECT_EQ(widths, (std::map<int, int>{{0, w / 8}, {1, w / 3}, {2, w / 7}}));
}

TEST(Statusbarvakjes, SizesTheStatusBarsFirstThreePanels)
{
    QWidget window;
    window.resize(800, 400);
    auto* bar = new ui::TAdvStatusBar(&window);
    for (int width : {100, 200, 100, 50})
        bar->addPanel(width);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ui::Statusbarvakjes(&window, bar);
    const int w = window.frameGeometry().width();
    EXPECT_EQ(bar->panelWidth(0), w / 8);
    EXPECT_EQ(bar->panelWidth(1), w / 3);
    EXPECT_EQ(bar->panelWidth(2), w / 7);
    // The fourth panel keeps the width it was given: the routine leaves everything after panel 2
    // alone.
    EXPECT_EQ(bar->panelWidth(3), 50);
}

TEST(Statusbarvakjes, FailureShowsItsWarning)
{
    BoxRecorder recorder;
    QWidget window;
    // The exception must not leave the routine; it ends as a box. The callback would throw for
    // every panel, yet a call may show only one box.
    ui::Statusbarvakjes(&window, [](int, int) { throw core::RangeError("no such panel"); });
    // A bar with too few panels fails the same way.
    ui::TAdvStatusBar bar;
    bar.addPanel(10);
    ui::Statusbarvakjes(&window, &bar);
    // One box from the throwing callback and one from the bar with a single panel.
    ASSERT_EQ(recorder.boxes.size(), 2u);
    for (const ui::BoxRequest& box : recorder.boxes) {
        EXPECT_EQ(box.kind, ui::BoxKind::Warning);
        EXPECT_EQ(box.text, QStringLiteral("Fout: Statusbarvakjes"));
    }
}

class SchermFactorCase : public ::testing::TestWithParam<std::pair<int, int>>
{
};

TEST_P(SchermFactorCase, ScreenWidthDiv640)
{
    // Integer division drops the remainder: 1366 / 640 gives 2, and 639 / 640 gives 0, so a factor
    // of zero is a possible result.
    EXPECT_EQ(ui::screenFactorFor(GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Widths, SchermFactorCase,
                         ::testing::Values(std::pair{1920, 3}, std::pair{1366, 2},
                                           std::pair{1024, 1}, std::pair{640, 1},
                                           std::pair{639, 0}));

TEST(SchermFactor, ReadsThePrimaryScreen)
{
    EXPECT_EQ(ui::SchermFactor(), QGuiApplication::primaryScreen()->geometry().width() / 640);
}

// ---- StartRekenmachine

class StartRekenmachine : public ::testing::Test
{
protected:
    // Swaps the three things the routine reaches outside itself: the program starter, the receiver
    // of status messages and the environment. The desktop variable is cleared so that the machine
    // running the tests does not influence which calculator is chosen.
    void SetUp() override
    {
        // The first function receives programs to start, the second documents to open; both only
        // note the path, so nothing is really launched.
        previous = ui::setProgramStarter({[this](const QString& p) { started << p; },
                                          [this](const QString& d) { opened << d; }});
        previousOntvanger =
            ui::setMessageReceiver([this](const QString& text) { meldingen << text; });
        oldPath = qgetenv("PATH");
        oldDesktop = qgetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("XDG_CURRENT_DESKTOP");
    }
    // Both callbacks hold the fixture's address and must be replaced before it is destroyed. The
    // environment belongs to the whole process, so later tests would otherwise inherit the changed
    // PATH.
    void TearDown() override
    {
        ui::setMessageReceiver(previousOntvanger);
        ui::setProgramStarter(previous);
        qputenv("PATH", oldPath);
        // A null array means the variable did not exist before; writing it back would leave it set
        // but empty, which is not the same state.
        if (oldDesktop.isNull())
            qunsetenv("XDG_CURRENT_DESKTOP");
        else
            qputenv("XDG_CURRENT_DESKTOP", oldDesktop);
    }

    // A folder on PATH holding one executable calculator.
    QString fakeCalculatorOnPath(const QString& name)
    {
        // A second call with another name adds a file to the same folder, so several calculators
        // can be on PATH together.
        const QString file = dir.filePath(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        // The execute permission makes the file count as a program in a search of PATH. The script
        // itself is never run, because the starter is replaced.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // PATH is replaced and not extended, so calculators installed on the machine cannot be
        // found.
        qputenv("PATH", dir.path().toLocal8Bit());
        return file;
    }

    QTemporaryDir dir;
    ui::ProgramStarter previous;
    ui::MessageReceiver previousOntvanger;
    QByteArray oldPath;
    QByteArray oldDesktop;
    QStringList started;
    QStringList opened;
    QStringList meldingen;
    // Lives as long as the fixture, so boxes shown during SetUp and TearDown are caught as well.
    BoxRecorder recorder;
};

#if defined(_WIN32)
// Windows: both places of the system's calculator are tried, and Euro
// calculator is the document Calculator.exe of the current folder.
TEST_F(StartRekenmachine, CalculatorStartsTheSystemCalculator)
{
    ui::StartRekenmachine(QStringLiteral("Calculator"));
    // Both paths are passed on, in this order: a first start that raises no error does not stop
    // the second.
    EXPECT_EQ(started, (QStringList{ui::WindowsMap() + QStringLiteral("\\Calc.exe"),
                                    ui::WindowsMap() + QStringLiteral("\\System32\\Calc.exe")}));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(recorder.boxes.empty());
}

#else
TEST_F(StartRekenmachine, CalculatorStartsTheSystemCalculator)
{
    const QString calculator = fakeCalculatorOnPath(QStringLiteral("galculator"));
    ui::StartRekenmachine(QStringLiteral("Calculator"));
    // The starter gets the full path of the file found, not the bare program name.
    EXPECT_EQ(started, QStringList{calculator});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(StartRekenmachine, CalculatorWithNoneInstalledSaysSoInTheStatusBar)
{
    // The folder exists but is empty, so the search has a valid place to look and still finds
    // nothing.
    qputenv("PATH", dir.path().toLocal8Bit());
    ui::StartRekenmachine(QStringLiteral("Calculator"));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(recorder.boxes.empty()) << "no box";
    EXPECT_EQ(meldingen, QStringList{QStringLiteral("Geen rekenmachine gevonden")});
}

TEST_F(StartRekenmachine, TheDesktopsOwnCalculatorGoesFirst)
{
    fakeCalculatorOnPath(QStringLiteral("gnome-calculator"));
    // Both calculators are now on PATH, so only the desktop variable can decide between them.
    const QString kcalc = fakeCalculatorOnPath(QStringLiteral("kcalc"));
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    ui::StartRekenmachine(QStringLiteral("Calculator"));
    EXPECT_EQ(started, QStringList{kcalc});
    // The variable may hold several names separated by colons; here the match has to come from the
    // second one.
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    // Asks for the choice directly, without starting anything, so the list checked above keeps its
    // single entry.
    EXPECT_EQ(ui::systemCalculator(), dir.filePath(QStringLiteral("gnome-calculator")));
    EXPECT_TRUE(meldingen.isEmpty());
}

#endif

TEST_F(StartRekenmachine, EuroCalcOpensTheCalculatorInTheCurrentDirectory)
{
    // The current directory is shared by the whole process, so it is remembered here and put back
    // at the end of the test.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
#ifdef _WIN32
    const QString euroCalc =
        QDir::toNativeSeparators(QDir::currentPath()) + QStringLiteral("\\Calculator.exe");
#else
    // Built from currentPath and not from dir.path(): the system may report the same folder under
    // another spelling, for instance when the temporary folder is reached through a symbolic link.
    const QString euroCalc = QDir::currentPath() + QStringLiteral("/Calculator");
#endif
    ui::StartRekenmachine(QStringLiteral("EuroCalc"));
    EXPECT_TRUE(opened.isEmpty()) << "there is none to open";
    // The message carries the full path that was looked for, so the user can see where the file
    // was expected.
    EXPECT_EQ(meldingen, QStringList{QStringLiteral("Geen eurocalculator gevonden: ") + euroCalc});

    // Emptied so that the check after the second call sees only what that call reports.
    meldingen.clear();
    QFile file(euroCalc);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file is enough: it only has to exist, its content plays no part.
    file.close();
    ui::StartRekenmachine(QStringLiteral("EuroCalc"));
    EXPECT_EQ(opened, QStringList{euroCalc});
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(meldingen.isEmpty());
    // Whether the desktop could open it is not looked at.
    EXPECT_TRUE(recorder.boxes.empty());
    QDir::setCurrent(before);
}

TEST_F(StartRekenmachine, OtherTextsStartNothing)
{
    // A calculator is available, so an empty list below means the text was refused and not that
    // the search failed.
    fakeCalculatorOnPath(QStringLiteral("galculator"));
    // The first two differ from the accepted texts only in their capitals, which shows that the
    // comparison is case-sensitive.
    for (const char* which : {"calculator", "Eurocalc", "", "Rekenmachine"})
        ui::StartRekenmachine(QString::fromLatin1(which));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(StartRekenmachine, FailureShowsItsError)
{
    // The value returned here can be dropped, because TearDown restores the starter saved in
    // SetUp. The document opener may be null as this path only starts a program.
    ui::setProgramStarter(
        {[](const QString&) { throw core::IOError("cannot start", 2); }, nullptr});
    fakeCalculatorOnPath(QStringLiteral("galculator"));
    ui::StartRekenmachine(QStringLiteral("Calculator"));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].kind, ui::BoxKind::Error);
    // The box has a fixed text; the exception's own message does not appear in it.
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("Fout bij uitvoeren"));
}

#if defined(_WIN32)
TEST(WindowsMap, IsTheSystemsWindowsFolder)
{
    const QString map = ui::WindowsMap();
    ASSERT_FALSE(map.isEmpty());
    EXPECT_TRUE(QFileInfo(map + QStringLiteral("\\System32")).isDir()) << map.toStdString();
}
#else
TEST(WindowsMap, LinuxHasNoWindowsFolder)
{
    EXPECT_TRUE(ui::WindowsMap().isEmpty());
}
#endif

// ---- the routines on the data

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Keeps a reference, so the counter variable must outlive the filter; the test can set it back
    // to 0 between steps.
    explicit PaintCounter(int& paints) : m_paints(paints) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        // False passes the event on. Returning true would swallow it and the widget would no
        // longer be painted.
        return false;
    }

private:
    int& m_paints;
};

class SchermRoutinesData : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Fill reports through the data module's errorMessage, which a
        // window shows in a box, as the module wires them.
        ui::installWindowWiring();
        // The configurer does nothing, so the connection target is left as it is. It is installed
        // before the data module is created, and the earlier one is kept for TearDown.
        previousConfigurer = data::TDataModule1::setConnectionConfigurer(
            [](config::ConnectionTarget&, std::uint16_t) {});
        dataModule = std::make_unique<data::TDataModule1>();
        // The global pointer only borrows the module; the unique_ptr remains the owner.
        data::DataModule1 = dataModule.get();
        ui::connectDataModule(*dataModule, window.window(), {});
    }

    // Undoes SetUp in reverse. The global pointer is cleared before the module is destroyed, so it
    // never points at a dead object, and the engine goes last.
    void TearDown() override
    {
        data::DataModule1 = nullptr;
        dataModule.reset();
        data::TDataModule1::setConnectionConfigurer(previousConfigurer);
        EngineTest::TearDown();
    }

    qint64 totalsRows(qint64 id)
    {
        return db
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM TotOntvangen WHERE ID = :ID"),
                     {{QStringLiteral("ID"), id}})
            .toLongLong();
    }

    // A grid on Ontvangen with its three columns, shown with the focus.
    void showGrid()
    {
        ontv = gridtest::openTable(*db, QStringLiteral("Ontvangen"), QStringLiteral("Tbl_Ontv"));
        grid = window.add(new ui::DBGrid(window.window()));
        grid->setObjectName(QStringLiteral("DBGrid_OntvRente"));
        grid->setColumns(QStringList{QStringLiteral("CAT"), QStringLiteral("OMSCHRIJVING"),
                                     QStringLiteral("BEDRAG")});
        grid->setDataSource(ontv.source.get());
        // A failed ASSERT returns from this helper only, not from the test, which is why callers
        // wrap showGrid in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(window.show());
        // The key helpers name no target widget, so the grid needs the focus before a test presses
        // or types anything.
        grid->setFocus();
    }

    BoxRecorder recorder;
    gridtest::TestWindow window;
    gridtest::OpenedTable ontv;
    ui::DBGrid* grid = nullptr;
    data::TDataModule1::ConnectionConfigurer previousConfigurer;
    std::unique_ptr<data::TDataModule1> dataModule;
};

TEST_P(SchermRoutinesData, FillAddsExactlyOneRowHoldingTheId)
{
    // A row with another ID is already there, so Fill has to look for its own ID and cannot simply
    // check whether the table is empty.
    db->insertReturningKey(QStringLiteral("TotOntvangen"), {{QStringLiteral("ID"), qint64(3)}});
    auto totalen = gridtest::openTable(*db, QStringLiteral("TotOntvangen"),
                                       QStringLiteral("Tbl_Totalen"), false);
    ui::Fill(totalen.table.get(), 7);
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(totalsRows(7), 1);
    // Only the ID is filled in; the amounts stay NULL and do not become 0.
    EXPECT_TRUE(
        db->scalar(QStringLiteral("SELECT T_CAT1 FROM TotOntvangen WHERE ID = 7")).isNull());
    EXPECT_EQ(totalen.table->indexName(), QStringLiteral("INDEX_TotOntvangen"));
    ASSERT_TRUE(totalen.table->active());
    EXPECT_EQ(totalen.table->fieldByName(QStringLiteral("ID"))->asLargeInt(), 7);

    // A second time finds it: nothing is added, the table stands on it.
    totalen.table->first();
    // The cursor was moved by first(), so the check of the ID afterwards tests where Fill itself
    // puts it.
    ui::Fill(totalen.table.get(), 7);
    EXPECT_EQ(totalsRows(7), 1);
    // The two rows are ID 3 from the start and ID 7 from the first call.
    EXPECT_EQ(gridtest::countRows(*db, QStringLiteral("TotOntvangen")), 2);
    EXPECT_EQ(totalen.table->fieldByName(QStringLiteral("ID"))->asLargeInt(), 7);
}

TEST_P(SchermRoutinesData, FillReportsAFailure)
{
    auto missing =
        gridtest::openTable(*db, QStringLiteral("GeenTabel"), QStringLiteral("Tbl_Totalen"), false);
    ui::Fill(missing.table.get(), 7);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].kind, ui::BoxKind::Error);
    EXPECT_TRUE(recorder.boxes[0].text.startsWith(QStringLiteral("Fout: Fill GeenTabel\n")))
        << recorder.boxes[0].text.toStdString();
    // The engine's own error text must follow the heading. Its wording differs per engine, so only
    // its presence is checked.
    EXPECT_GT(recorder.boxes[0].text.size(), QStringLiteral("Fout: Fill GeenTabel\n").size());
}

TEST_P(SchermRoutinesData, NoEmptyRecordDropsOnlyAnUntouchedLine)
{
    ASSERT_NO_FATAL_FAILURE(showGrid());
    press(Qt::Key_Down); // a new line
    ASSERT_EQ(ontv.table->state(), db::DataSetState::Insert);
    // No field was touched, so the insert is cancelled and the table returns to browsing with no
    // record added.
    ui::NoEmptyRecord(grid);
    EXPECT_EQ(ontv.table->state(), db::DataSetState::Browse);
    EXPECT_EQ(ontv.table->recordCount(), 0);

    press(Qt::Key_Down);
    type(QStringLiteral("1")); // typed, still in the cell's editor
    // The typed text has not reached the record yet, so looking at the fields alone would call
    // this line empty and lose the input.
    ui::NoEmptyRecord(grid);
    EXPECT_EQ(ontv.table->state(), db::DataSetState::Insert);
    press(Qt::Key_Tab); // now in the field
    ui::NoEmptyRecord(grid);
    EXPECT_EQ(ontv.table->state(), db::DataSetState::Insert);
    ontv.table->post();
    EXPECT_EQ(gridtest::countRows(*db, QStringLiteral("Ontvangen")), 1);
    EXPECT_TRUE(recorder.boxes.empty());

    // Anything that is not a data-aware grid is left alone.
    press(Qt::Key_Down);
    // The line pending here is untouched and would be dropped if the grid were passed; that it
    // survives shows the argument decides.
    ui::NoEmptyRecord(window.elsewhere());
    ui::NoEmptyRecord(nullptr);
    EXPECT_EQ(ontv.table->state(), db::DataSetState::Insert);
}

// NoEmptyRecord paints the grid at once before it looks at the line;
// dropEmptyLine drops the same lines without that paint.
TEST_P(SchermRoutinesData, OnlyNoEmptyRecordPaintsTheGridFirst)
{
    ASSERT_NO_FATAL_FAILURE(showGrid());
    QCoreApplication::processEvents(); // nothing pending from the show
    int paints = 0;
    PaintCounter counter(paints);
    grid->viewport()->installEventFilter(&counter);
    for (const bool withPaint : {true, false}) {
        SCOPED_TRACE(withPaint ? "NoEmptyRecord" : "dropEmptyLine");
        // Both routines have the same signature, so one pointer can run the same steps for either.
        const auto routine = withPaint ? &ui::NoEmptyRecord : &ui::dropEmptyLine;
        press(Qt::Key_Down); // a new line, untouched
        ASSERT_EQ(ontv.table->state(), db::DataSetState::Insert);
        // Handles the paints caused by the key press itself; without this they could be counted as
        // the routine's.
        QCoreApplication::processEvents();
        paints = 0;
        routine(grid);
        // No events are processed between the call and this check, so the one paint must have
        // happened inside the routine and not been queued.
        EXPECT_EQ(paints, withPaint ? 1 : 0);
        EXPECT_EQ(ontv.table->state(), db::DataSetState::Browse);
        press(Qt::Key_Down);
        type(QStringLiteral("2"));
        press(Qt::Key_Tab); // a line with a value stays
        routine(grid);
        EXPECT_EQ(ontv.table->state(), db::DataSetState::Insert);
        // Drops the line that was kept, so the second round starts from the same empty list.
        ontv.table->cancel();
    }
    grid->viewport()->removeEventFilter(&counter);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_P(SchermRoutinesData, NoEmptyRecordFailureWarnsAndAborts)
{
    ASSERT_NO_FATAL_FAILURE(showGrid());
    press(Qt::Key_Down);
    // Dropping the untouched line goes through a cancel, so refusing that cancel makes the routine
    // fail halfway.
    ontv.table->setHandler(db::DataSetEvent::BeforeCancel,
                           [](db::DataSet&) { throw core::DatabaseError("cancel refused"); });
    // The user sees the cause in a warning, and Abort then stops the caller from carrying on as if
    // the line were gone.
    EXPECT_THROW(ui::NoEmptyRecord(grid), core::Abort);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].kind, ui::BoxKind::Warning);
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("Fout in NoEmptyRecord\ncancel refused"));
    // The line is still pending after the refused cancel; the handler has to go or it would refuse
    // a later cancel too.
    ontv.table->setHandler(db::DataSetEvent::BeforeCancel, nullptr);
}

// The sum-line edit derives from the data-aware edit: not handled.
class DerivedEdit : public ui::DBEdit
{
public:
    using ui::DBEdit::DBEdit;
};

TEST_P(SchermRoutinesData, PostActiveControlOnAnEmptyListStoresNoLine)
{
    ASSERT_NO_FATAL_FAILURE(showGrid());
    // The name is an output argument. A recognisable starting value shows whether the routine
    // wrote to it.
    QString name = QStringLiteral("unchanged");
    ui::PostActiveControl(grid, true, name);
    // The name is filled in although there was no line to store.
    EXPECT_EQ(name, QStringLiteral("Tbl_Ontv"));
    EXPECT_EQ(gridtest::countRows(*db, QStringLiteral("Ontvangen")), 0);
    EXPECT_EQ(ontv.table->state(), db::DataSetState::Browse);

    // Nor does a new line nobody typed in.
    press(Qt::Key_Down);
    name.clear();
    ui::PostActiveControl(grid, true, name);
    EXPECT_EQ(name, QStringLiteral("Tbl_Ontv"));
    EXPECT_EQ(gridtest::countRows(*db, QStringLiteral("Ontvangen")), 0);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_P(SchermRoutinesData, PostActiveControlPostsTheGridsLine)
{
    gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    ASSERT_NO_FATAL_FAILURE(showGrid());
    QString name;
    ui::PostActiveControl(grid, true, name); // a browsed line: posted unchanged
    EXPECT_EQ(name, QStringLiteral("Tbl_Ontv"));
    EXPECT_EQ(ontv.table->state(), db::DataSetState::Browse);

    // Moves from CAT to OMSCHRIJVING, the second column set in showGrid.
    press(Qt::Key_Right);
    type(QStringLiteral("twee")); // still in the cell's editor
    name.clear();
    // Posting has to fetch the text out of the open editor first, or the old value would be
    // stored.
    ui::PostActiveControl(grid, true, name);
    EXPECT_EQ(name, QStringLiteral("Tbl_Ontv"));
    EXPECT_EQ(ontv.table->state(), db::DataSetState::Browse);
    // Read back from the database and not from the grid, so it proves the change was stored. The
    // table holds one row, so no condition is needed.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT OMSCHRIJVING FROM Ontvangen")).toString(),
              QStringLiteral("twee"));
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_P(SchermRoutinesData, PostActiveControlIgnoresOtherControls)
{
    ASSERT_NO_FATAL_FAILURE(showGrid());
    DerivedEdit lineEdit(window.window());
    lineEdit.setObjectName(QStringLiteral("DBLineEdit1"));
    // Bound to the same source and field as the plain edit further down, so the class is what sets
    // the two apart.
    lineEdit.setDataSource(ontv.source.get());
    lineEdit.setDataField(QStringLiteral("BEDRAG"));
    QString name = QStringLiteral("unchanged");
    ui::PostActiveControl(&lineEdit, true, name);
    ui::PostActiveControl(window.elsewhere(), true, name);
    ui::PostActiveControl(nullptr, true, name);
    EXPECT_EQ(name, QStringLiteral("unchanged"));
    EXPECT_EQ(ontv.table->state(), db::DataSetState::Browse);

    // Exactly the data-aware edit is handled.
    gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    // The row was added directly to the database, so the open table has to read it in before the
    // edit can show it.
    ontv.table->refresh();
    ui::DBEdit edit(window.window());
    edit.setDataSource(ontv.source.get());
    edit.setDataField(QStringLiteral("BEDRAG"));
    ui::PostActiveControl(&edit, true, name);
    EXPECT_EQ(name, QStringLiteral("Tbl_Ontv"));
}

TEST_P(SchermRoutinesData, PostActiveControlFailureWarnsAndKeepsTheName)
{
    gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    ASSERT_NO_FATAL_FAILURE(showGrid());
    // The posts in this test are refused, even that of a browsed line without changes.
    ontv.table->setHandler(db::DataSetEvent::BeforePost,
                           [](db::DataSet&) { throw core::DatabaseError("post refused"); });
    QString name = QStringLiteral("unchanged");
    ui::PostActiveControl(grid, true, name);
    // The name is only handed out after a successful post, so a caller can tell from it that
    // nothing was stored.
    EXPECT_EQ(name, QStringLiteral("unchanged"));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].kind, ui::BoxKind::Warning);
    // The box names the control by its object name, given in showGrid, followed by the exception's
    // message.
    EXPECT_EQ(recorder.boxes[0].text,
              QStringLiteral("Fout in PostActiveControl: DBGrid_OntvRente\npost refused"));
    ontv.table->setHandler(db::DataSetEvent::BeforePost, nullptr);
}

// Runs every TEST_P of this fixture once for each engine; without it they would not run at all.
GR_INSTANTIATE_FOR_ALL_ENGINES(SchermRoutinesData);

} // namespace
