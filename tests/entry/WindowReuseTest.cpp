// Every call's window takes over the controls of the window before it. What
// a user did in one call (a column made wider, the overview or the partner
// shown, a line or a total half typed, a long list scrolled, a menu left
// open) must not reach the next: each call starts as a new window does.
#include "ModuleHarness.h"

#include "ui/components/AdvStatusBar.h"
#include "ui/components/GradientToolBar.h"
#include "ui/components/StatusMessage.h"
#include "ui/components/TDBLineEdit.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/dbaware/DBGridInplaceEdit.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

using namespace testsupport;

const std::vector<Engine> windowEngines{Engine::FirebirdEmbedded, Engine::MariaDB};

QString shown(const QVariant& value)
{
    QString text;
    QDebug(&text).nospace() << value;
    // Each call's creation loads the window's icon anew, as it always did:
    // the same picture under another key.
    // And an object is named by what it is, not where it lives.
    static const QRegularExpression cacheKey(QStringLiteral("cacheKey=0x[0-9a-f]+"));
    static const QRegularExpression address(QStringLiteral("0x[0-9a-f]+"));
    return text.replace(cacheKey, QStringLiteral("cacheKey")).replace(address, QStringLiteral("@"));
}

QString nameOf(const QObject* object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(':') +
                        object->objectName()
                  : QStringLiteral("none");
}

// What the window and each of its objects show and hold: every readable
// property, the colours and fonts, the focus and its chain, and what the
// module's own controls keep besides.
QStringList stateOf(ui::TFrm_Hoofd& w)
{
    QStringList state;
    state << QStringLiteral("window %1 %2 %3 %4")
                 .arg(shown(w.geometry()), shown(w.frameGeometry()), w.windowTitle(),
                      shown(w.minimumSize()));
    state << QStringLiteral("focus ") + nameOf(QApplication::focusWidget());
    QStringList chain;
    for (QWidget* next = w.nextInFocusChain(); next && next != &w; next = next->nextInFocusChain())
        chain << nameOf(next);
    state << QStringLiteral("chain ") + chain.join(QLatin1Char(','));

    for (QObject* object : w.findChildren<QObject*>()) {
        const QString name = nameOf(object);
        // A hidden part of one of Qt's controls (a scroll bar not needed)
        // gets its place and size limits when it shows; until then they are
        // nobody's.
        auto* part = qobject_cast<QWidget*>(object);
        const bool hiddenPart =
            part && !part->isVisible() &&
            (part->objectName().isEmpty() || part->objectName().startsWith(QLatin1String("qt_")));
        static const QSet<QString> placeProperties{QStringLiteral("geometry"),
                                                   QStringLiteral("frameGeometry"),
                                                   QStringLiteral("normalGeometry"),
                                                   QStringLiteral("x"),
                                                   QStringLiteral("y"),
                                                   QStringLiteral("pos"),
                                                   QStringLiteral("frameSize"),
                                                   QStringLiteral("size"),
                                                   QStringLiteral("width"),
                                                   QStringLiteral("height"),
                                                   QStringLiteral("rect"),
                                                   QStringLiteral("childrenRect"),
                                                   QStringLiteral("childrenRegion"),
                                                   QStringLiteral("minimumSize"),
                                                   QStringLiteral("maximumSize"),
                                                   QStringLiteral("minimumWidth"),
                                                   QStringLiteral("minimumHeight"),
                                                   QStringLiteral("maximumWidth"),
                                                   QStringLiteral("maximumHeight")};
        const QMetaObject* meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (hiddenPart && placeProperties.contains(QString::fromLatin1(property.name())))
                continue;
            if (property.isReadable())
                state << name + QLatin1Char(' ') + QString::fromLatin1(property.name()) +
                             QLatin1Char('=') + shown(property.read(object));
        }
        QStringList line{name};
        if (auto* widget = qobject_cast<QWidget*>(object)) {
            for (QPalette::ColorRole role :
                 {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                  QPalette::Button, QPalette::ButtonText, QPalette::Highlight})
                line << widget->palette().color(role).name();
            line << widget->font().key() << QString::number(widget->isVisible())
                 << QString::number(widget->testAttribute(Qt::WA_UnderMouse));
        }
        if (auto* header = qobject_cast<QHeaderView*>(object))
            for (int section = 0; section < header->count(); ++section)
                line << QString::number(header->sectionSize(section));
        if (auto* grid = qobject_cast<ui::DBGrid*>(object))
            line << QString::number(grid->selectedIndex()) << QString::number(grid->options())
                 << QString::number(grid->inplaceEditor() != nullptr)
                 << QString::number(grid->editorMode())
                 << QString::number(grid->model()->rowCount());
        if (auto* bar = qobject_cast<ui::TAdvStatusBar*>(object))
            for (int panel = 0; panel < bar->panelCount(); ++panel)
                line << QString::number(bar->panelWidth(panel)) << bar->panelText(panel)
                     << QString::number(int(bar->panelStyle(panel)));
        if (auto* message = qobject_cast<ui::StatusMessage*>(object))
            line << message->currentMessage();
        if (auto* toolBar = qobject_cast<ui::GradientToolBar*>(object))
            line << toolBar->caption().text << toolBar->caption().colour.name()
                 << QString::number(int(toolBar->drawingStyle()))
                 << toolBar->gradientStartColor().name() << toolBar->gradientEndColor().name()
                 << toolBar->color().name();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(object))
            line << QString::number(memo->document()->isUndoAvailable());
        state << line.join(QLatin1Char(' '));
    }
    return state;
}

