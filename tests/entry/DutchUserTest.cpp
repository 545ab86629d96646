// The window as a Dutch user meets it, through real calls of the export
// with real key presses on the offscreen platform: refused input says why
// in the status bar, amounts are whole euros, the texts are Dutch.
#include "ModuleHarness.h"

#include "support/BoxCloser.h"

#include "../ui/components/Rendering.h"
#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "db/Table.h"
#include "ui/components/AdvStatusBar.h"
#include "ui/components/GeneralRoutines.h"
#include "ui/components/GradientToolBar.h"
#include "ui/components/OwnErrors.h"
#include "ui/components/StatusMessage.h"
#include "ui/components/TDBLineEdit.h"
#include "ui/dbaware/DBEdit.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/dbaware/DBGridInplaceEdit.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace testsupport;

using AsADutchUser = DemoDatabaseTest<Engine>;

const std::vector<Engine> windowEngines{Engine::FirebirdEmbedded, Engine::MariaDB};

// The message in the status bar of the entry page, and whether it shows
// there in real ink, over the place of the idle progress bar.
QString zichtbareMelding(ui::TFrm_Hoofd& w, bool heel = true)
{
    auto* melding = w.StatusBar_Ontv->findChild<ui::StatusMessage*>(QStringLiteral("Melding_Ontv"));
    if (!melding || !melding->isVisible())
        return {};
    EXPECT_EQ(melding->geometry(), w.ProgressBar_Ontvangen->geometry());
    const QImage beeld = testui::render(*w.StatusBar_Ontv);
    EXPECT_GT(testui::inkIn(beeld, melding->geometry(),
                            w.StatusBar_Ontv->palette().color(QPalette::Button)),
              30)
        << "the message is drawn";
    // A reason stands whole in the window as it opens; a path may be cut.
    if (heel) {
        EXPECT_EQ(melding->text(), melding->currentMessage()) << "shown whole";
    }
    return melding->currentMessage();
}

QStringList regels(TestDatabase& db, int declaration)
{
    QStringList result;
    {
        QSqlQuery q(db.sql());
        q.prepare(QStringLiteral("SELECT CAT, OMSCHRIJVING, BEDRAG FROM Ontvangen WHERE ID = ? "
                                 "ORDER BY NR"));
        q.addBindValue(declaration);
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
        while (q.next())
            result << q.value(0).toString().trimmed() + QLatin1Char('|') + q.value(1).toString() +
                          QLatin1Char('|') + q.value(2).toString();
    }
    if (isFirebird(db.engine()))
        db.sql().commit();
    return result;
}

TEST_P(AsADutchUser, CentsAreRefusedWithTheirReasonAndNothingIsStored)
{
    ModuleHarness module(*db);
    module.call(1, 3, [&](ui::TFrm_Hoofd& w) {
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        pressKey(Qt::Key_Insert);
        typeText(QStringLiteral("1"));
        pressKey(Qt::Key_Tab);
        typeText(QStringLiteral("alimentatie"));
        pressKey(Qt::Key_Tab);
        typeText(QStringLiteral("12,50"));
        ui::DBGridInplaceEdit* editor = w.DBGrid_OntvRente->inplaceEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QStringLiteral("12,50")) << "the comma is in the cell";
        pressKey(Qt::Key_Return);
        EXPECT_EQ(zichtbareMelding(w), QStringLiteral("Alleen hele euro's, zonder komma of punt"));
        EXPECT_EQ(editor->color(), ui::TOwnError::Red);
        EXPECT_EQ(data::DataModule1->Tbl_Ontv->state(), db::DataSetState::Insert);
        EXPECT_EQ(w.DBGrid_OntvRente->selectedIndex(), 2);
        EXPECT_TRUE(regels(*db, 3).isEmpty())
            << regels(*db, 3).join(QLatin1Char(' ')).toStdString();

        // The whole euros go in; the reason goes with the first key.
        typeText(QStringLiteral("12"));
        EXPECT_EQ(zichtbareMelding(w), QString());
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Escape); // the fresh line Enter started
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(regels(*db, 3), QStringList{QStringLiteral("1|Alimentatie|12")});

    // A second call in the same process: the full stop too.
    module.call(1, 3, [&](ui::TFrm_Hoofd& w) {
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        pressKey(Qt::Key_Insert);
        typeLine(QStringLiteral("2"), QStringLiteral("premie"), QStringLiteral("1.250"));
        EXPECT_EQ(zichtbareMelding(w), QStringLiteral("Alleen hele euro's, zonder komma of punt"));
        pressKey(Qt::Key_F12);
    });
    EXPECT_EQ(regels(*db, 3).first(), QStringLiteral("1|Alimentatie|12"));
    for (const QString& regel : regels(*db, 3))
        EXPECT_FALSE(regel.endsWith(QLatin1String("|1250"))) << regel.toStdString();
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1")).toLongLong(), 3);
}

