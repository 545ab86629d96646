// The demo host's window on the demo database, with a stand-in for the
// module's export: the declarations list, which declarants it offers, the
// result line in words; and the real demo host ending on SIGTERM.
#include "HostWindow.h"

#include "support/TestDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

// What the stand-in for the export hands back, and the calls it saw.
GR_Aangever g_handBack = 1;
std::vector<std::pair<GR_Aangever, int32_t>> g_calls;
bool g_openWindow = false;
bool g_windowClosed = false;

void standIn(GR_Aangever declarant, int32_t declaration, GR_Venster, const GR_Positie*,
             GR_Aangever* result)
{
    // Recorded before any window opens, so a call counts even while its dialog is still up.
    g_calls.emplace_back(declarant, declaration);
    if (g_openWindow) {
        // A modal window named as the module's, until someone closes it.
        QDialog window;
        window.setObjectName(QStringLiteral("Frm_Hoofd"));
        // Blocks in a nested event loop, so timers set by the test still fire while the call is in
        // progress.
        window.exec();
        // Reached only once exec() has returned, so true proves that the dialog was really closed.
        g_windowClosed = true;
    }
    *result = g_handBack;
}

class DemoHostWindow : public DemoDatabaseTest<Engine>
{
protected:
    Engine engine() const override { return Engine::FirebirdEmbedded; }
    void SetUp() override
    {
        // The base class goes first, as the tests take their connection from db. The globals
        // outlive each fixture object, so they are reset here to keep one test's calls and flags
        // out of the next.
        DemoDatabaseTest<Engine>::SetUp();
        g_handBack = 1;
        g_calls.clear();
        g_openWindow = false;
        g_windowClosed = false;
    }
};

// Named as the host names itself, in Dutch, so that boxes and title bars read
// as the program's.
TEST_F(DemoHostWindow, NamesItselfAsTheHostDoes)
{
    HostWindow window(db->sql(), &standIn);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Qor IB 2017"));
}

TEST_F(DemoHostWindow, ListsWholeTitlesAndNames)
{
    HostWindow window(db->sql(), &standIn);
    window.show();
    // Column and viewport widths are measured below, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* list = window.findChild<QTableWidget*>(QStringLiteral("Declarations"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), 3);
    // The header and the cells can use different fonts, so each text is measured with the metrics
    // of its own font.
    const QFontMetrics header(list->horizontalHeader()->font());
    const QFontMetrics cells(list->font());
    for (int column = 0; column < list->columnCount(); ++column) {
        const QString title = list->horizontalHeaderItem(column)->text();
        SCOPED_TRACE(title.toStdString());
        EXPECT_GE(list->columnWidth(column), header.horizontalAdvance(title));
        for (int row = 0; row < list->rowCount(); ++row)
            EXPECT_GE(list->columnWidth(column),
                      cells.horizontalAdvance(list->item(row, column)->text()))
                << list->item(row, column)->text().toStdString();
    }
    EXPECT_LE(list->horizontalHeader()->length(), list->viewport()->width())
        << "every column inside the list";
}

TEST_F(DemoHostWindow, OffersThePartnerOnlyWithAFiscalPartner)
{
    HostWindow window(db->sql(), &standIn);
    window.show();
    auto* partner = window.findChild<QPushButton*>(QStringLiteral("CallPartner"));
    auto* belastingplichtige =
        window.findChild<QPushButton*>(QStringLiteral("CallBelastingplichtige"));
    ASSERT_NE(partner, nullptr);
    // Declarations 1 and 3 have a fiscal partner, 2 has none.
    for (const auto& [declaration, offered] :
         {std::pair{1, true}, std::pair{2, false}, std::pair{3, true}, std::pair{2, false}}) {
        // The order 1, 2, 3, 2 makes the button switch both off and on, and leaves declaration 2
        // selected, so the first click below meets a disabled button.
        window.selectDeclaration(declaration);
        EXPECT_EQ(partner->isEnabled(), offered) << "declaration " << declaration;
        EXPECT_TRUE(belastingplichtige->isEnabled());
    }
    QTest::mouseClick(partner, Qt::LeftButton);
    EXPECT_TRUE(g_calls.empty()) << "a disabled button calls nothing";
    window.selectDeclaration(1);
    QTest::mouseClick(partner, Qt::LeftButton);
    ASSERT_EQ(g_calls.size(), 1u);
    // Declarant 2 is the partner and 1 the selected declaration; the size check above guards this
    // index.
    EXPECT_EQ(g_calls[0], (std::pair<GR_Aangever, int32_t>{2, 1}));
}