// What one window has and the other has not, whatever the order of their
// objects (a raised control comes last among its siblings).
void expectSameState(QStringList fresh, QStringList now)
{
    fresh.sort();
    now.sort();
    QStringList onlyFresh;
    QStringList onlyNow;
    std::set_difference(fresh.begin(), fresh.end(), now.begin(), now.end(),
                        std::back_inserter(onlyFresh));
    std::set_difference(now.begin(), now.end(), fresh.begin(), fresh.end(),
                        std::back_inserter(onlyNow));
    for (qsizetype i = 0; i < std::min<qsizetype>(onlyFresh.size(), 12); ++i)
        ADD_FAILURE() << "a new window has: " << onlyFresh[i].left(400).toStdString();
    for (qsizetype i = 0; i < std::min<qsizetype>(onlyNow.size(), 12); ++i)
        ADD_FAILURE() << "this one has: " << onlyNow[i].left(400).toStdString();
}

class WindowReuse : public DemoDatabaseTest<Engine>
{
};

TEST_P(WindowReuse, EachCallStartsAsANewWindowWhateverTheCallBeforeLeft)
{
    // Declaration 3 holds a long list of the belastingplichtige, so that
    // its call opens scrolled to the end.
    for (int nr = 1; nr <= 40; ++nr)
        db->exec(QStringLiteral("INSERT INTO Ontvangen (ID, AANGEVER, NR, CAT, OMSCHRIJVING, "
                                "BEDRAG) VALUES (3, '1', :NR, '1', 'Regel', 10)"),
                 {{QStringLiteral("NR"), 9000 + nr}});
    ModuleHarness module(*db);
    QStringList fresh;
    std::vector<int> freshWidths;

    // The first call's window is new: what it shows at the start is what
    // every later call must show at its start.
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        fresh = stateOf(w);
        QHeaderView* header = w.DBGrid_OntvRente->horizontalHeader();
        for (int column = 0; column < header->count(); ++column)
            freshWidths.push_back(header->sectionSize(column));
        // The first column made wider by dragging its edge.
        const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
        const int middle = header->height() / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, middle));
        QTest::mouseMove(header->viewport(), QPoint(edge + 40, middle));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, middle));
        waitForEvents();
        EXPECT_GT(header->sectionSize(0), freshWidths[0]) << "the column was made wider";
        // The overview, then the partner, shown.
        pressKey(Qt::Key_PageDown);
        QTest::mouseClick(w.SpeedButtonWisselVrouw, Qt::LeftButton);
        waitForEvents();
        EXPECT_EQ(w.PageControl1->currentIndex(), 1);
        EXPECT_EQ(w.ToolBar->caption().text, QStringLiteral("PARTNER"));
        pressKey(Qt::Key_F12);
    });
    ASSERT_FALSE(fresh.isEmpty());

    // The second call starts as the first; the menu is left open when its
    // window closes.
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        expectSameState(fresh, stateOf(w));
        const QRect item = w.MainMenu1->actionGeometry(w.Aangifte1->menuAction());
        QTest::mouseClick(w.MainMenu1, Qt::LeftButton, {}, item.center());
        waitForEvents(50);
        EXPECT_TRUE(w.Aangifte1->isVisible()) << "the menu stands open";
        w.close();
    });

    // The third call, on the long list: it opens as new, scrolled only by
    // its own lines. Then a line and a total on the overview are left half
    // typed when the window closes.
    module.call(1, 3, [&](ui::TFrm_Hoofd& w) {
        EXPECT_EQ(w.PageControl1->currentIndex(), 0);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Gerestitueerde bedragen"));
        EXPECT_EQ(w.ToolBar->caption().text, QStringLiteral("BELASTINGPLICHTIGE"));
        EXPECT_EQ(w.DBGrid_OntvRente->horizontalHeader()->sectionSize(0), freshWidths[0]);
        EXPECT_FALSE(w.Aangifte1->isVisible());
        EXPECT_GT(w.DBGrid_OntvRente->verticalScrollBar()->value(), 0) << "the end of the list";
        EXPECT_EQ(QApplication::focusWidget(), w.DBGrid_OntvRente);
        pressKey(Qt::Key_Insert);
        typeText(QStringLiteral("2"));
        pressKey(Qt::Key_Tab);
        typeText(QStringLiteral("half"));
        pressKey(Qt::Key_Tab);
        typeText(QStringLiteral("5"));
        ASSERT_NE(w.DBGrid_OntvRente->inplaceEditor(), nullptr);
        pressKey(Qt::Key_PageDown);
        pressKey(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.DBLineEdit1));
        typeText(QStringLiteral("12"));
        pressKey(Qt::Key_F12);
    });

    // The fourth call, on the first call's declaration, starts as the first.
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        expectSameState(fresh, stateOf(w));
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
}