// Each refused key says why in the status bar, and the next key the grid
// takes clears it.
struct Weigering
{
    const char* name;
    int column;
    QString typed;
    QString reason;
};

class RefusedKeys : public DemoDatabaseTest<std::tuple<Engine, Weigering>>
{
};

TEST_P(RefusedKeys, SayWhyInTheStatusBarUntilTheNextKey)
{
    const Weigering& c = std::get<1>(GetParam());
    ModuleHarness module(*db);
    module.call(1, 3, [&](ui::TFrm_Hoofd& w) {
        EXPECT_EQ(zichtbareMelding(w), QStringLiteral("Druk op Insert voor een nieuwe regel"))
            << "an empty list says how to start";
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        pressKey(Qt::Key_Insert);
        EXPECT_EQ(zichtbareMelding(w), QString());
        if (c.column > 0) {
            typeText(QStringLiteral("4"));
            pressKey(Qt::Key_Tab);
        }
        if (c.column > 1) {
            typeText(QStringLiteral("afkoop"));
            pressKey(Qt::Key_Tab);
        }
        typeText(c.typed);
        EXPECT_EQ(zichtbareMelding(w), c.reason);
        pressKey(Qt::Key_Backspace);
        EXPECT_EQ(zichtbareMelding(w), QString());
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_Escape);
        EXPECT_EQ(zichtbareMelding(w), QStringLiteral("Druk op Insert voor een nieuwe regel"));
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(regels(*db, 3).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedKeys,
    ::testing::Combine(
        ::testing::ValuesIn(windowEngines),
        ::testing::Values(Weigering{"LapsedCategory", 0, QStringLiteral("3"),
                                    QStringLiteral("Categorie 3 is vervallen; kies 1, 2 of 4")},
                          Weigering{"LetterAsCategory", 0, QStringLiteral("b"),
                                    QStringLiteral("Categorie: kies 1, 2 of 4")},
                          Weigering{"LetterInTheAmount", 2, QStringLiteral("7k"),
                                    QStringLiteral("Bedrag: alleen cijfers, in hele euro's")},
                          Weigering{"DescriptionBeyondFifty", 1, QString(51, QLatin1Char('o')),
                                    QStringLiteral("Omschrijving: ten hoogste 50 tekens")})),
    [](const ::testing::TestParamInfo<std::tuple<Engine, Weigering>>& info) {
        return engineName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

// The grid's delete question, asked by the real box: in plain Dutch, with
// Qt's own Dutch buttons, and Nee keeps the line.
TEST_P(AsADutchUser, TheDeleteQuestionAndItsButtonsAreDutch)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        const ui::BoxHook recorder = ui::setBoxHook({});
        for (const bool ja : {false, true}) {
            QString vraag;
            QStringList knoppen;
            QTimer::singleShot(50, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                vraag = box->text();
                for (QAbstractButton* knop : box->buttons())
                    knoppen << knop->text().remove(QLatin1Char('&'));
                knoppen.sort();
                box->button(ja ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            // The window comes back to the front once the box has gone.
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            w.DBGrid_OntvRente->setFocus();
            waitForEvents();
            pressKey(Qt::Key_Delete, Qt::ControlModifier);
            EXPECT_EQ(vraag, QStringLiteral("Regel verwijderen?"));
            EXPECT_EQ(knoppen, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nee")}));
            EXPECT_EQ(regels(*db, 1).size(), ja ? 2 : 3);
        }
        ui::setBoxHook(recorder);
        pressKey(Qt::Key_F12);
    });
}

// The module's own boxes, shown for real and closed with a key as a user
// closes them: the keys reach the grid again at once, without a click, also
// on the offscreen platform, which gives no window its activation back.
TEST_P(AsADutchUser, AfterEachRealBoxTheKeysReachTheGridAgain)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        // The recorder comes back however the script ends, so that a failing
        // case still closes the window.
        struct RecorderBack
        {
            ui::BoxHook recorder;
            ~RecorderBack() { ui::setBoxHook(recorder); }
        } recorderBack{ui::setBoxHook({})};
        testsupport::BoxCloser boxes;
        const auto rooster = [&w]() -> std::string {
            QWidget* focus = QApplication::focusWidget();
            if (!focus)
                return "no control has the focus";
            if (focus != w.DBGrid_OntvRente && !w.DBGrid_OntvRente->isAncestorOf(focus))
                return "the focus is on " + focus->objectName().toStdString();
            return "the grid";
        };
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();

        // A line the field refuses: F12 says why in a box, and the window stays.
        pressKey(Qt::Key_Insert);
        typeText(QStringLiteral("1"));
        pressKey(Qt::Key_Tab);
        typeText(QStringLiteral("fout"));
        pressKey(Qt::Key_Tab);
        typeText(QStringLiteral("12'3"));
        boxes.closeNextWith(Qt::Key_Return);
        pressKey(Qt::Key_F12);
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Fout: Opslaan regel\n")))
            << boxes.texts()[0].toStdString();
        ASSERT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &w);
        EXPECT_EQ(rooster(), "the grid");
        // Escape, the cell and then the line, reaches the grid.
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_Escape);
        EXPECT_EQ(data::DataModule1->Tbl_Ontv->state(), db::DataSetState::Browse);

        // The delete question, answered Nee with Escape.
        boxes.closeNextWith(Qt::Key_Escape);
        pressKey(Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(boxes.texts().size(), 2);
        EXPECT_EQ(boxes.texts()[1], QStringLiteral("Regel verwijderen?"));
        EXPECT_EQ(QApplication::activeWindow(), &w);
        EXPECT_EQ(rooster(), "the grid");
        EXPECT_EQ(regels(*db, 1).size(), 3);

        // F12 reaches the window and closes it.
        pressKey(Qt::Key_F12);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(regels(*db, 1).size(), 3);
}

// The five toolbar buttons say in words what their pictures stand for.
TEST_P(AsADutchUser, ToolbarButtonsHaveTooltips)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        const std::pair<QToolButton*, QString> knoppen[] = {
            {w.SpeedButton1, QStringLiteral("Eurocalculator")},
            {w.SpeedButton2, QStringLiteral("Regel verwijderen")},
            {w.SpeedButton3, QStringLiteral("Rekenmachine")},
            {w.SpeedButtonWisselMan, QStringLiteral("Belastingplichtige")},
            {w.SpeedButtonWisselVrouw, QStringLiteral("Partner")},
        };
        for (const auto& [knop, tip] : knoppen) {
            SCOPED_TRACE(knop->objectName().toStdString());
            const QPoint midden = knop->rect().center();
            QHelpEvent vraag(QEvent::ToolTip, midden, knop->mapToGlobal(midden));
            QApplication::sendEvent(knop, &vraag);
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), tip);
            QToolTip::hideText();
        }
        pressKey(Qt::Key_F12);
    });
}