TEST_F(DemoHostWindow, TheResultLineSaysInWordsWhatCameBack)
{
    HostWindow window(db->sql(), &standIn);
    window.show();
    auto* result = window.findChild<QLabel*>(QStringLiteral("Result"));
    ASSERT_NE(result, nullptr);
    struct Case
    {
        qint32 declaration;
        GR_Aangever handedBack;
        QString text;
    };
    for (const Case& c :
         {Case{1, 2,
               QStringLiteral("Gerestitueerd belastingplichtige: € 1.550; partner: € 875. "
                              "Laatst getoond: de partner.")},
          Case{2, 1,
               QStringLiteral("Gerestitueerd belastingplichtige: € 2.460. Laatst getoond: de "
                              "belastingplichtige.")},
          Case{3, 1,
               QStringLiteral("Gerestitueerd belastingplichtige: geen bedrag; partner: geen "
                              "bedrag. Laatst getoond: de belastingplichtige.")}}) {
        window.selectDeclaration(c.declaration);
        g_handBack = c.handedBack;
        // Each case asks for declarant 1. In the first, 2 comes back and the text must end in "de
        // partner", so the line has to follow the value handed back and not the one asked for.
        EXPECT_EQ(window.callModule(1), c.handedBack);
        EXPECT_EQ(result->text(), c.text);
        EXPECT_FALSE(result->text().contains(QLatin1String("_Totalen")));
    }
}

TEST_F(DemoHostWindow, StopClosesAnOpenModuleWindowFirstThenEnds)
{
    HostWindow window(db->sql(), &standIn);
    window.show();
    g_openWindow = true;
    // Scheduled before callModule, which does not return while the dialog is open; the 50 ms run
    // out inside the dialog's own event loop.
    QTimer::singleShot(50, &window, [&] { window.stop(); });
    window.callModule(1);
    EXPECT_TRUE(g_windowClosed) << "the module's window was closed";
    // The event loop a host would run ends at once.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    // If the loop doesn't end by itself, the five-second timer ends it with code 1, so the test
    // fails instead of hanging.
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

// The real demo host, waiting for its user, ends on SIGTERM as its window
// would end, and unloads the module on its way out.
TEST(DemoHost, EndsOnSigterm)
{
    // Declared before both processes, so it is destroyed after them and the folder outlasts a host
    // that is still running when an assertion returns early.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess workspace;
    workspace.start(QStringLiteral(GR_QORWORKSPACE), {folder.path()});
    ASSERT_TRUE(workspace.waitForFinished(60000));
    ASSERT_EQ(workspace.exitCode(), 0) << workspace.readAllStandardError().toStdString();

    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the host run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("FIREBIRD_LOCK"), folder.filePath(QStringLiteral("lock")));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(GR_QORHOST), {QStringLiteral("-configsmap=") + folder.path()});
    QByteArray out;
    // Output arrives in pieces that may split the marker, so it is collected and searched as a
    // whole. A timeout or an early exit makes waitForReadyRead return false, and the assertion
    // below then shows what was printed.
    while (!out.contains("qorhost: ready") && host.waitForReadyRead(60000))
        out += host.readAllStandardOutput();
    ASSERT_TRUE(out.contains("qorhost: ready")) << out.toStdString();
    host.terminate(); // SIGTERM
    // The Firebird client's own handler used to take the signal and leave
    // the host running.
    ASSERT_TRUE(host.waitForFinished(60000)) << "still running after SIGTERM";
    // A process killed by the signal itself would report CrashExit, so this requires the host to
    // handle SIGTERM and exit on its own.
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
}

} // namespace