// A call whose window the stored multiplier scaled hands no controls on: the
// call after it, unscaled, starts as a new window with controls of its own.
TEST_P(WindowReuse, AScaledWindowHandsNoControlsOn)
{
    ModuleHarness module(*db);
    const QString registry = qEnvironmentVariable("QOR_REGISTRY");
    ASSERT_FALSE(registry.isEmpty());
    QDir().mkpath(registry);
    QFile file(registry + QStringLiteral("/HKEY_CURRENT_USER.reg"));
    auto storeMultiplier = [&](int multiplier) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                  "[HKEY_CURRENT_USER\\Software\\Qor\\T2017\\NewWindowInfo]\r\n"
                                  "\"FormScaleMultiplier\"=dword:%1\r\n")
                       .arg(multiplier, 8, 16, QLatin1Char('0'))
                       .toLatin1());
        file.close();
    };
    QStringList fresh;
    QPointer<ui::DBGrid> first;
    QPointer<ui::DBGrid> scaled;
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        fresh = stateOf(w);
        first = w.DBGrid_OntvRente;
        pressKey(Qt::Key_F12);
    });
    storeMultiplier(150);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        scaled = w.DBGrid_OntvRente;
        EXPECT_EQ(scaled.data(), first.data()) << "unscaled controls handed on";
        EXPECT_GT(w.DBGrid_OntvRente->font().pixelSize(), 13) << "scaled";
        pressKey(Qt::Key_F12);
    });
    storeMultiplier(100);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        EXPECT_TRUE(scaled.isNull()) << "the scaled controls went";
        expectSameState(fresh, stateOf(w));
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowReuse, ::testing::ValuesIn(windowEngines), engineParamName);

} // namespace