int rodePixels(const QImage& beeld)
{
    int n = 0;
    for (int y = 0; y < beeld.height(); ++y)
        for (int x = 0; x < beeld.width(); ++x) {
            const QColor c = beeld.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    return n;
}

// Declaration 2 holds a lapsed category 3 of -40: its total stands in red,
// the others in their own colours; a negative amount typed into the
// category 4 total turns red too.
TEST_P(AsADutchUser, NegativeTotalsAreRedOnTheOverview)
{
    ModuleHarness module(*db);
    module.call(1, 2, [&](ui::TFrm_Hoofd& w) {
        pressKey(Qt::Key_PageDown);
        ASSERT_EQ(w.PageControl1->currentIndex(), 1);
        const QImage paneel = testui::render(*w.Panel_Overzicht);
        ASSERT_EQ(w.DBEdit6->text(), QString::number(demo::Cat3Belastingplichtige2));
        EXPECT_GT(rodePixels(paneel.copy(w.DBEdit6->geometry())), 20) << "-40 in red";
        for (QLineEdit* edit :
             std::initializer_list<QLineEdit*>{w.DBEdit1, w.DBEdit2, w.DBLineEdit1, w.DBEdit5}) {
            SCOPED_TRACE(edit->objectName().toStdString());
            EXPECT_EQ(rodePixels(paneel.copy(edit->geometry())), 0);
        }
        EXPECT_EQ(w.DBEdit5->palette().color(QPalette::Text), QColor(255, 255, 0));

        QTest::mouseClick(w.DBLineEdit1, Qt::LeftButton);
        waitForEvents();
        pressKey(Qt::Key_A, Qt::ControlModifier);
        typeText(QStringLiteral("-7"));
        pressKey(Qt::Key_Return);
        EXPECT_GT(rodePixels(testui::render(*w.DBLineEdit1)), 20) << "-7 in red";
        QTest::mouseClick(w.DBLineEdit1, Qt::LeftButton); // Enter moved the focus on
        waitForEvents();
        pressKey(Qt::Key_A, Qt::ControlModifier);
        typeText(QStringLiteral("7"));
        pressKey(Qt::Key_Return);
        EXPECT_EQ(rodePixels(testui::render(*w.DBLineEdit1)), 0) << "7 in white again";
        EXPECT_EQ(w.DBLineEdit1->palette().color(QPalette::Text), QColor(255, 255, 255));
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
}

// The category 4 total takes typing: Tab reaches it on the overview, and
// the other totals keep their "0" while it is typed in.
TEST_P(AsADutchUser, TheEditableTotalIsReachedByTabAndTheOthersKeepTheirZero)
{
    ModuleHarness module(*db);
    module.call(1, 3, [&](ui::TFrm_Hoofd& w) {
        pressKey(Qt::Key_PageDown);
        ASSERT_EQ(w.PageControl1->currentIndex(), 1);
        const auto nullen = [&](const QString& totaal) {
            for (QLineEdit* edit :
                 std::initializer_list<QLineEdit*>{w.DBEdit1, w.DBEdit2, w.DBEdit6})
                EXPECT_EQ(edit->text(), QStringLiteral("0")) << edit->objectName().toStdString();
            EXPECT_EQ(w.DBEdit5->text(), totaal);
        };
        nullen(QStringLiteral("0"));
        for (const Qt::Key tab : {Qt::Key_Tab, Qt::Key_Backtab}) {
            SCOPED_TRACE(tab == Qt::Key_Tab ? "Tab" : "Shift+Tab");
            w.PageControl1->setFocus();
            waitForEvents();
            pressKey(tab, tab == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            EXPECT_EQ(QApplication::focusWidget(), w.DBLineEdit1);
        }
        typeText(QStringLiteral("25"));
        EXPECT_EQ(w.DBLineEdit1->text(), QStringLiteral("25"));
        nullen(QStringLiteral("0"));
        pressKey(Qt::Key_Return); // stored: the total follows
        nullen(QStringLiteral("25"));
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT T_CAT4 FROM TotOntvangen WHERE ID = 3")).toLongLong(),
        25);
}

// What a window of any size must show whole: on the overview the amounts at
// their distance to the right edge, clear of their captions, with the sum
// line and its "+" inside the panel; on the entry page the column titles, the
// toolbar's caption beside the buttons, the state of the lines and the tabs.
// The role in panel 2 (a seventh of the width) is checked where asked: in
// DejaVu it needs a window of about 690 pixels.
void verwachtNietsAfgesneden(ui::TFrm_Hoofd& w, int afstand)
{
    SCOPED_TRACE("window " + std::to_string(w.width()) + " x " + std::to_string(w.height()));
    pressKey(Qt::Key_PageDown);
    ASSERT_EQ(w.PageControl1->currentIndex(), 1);
    QFrame& paneel = *w.Panel_Overzicht;
    int bijschrift = 0;
    for (QLabel* label : {w.Label4, w.Label5, w.Label1, w.Label8, w.Label6})
        bijschrift = std::max(bijschrift, label->geometry().right());
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{w.DBEdit1, w.DBEdit2, w.DBEdit6,
                                                             w.DBLineEdit1, w.DBEdit5}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        EXPECT_EQ(paneel.width() - (edit->geometry().right() + 1), afstand)
            << "anchored to the right";
        EXPECT_GT(edit->x(), bijschrift) << "clear of the captions";
        EXPECT_GE(edit->y(), 0);
        EXPECT_LE(edit->geometry().bottom(), paneel.height() - 1);
    }
    const QImage beeld = testui::render(paneel);
    const QRect lijn = w.DBLineEdit1->geometry();
    // The sum line 5 below the edit, from 2 right of its left edge to 6
    // beyond its right edge; the "+" 12 right of the edit.
    for (int x = lijn.left() + 2; x <= lijn.right() + 6; ++x)
        ASSERT_TRUE(testui::isGeel(testui::at(beeld, x, lijn.bottom() + 1 + 5))) << "x = " << x;
    const QRect plus =
        testui::geelIn(beeld, QRect(lijn.right() + 1, lijn.top() - 11, 40, lijn.height() + 15));
    ASSERT_FALSE(plus.isEmpty()) << "the + shows";
    EXPECT_GE(plus.left(), lijn.right() + 12);
    EXPECT_LT(plus.right(), paneel.width() - 1);
    testui::verwachtPlusteken(beeld, plus);

    pressKey(Qt::Key_PageUp);
    ASSERT_EQ(w.PageControl1->currentIndex(), 0);
    ui::DBGrid& grid = *w.DBGrid_OntvRente;
    for (int k = 0; k < grid.columnCount(); ++k) {
        const ui::DBGridColumn& kolom = grid.columns()[std::size_t(k)];
        EXPECT_GE(grid.columnWidth(k),
                  QFontMetrics(kolom.titleFont).horizontalAdvance(kolom.title) + 6)
            << "the title " << kolom.title.toStdString() << " fits";
    }
    QFont captionFont = w.ToolBar->font();
    captionFont.setPointSize(14);
    const QFontMetrics captionFm(captionFont);
    const QString caption = QStringLiteral("BELASTINGPLICHTIGE");
    const int captionLinks = w.ToolBar->width() - captionFm.horizontalAdvance(caption) -
                             captionFm.horizontalAdvance(QStringLiteral("B"));
    EXPECT_GE(captionLinks, w.SpeedButtonWisselVrouw->geometry().right() + 1)
        << "the caption stands beside the buttons";
    const QFontMetrics statusFm(w.StatusBar_Ontv->font());
    for (ui::TAdvStatusBar* bar : {w.StatusBar_Ontv, w.StatusBar_Overzicht}) {
        SCOPED_TRACE(bar->objectName().toStdString());
        for (const char* toestand : {"Niet Actief", "Bladeren", "Wijzigen", "Invoegen"}) {
            EXPECT_GE(bar->panelRect(0).width() - 2,
                      statusFm.horizontalAdvance(QString::fromLatin1(toestand)))
                << toestand;
        }
        for (const char* rol : {" Bel.plichtige", " Partner"}) {
            EXPECT_GE(bar->panelRect(2).width() - 2,
                      statusFm.horizontalAdvance(QString::fromLatin1(rol)))
                << rol;
        }
        EXPECT_LE(bar->panelRect(2).right(), bar->width());
    }
    QTabBar* tabs = w.PageControl1->tabBar();
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_GE(tabs->tabRect(i).width(),
                  QFontMetrics(tabs->font()).horizontalAdvance(tabs->tabText(i)) + 12);
    EXPECT_GE(grid.height(), grid.horizontalHeader()->height() + 3 * grid.rowHeight(0))
        << "three lines show under the titles";
}

TEST_P(AsADutchUser, AtTheMinimumSizeAndLargerNothingIsCutOff)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        // The amounts end at 732 as designed, at their distance to the right
        // edge of the window as it opens.
        // (The overview's panel lies 4 pixels inside the window on each side.)
        const int afstand = w.width() - 8 - 732;
        EXPECT_EQ(w.DBEdit1->geometry().right() + 1, 732);
        const QSize minimum = w.minimumSize();
        EXPECT_GT(minimum.width(), 400);
        EXPECT_GT(minimum.height(), 250);
        // The border is sizeable down to its minimum, and no smaller.
        w.resize(200, 150);
        waitForEvents();
        EXPECT_EQ(w.size(), minimum);
        verwachtNietsAfgesneden(w, afstand);
        // One and a half times the designed size.
        w.resize(784 * 3 / 2, (502 + w.MainMenu1->height()) * 3 / 2);
        waitForEvents();
        verwachtNietsAfgesneden(w, afstand);
        pressKey(Qt::Key_F12);
    });
}

// Resized while the overview shows: back on the entry page the grid's
// columns follow its new width.
TEST_P(AsADutchUser, TheGridsWidthsFollowAResizeOnTheOverview)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        pressKey(Qt::Key_PageDown);
        ASSERT_EQ(w.PageControl1->currentIndex(), 1);
        w.resize(1008, 600);
        waitForEvents();
        pressKey(Qt::Key_PageUp);
        ASSERT_EQ(w.PageControl1->currentIndex(), 0);
        ui::DBGrid& grid = *w.DBGrid_OntvRente;
        ASSERT_EQ(grid.width(), 1000);
        const int schuif = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
        const int smaller = (schuif + 4 + 2) / 3;
        const std::array<int, 3> kolommen{60, 800, 140};
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(grid.columnWidth(k), kolommen[std::size_t(k)] - smaller) << "column " << k;
        pressKey(Qt::Key_F12);
    });
}

// The category 4 total on the overview says why it refuses a value, as the
// grid does, in the overview's status bar.
TEST_P(AsADutchUser, TheEditableTotalSaysWhyItRefusesAValue)
{
    ModuleHarness module(*db);
    module.call(1, 3, [&](ui::TFrm_Hoofd& w) {
        pressKey(Qt::Key_PageDown);
        ASSERT_EQ(w.PageControl1->currentIndex(), 1);
        auto* melding = w.StatusBar_Overzicht->findChild<ui::StatusMessage*>(
            QStringLiteral("Melding_Overzicht"));
        ASSERT_NE(melding, nullptr);
        EXPECT_FALSE(melding->isVisible());
        for (const auto& [typed, reason] :
             {std::pair{QStringLiteral("12,50"),
                        QStringLiteral("Alleen hele euro's, zonder komma of punt")},
              std::pair{QStringLiteral("9223372036854775808"), QStringLiteral("Bedrag te groot")},
              std::pair{
                  QStringLiteral("abc"),
                  QStringLiteral("Geen geldig bedrag; typ hele euro's, zoals 1250 of -250")}}) {
            SCOPED_TRACE(typed.toStdString());
            QTest::mouseClick(w.DBLineEdit1, Qt::LeftButton);
            waitForEvents();
            pressKey(Qt::Key_A, Qt::ControlModifier);
            typeText(typed);
            pressKey(Qt::Key_Return);
            EXPECT_TRUE(melding->isVisible());
            EXPECT_EQ(melding->currentMessage(), reason);
        }
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
    const QVariant cat4 =
        db->scalar(QStringLiteral("SELECT T_CAT4 FROM TotOntvangen WHERE ID = 3"));
    EXPECT_TRUE(cat4.isNull() || cat4.toLongLong() == 0) << cat4.toString().toStdString();
}

// No calculator on the machine, no help file: the status bar of the page
// shown says so, for a while, and no box comes.
TEST_P(AsADutchUser, AMissingCalculatorOrHelpFileIsSaidInTheStatusBar)
{
    QTemporaryDir leeg;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", leeg.path().toLocal8Bit());
    QFile::remove(ui::helpFilePath());
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        pressKey(Qt::Key_F1);
        EXPECT_EQ(zichtbareMelding(w, false),
                  QStringLiteral("Geen helpbestand gevonden: ") + ui::helpFilePath());
        // The words and the file's name stand whole; a long folder is
        // shortened in its middle, and the tooltip holds it all.
        const auto heelOpDeNaam = [](ui::StatusMessage* melding, const QString& woorden,
                                     const QString& naam) {
            ASSERT_NE(melding, nullptr);
            EXPECT_TRUE(melding->text().startsWith(woorden)) << melding->text().toStdString();
            EXPECT_TRUE(melding->text().endsWith(QLatin1Char('/') + naam))
                << melding->text().toStdString();
            EXPECT_EQ(melding->toolTip(), melding->currentMessage());
        };
        heelOpDeNaam(
            w.StatusBar_Ontv->findChild<ui::StatusMessage*>(QStringLiteral("Melding_Ontv")),
            QStringLiteral("Geen helpbestand gevonden: "), QStringLiteral("Qor.chm"));
        QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
        waitForEvents();
        EXPECT_EQ(zichtbareMelding(w), QStringLiteral("Geen rekenmachine gevonden"));

        pressKey(Qt::Key_PageDown);
        ASSERT_EQ(w.PageControl1->currentIndex(), 1);
        QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
        waitForEvents();
        auto* melding = w.StatusBar_Overzicht->findChild<ui::StatusMessage*>(
            QStringLiteral("Melding_Overzicht"));
        ASSERT_NE(melding, nullptr);
        EXPECT_TRUE(melding->isVisible());
        EXPECT_EQ(melding->geometry(), w.ProgressBar1->geometry());
        EXPECT_EQ(melding->currentMessage(), QStringLiteral("Geen eurocalculator gevonden: ") +
                                                 QDir::currentPath() +
                                                 QStringLiteral("/Calculator"));
        heelOpDeNaam(melding, QStringLiteral("Geen eurocalculator gevonden: "),
                     QStringLiteral("Calculator"));
        pressKey(Qt::Key_F12);
    });
    qputenv("PATH", path);
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
}

// What a screen reader reads, through Qt's accessibility interface: every
// control a person uses has a Dutch name and says what it is for; the grid's
// current cell says its column with its value, the cell editor its column,
// the status bar what its panels show.
TEST_P(AsADutchUser, AScreenReaderReadsEveryControlInDutch)
{
    const auto lees = [](QObject* object, QAccessible::Text what) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
        return iface ? iface->text(what) : QStringLiteral("<geen interface>");
    };
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        const std::pair<QWidget*, QString> controls[] = {
            {w.MainMenu1, QStringLiteral("Menu")},
            {w.Aangifte1, QStringLiteral("Aangifte")},
            {w.SpeedButton1, QStringLiteral("Eurocalculator")},
            {w.SpeedButton2, QStringLiteral("Regel verwijderen")},
            {w.SpeedButton3, QStringLiteral("Rekenmachine")},
            {w.SpeedButtonWisselMan, QStringLiteral("Belastingplichtige")},
            {w.SpeedButtonWisselVrouw, QStringLiteral("Partner")},
            {w.Panel_Header, QStringLiteral("Aangever")},
            {w.PageControl1, QStringLiteral("Pagina's")},
            {w.DBGrid_OntvRente, QStringLiteral("Regels")},
            {w.Memo_Gerestitueerde, QStringLiteral("Toelichting")},
            {w.DBEdit1, QStringLiteral("Totaal categorie 1")},
            {w.DBEdit2, QStringLiteral("Totaal categorie 2")},
            {w.DBEdit6, QStringLiteral("Totaal categorie 3")},
            {w.DBLineEdit1, QStringLiteral("Totaal categorie 4")},
            {w.DBEdit5, QStringLiteral("Totaal gerestitueerde bedragen")},
            {w.StatusBar_Ontv, QStringLiteral("Status invoer")},
            {w.StatusBar_Overzicht, QStringLiteral("Status overzicht")},
            {w.ProgressBar_Ontvangen, QStringLiteral("Voortgang")},
        };
        for (const auto& [control, naam] : controls) {
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_EQ(lees(control, QAccessible::Name), naam);
            if (!qobject_cast<ui::TAdvStatusBar*>(control)) {
                EXPECT_FALSE(lees(control, QAccessible::Description).isEmpty());
            }
        }

        // The grid: its columns by their Dutch names, its current cell with
        // its column and value.
        ui::DBGrid* grid = w.DBGrid_OntvRente;
        const QStringList kolommen{QStringLiteral("Categorie"), QStringLiteral("Omschrijving"),
                                   QStringLiteral("Bedrag")};
        for (int kolom = 0; kolom < 3; ++kolom)
            EXPECT_EQ(
                grid->model()->headerData(kolom, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
                kolommen[kolom]);
        grid->setFocus();
        waitForEvents();
        QAccessibleInterface* rooster = QAccessible::queryAccessibleInterface(grid);
        ASSERT_NE(rooster, nullptr);
        ASSERT_NE(rooster->tableInterface(), nullptr);
        EXPECT_EQ(rooster->tableInterface()->columnCount(), 3);
        for (int kolom = 0; kolom < 3; ++kolom) {
            if (kolom > 0)
                pressKey(Qt::Key_Tab);
            const QModelIndex huidig = grid->currentIndex();
            ASSERT_EQ(huidig.column(), kolom);
            QAccessibleInterface* cel = rooster->focusChild();
            ASSERT_NE(cel, nullptr);
            EXPECT_EQ(cel->text(QAccessible::Name),
                      kolommen[kolom] + QStringLiteral(": ") + huidig.data().toString());
        }
        const QModelIndex bedrag = grid->currentIndex();
        EXPECT_EQ(rooster->tableInterface()->cellAt(bedrag.row(), 2)->text(QAccessible::Name),
                  QStringLiteral("Bedrag: 350"));
        // Typing in a cell: the editor says its column.
        typeText(QStringLiteral("4"));
        ASSERT_NE(grid->inplaceEditor(), nullptr);
        EXPECT_EQ(lees(grid->inplaceEditor(), QAccessible::Name), QStringLiteral("Bedrag"));
        testui::render(*w.StatusBar_Ontv);
        EXPECT_EQ(lees(w.StatusBar_Ontv, QAccessible::Description),
                  QStringLiteral("Wijzigen, J. de Vries, Bel.plichtige"));
        pressKey(Qt::Key_Escape); // the cell
        pressKey(Qt::Key_Escape); // the line

        // The status bar says what its panels show: the state, the name, the
        // role.
        testui::render(*w.StatusBar_Ontv);
        EXPECT_EQ(lees(w.StatusBar_Ontv, QAccessible::Description),
                  QStringLiteral("Bladeren, J. de Vries, Bel.plichtige"));
        pressKey(Qt::Key_F12);
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, AsADutchUser, ::testing::ValuesIn(windowEngines),
                         engineParamName);

} // namespace
