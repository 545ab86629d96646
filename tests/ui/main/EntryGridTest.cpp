// The entry grid driven with real key presses on the offscreen platform, on
// every engine, checked in the database and on the widgets.
#include "ui/main/EntryGrid.h"

#include "core/Errors.h"
#include "data/ModuleState.h"
#include "ui/components/MessageBoxes.h"
#include "ui/dbaware/DBGridInplaceEdit.h"
#include "ui/dbaware/GridTestSupport.h"
#include "ui/main/TFrm_Hoofd.h"
#include "ui/main/WindowWiring.h"

#include <QClipboard>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QStyle>

#include <gtest/gtest.h>

#include <map>

namespace {

using gridtest::press;
using gridtest::type;
using testsupport::EngineTest;

const QColor kRood(255, 0, 0);
const QColor kWit(255, 255, 255);
const QColor kZilver(192, 192, 192);
const QColor kGrijs(128, 128, 128);

// ---- what needs no database

struct WidthCase
{
    int width;
    std::array<int, 3> expected;
};

class KolomBreedtesCase : public ::testing::TestWithParam<WidthCase>
{
};

TEST_P(KolomBreedtesCase, ExactIntegerWidthsThatAddUpToTheGrid)
{
    EXPECT_EQ(ui::EntryGrid::columnWidths(GetParam().width), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Widths, KolomBreedtesCase,
                         ::testing::Values(WidthCase{777, {47, 621, 109}},
                                           WidthCase{776, {47, 620, 109}},
                                           // 14 * 50 / 100 is exactly 7, not 8.
                                           WidthCase{50, {3, 40, 7}}, WidthCase{100, {6, 80, 14}},
                                           // Too narrow to add up: nothing is widened.
                                           WidthCase{3, {1, 2, 1}}, WidthCase{1, {1, 1, 1}},
                                           WidthCase{0, {0, 0, 0}}));

struct KeyCase
{
    int column;
    char16_t typed;
    char16_t expected; // 0: discarded
};

class KeyPressCase : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(KeyPressCase, ColumnTakesOnlyItsCharactersAndNamesItselfInPanelOne)
{
    std::unique_ptr<ui::DBGrid> grid(ui::EntryGrid::createGrid(nullptr));
    std::map<int, QString> panels;
    ui::EntryGrid entry(grid.get(), nullptr,
                        [&](int panel, const QString& text) { panels[panel] = text; });
    grid->setSelectedIndex(GetParam().column);
    QChar key(GetParam().typed);
    entry.DBGrid_OntvRenteKeyPress(key);
    EXPECT_EQ(key.unicode(), GetParam().expected);
    EXPECT_EQ(panels[1], ui::EntryGrid::columnName(GetParam().column));
}

INSTANTIATE_TEST_SUITE_P(Characters, KeyPressCase,
                         ::testing::Values(KeyCase{0, u'1', u'1'}, KeyCase{0, u'2', u'2'},
                                           KeyCase{0, u'4', u'4'}, KeyCase{0, 8, 8},
                                           KeyCase{0, u'3', 0}, KeyCase{0, u'a', 0},
                                           KeyCase{0, u'-', 0}, KeyCase{2, u'7', u'7'},
                                           KeyCase{2, u'-', u'-'}, KeyCase{2, u'%', u'%'},
                                           KeyCase{2, u'\'', u'\''}, KeyCase{2, 8, 8},
                                           KeyCase{2, u'a', 0}, KeyCase{2, u'E', 0},
                                           // Taken, so that the amount field refuses
                                           // "12,50" rather than it becoming 1250.
                                           KeyCase{2, u'.', u'.'}, KeyCase{2, u',', u','},
                                           // No editor yet: the key that opens it stays as typed.
                                           KeyCase{1, u'a', u'a'}, KeyCase{1, u'3', u'3'}));

TEST(EntryGridNames, ComponentsCarryTheirNamesAndTheMemoTexts)
{
    QWidget parent;
    ui::DBGrid* grid = ui::EntryGrid::createGrid(&parent);
    QPlainTextEdit* memo = ui::EntryGrid::createMemo(&parent);
    EXPECT_EQ(grid->objectName(), QStringLiteral("DBGrid_OntvRente"));
    EXPECT_EQ(memo->objectName(), QStringLiteral("Memo_Gerestitueerde"));
    ASSERT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("CAT"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("OMSCHRIJVING"));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("BEDRAG"));
    EXPECT_FALSE(grid->options().testFlag(ui::DBGrid::ColumnLines));
    EXPECT_TRUE(grid->options().testFlag(ui::DBGrid::RowLines));
    EXPECT_FALSE(grid->verticalHeader()->isVisible());

    const QStringList cat = ui::EntryGrid::memoLines(0);
    ASSERT_EQ(cat.size(), 5);
    EXPECT_EQ(cat[0], QStringLiteral("Cat 1 = Alimentatie, uitgaven monumentenpand, Agaathlening "
                                     "en overige teruggaven"));
    EXPECT_EQ(cat[2], QStringLiteral("Cat 3 = Vervallen (was: Teruggave WAZ premies)"));
    EXPECT_EQ(cat[4], QString(12, QLatin1Char(' ')) +
                          QStringLiteral("óf waarde van lijfrente- of pensioenovereenkomst die "
                                         "niet meer aan de voorwaarden voldoet."));
    EXPECT_EQ(ui::EntryGrid::memoLines(1), QStringList{QStringLiteral("Omschrijving")});
    EXPECT_EQ(ui::EntryGrid::memoLines(2), QStringList{QStringLiteral("Bedrag")});
}

// ---- the grid on a real table

class EntryGridSession : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure())
            return;
        previousBoxHook = ui::setBoxHook([this](const ui::BoxRequest& request) {
            boxes.push_back(request);
            return confirmAnswer;
        });
        // The module's wiring, as loading installs it, with the test's window
        // as the newest window, as a call makes its own: a failure that
        // reaches the user comes out as the box the module shows.
        ui::installWindowWiring();
        ui::Frm_Hoofd = window.window();
    }

    void TearDown() override
    {
        entry.reset();
        ui::Frm_Hoofd = nullptr;
        ui::setBoxHook(previousBoxHook);
        EngineTest::TearDown();
    }

    // The texts of the error boxes shown so far.
    QStringList reported() const
    {
        QStringList texts;
        for (const ui::BoxRequest& box : boxes)
            if (box.kind == ui::BoxKind::Error)
                texts << box.text;
        return texts;
    }
    std::string reportedText() const { return reported().join(QLatin1Char('\n')).toStdString(); }
    void clearReported() { boxes.clear(); }

    // Opens the table and shows the grid with the focus in it.
    void start()
    {
        ontv = gridtest::openTable(*db, QStringLiteral("Ontvangen"), QStringLiteral("Tbl_Ontv"));
        grid = window.add(ui::EntryGrid::createGrid(window.window()));
        memo = window.add(ui::EntryGrid::createMemo(window.window()));
        grid->setDataSource(ontv.source.get());
        entry = std::make_unique<ui::EntryGrid>(
            grid, memo, [this](int panel, const QString& text) { panels[panel] = text; });
        entry->setMessageSetter([this](const QString& text) { melding = text; });
        // As the data module's new-record handler does.
        ontv.table->setHandler(db::DataSetEvent::NewRecord,
                               [this](db::DataSet&) { grid->setSelectedIndex(0); });
        ASSERT_TRUE(window.show());
        window.elsewhere()->setFocus();
        grid->setFocus();
        ASSERT_TRUE(grid->hasFocus());
    }

    // Starts a new line with the keyboard: Down from the grid, once more when
    // the first Down only reached the last line.
    void newLine()
    {
        grid->setFocus();
        press(Qt::Key_Down);
        if (tbl()->state() != db::DataSetState::Insert)
            press(Qt::Key_Down);
        ASSERT_EQ(tbl()->state(), db::DataSetState::Insert);
    }

    db::DataSet* tbl() { return ontv.table.get(); }
    db::Field* field(const char* name) { return tbl()->fieldByName(QString::fromLatin1(name)); }

    QColor pixelIn(int row, int column)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        const QImage image = grid->viewport()->grab().toImage();
        // Near the top right corner: background, clear of text and lines.
        return image.pixelColor(cell.right() - 2, cell.top() + 2);
    }

    int pixelsIn(int row, int column, const std::function<bool(const QColor&)>& counts)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        const QImage image = grid->viewport()->grab().toImage();
        int count = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                count += counts(image.pixelColor(x, y));
        return count;
    }

    int redPixelsIn(int row, int column)
    {
        return pixelsIn(row, column, [](const QColor& c) {
            return c.red() > 200 && c.green() < 80 && c.blue() < 80;
        });
    }

    QVariantList storedLine(qint64 nr = -1)
    {
        QSqlQuery q(db->sql());
        q.prepare(nr < 0 ? QStringLiteral("SELECT CAT, OMSCHRIJVING, BEDRAG FROM Ontvangen")
                         : QStringLiteral(
                               "SELECT CAT, OMSCHRIJVING, BEDRAG FROM Ontvangen WHERE NR = ?"));
        if (nr >= 0)
            q.addBindValue(nr);
        if (!q.exec() || !q.next())
            return {};
        return {q.value(0).toString().trimmed(), q.value(1), q.value(2)};
    }

    gridtest::TestWindow window;
    gridtest::OpenedTable ontv;
    ui::DBGrid* grid = nullptr;
    QPlainTextEdit* memo = nullptr;
    std::unique_ptr<ui::EntryGrid> entry;
    std::map<int, QString> panels;
    QString melding;
    std::vector<ui::BoxRequest> boxes;
    bool confirmAnswer = true;
    ui::BoxHook previousBoxHook;
};

TEST_P(EntryGridSession, KeyboardAloneKeepsTheList)
{
    ASSERT_NO_FATAL_FAILURE(start());
    press(Qt::Key_Down); // an empty list: a new line
    ASSERT_EQ(tbl()->state(), db::DataSetState::Insert);
    EXPECT_EQ(grid->selectedIndex(), 0);

    type(QStringLiteral("3a")); // refused in the category column
    EXPECT_FALSE(tbl()->modified());
    EXPECT_TRUE(field("CAT")->isNull());
    EXPECT_TRUE(!grid->inplaceEditor() || grid->inplaceEditor()->text().isEmpty());

    type(QStringLiteral("1"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->selectedIndex(), 1);
    EXPECT_EQ(field("CAT")->asString().trimmed(), QStringLiteral("1"));

    type(QStringLiteral("ab")); // a capital at the start only
    press(Qt::Key_Return);
    EXPECT_EQ(grid->selectedIndex(), 2);
    EXPECT_EQ(field("OMSCHRIJVING")->asString(), QStringLiteral("Ab"));

    type(QStringLiteral("-250"));
    EXPECT_EQ(panels[1], QStringLiteral("Bedrag"));
    press(Qt::Key_Return); // posts and starts the next line in the category column
    EXPECT_EQ(reportedText(), "");
    EXPECT_EQ(tbl()->state(), db::DataSetState::Insert);
    EXPECT_EQ(tbl()->recordCount(), 2);
    EXPECT_EQ(grid->selectedIndex(), 0);
    EXPECT_EQ(storedLine(), (QVariantList{QStringLiteral("1"), QStringLiteral("Ab"), -250}));

    // The stored line is not the current one: its negative amount is red.
    grid->viewport()->repaint();
    EXPECT_EQ(grid->cellColors(0, 2).text, kRood);
    EXPECT_EQ(grid->cellColors(0, 2).background, kWit);
    EXPECT_NE(grid->cellColors(0, 1).text, kRood);
    EXPECT_GT(redPixelsIn(0, 2), 0);
    EXPECT_EQ(redPixelsIn(0, 1), 0);

    // Leaving the grid drops the untouched new line.
    window.elsewhere()->setFocus();
    EXPECT_EQ(tbl()->state(), db::DataSetState::Browse);
    EXPECT_EQ(tbl()->recordCount(), 1);
    EXPECT_EQ(gridtest::countRows(*db, QStringLiteral("Ontvangen")), 1);

    // Back in the grid the line is current again, and white like its row.
    grid->setFocus();
    EXPECT_EQ(tbl()->currentRow(), 0);
    EXPECT_EQ(grid->cellColors(0, 2).text, kWit);
}

TEST_P(EntryGridSession, EnteringTheGridGoesToTheLastLine)
{
    for (int i = 1; i <= 3; ++i)
        gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("regel"), i);
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(tbl()->currentRow(), 2);
    press(Qt::Key_Up);
    EXPECT_EQ(tbl()->currentRow(), 1);
    window.elsewhere()->setFocus();
    grid->setFocus();
    EXPECT_EQ(tbl()->currentRow(), 2);
}

TEST_P(EntryGridSession, RowColoursWhileBrowsingAndEditing)
{
    gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    gridtest::addLine(*db, QStringLiteral("2"), QStringLiteral("twee"), 20);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(tbl()->currentRow(), 1);
    ASSERT_EQ(grid->selectedIndex(), 0);
    grid->viewport()->repaint();
    EXPECT_EQ(grid->cellColors(1, 0).background, ui::EntryGrid::KleurHuidigeCel);
    EXPECT_EQ(grid->cellColors(1, 1).background, ui::EntryGrid::KleurHuidigeRegel);
    EXPECT_EQ(grid->cellColors(1, 1).text, kWit);
    EXPECT_EQ(grid->cellColors(0, 1).background, kWit);
    EXPECT_EQ(pixelIn(1, 1), ui::EntryGrid::KleurHuidigeRegel);
    EXPECT_EQ(pixelIn(0, 1), kWit);

    type(QStringLiteral("4")); // the line is being edited
    ASSERT_EQ(tbl()->state(), db::DataSetState::Edit);
    EXPECT_EQ(grid->cellColors(1, 1).background, kZilver);
    EXPECT_EQ(grid->cellColors(1, 0).background, kGrijs);
    EXPECT_EQ(pixelIn(1, 1), kZilver);
    EXPECT_EQ(pixelIn(0, 1), kWit);
    // The row being edited reads black on silver, not white (about 1.8:1).
    EXPECT_EQ(grid->cellColors(1, 1).text, QColor(0, 0, 0));
    EXPECT_EQ(grid->cellColors(1, 2).text, QColor(0, 0, 0));
    EXPECT_GT(pixelsIn(1, 1, [](const QColor& c) { return c.lightness() < 60; }), 20)
        << "the description is drawn in black";
    EXPECT_EQ(pixelsIn(1, 1, [](const QColor& c) { return c.lightness() > 240; }), 0)
        << "and nothing of it in white";
    // The key pressed in the grid turned the cell editor yellow.
    type(QStringLiteral("4"));
    EXPECT_EQ(grid->inplaceEditor()->color(), QColor(255, 255, 0));

    press(Qt::Key_Up); // leaving the line posts it
    EXPECT_EQ(tbl()->state(), db::DataSetState::Browse);
    EXPECT_EQ(storedLine(2).value(0), QStringLiteral("4"));
    grid->viewport()->repaint();
    EXPECT_EQ(grid->cellColors(0, 1).background, ui::EntryGrid::KleurHuidigeRegel);
    EXPECT_EQ(pixelIn(1, 1), kWit);
    EXPECT_EQ(pixelIn(0, 1), ui::EntryGrid::KleurHuidigeRegel);
}

TEST_P(EntryGridSession, MemoExplainsTheCursorsColumn)
{
    gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    ASSERT_NO_FATAL_FAILURE(start());
    for (int column : {0, 1, 2}) {
        grid->setSelectedIndex(column);
        grid->viewport()->repaint();
        EXPECT_EQ(memo->toPlainText(), ui::EntryGrid::memoLines(column).join(QLatin1Char('\n')))
            << column;
    }
}

TEST_P(EntryGridSession, TheMemoSendsTheFocusBackToTheGrid)
{
    gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    ASSERT_NO_FATAL_FAILURE(start());
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(memo->focusPolicy(), Qt::ClickFocus); // not a tab stop
}

TEST_P(EntryGridSession, FirstKeyBeforeAnyEditorStaysAsTyped)
{
    gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("oud"), 10);
    ASSERT_NO_FATAL_FAILURE(start());
    press(Qt::Key_Right);
    ASSERT_EQ(grid->selectedIndex(), 1);
    ASSERT_EQ(grid->inplaceEditor(), nullptr);
    type(QStringLiteral("ab"));
    press(Qt::Key_Up);
    EXPECT_EQ(storedLine().value(1).toString(), QStringLiteral("ab"));
    // Now the editor exists: the key that opens it replaces the cell's text,
    // so it stands at the start and becomes a capital.
    ASSERT_NE(grid->inplaceEditor(), nullptr);
    type(QStringLiteral("cd"));
    window.elsewhere()->setFocus(); // the exit's refresh posts the line
    EXPECT_EQ(storedLine().value(1).toString(), QStringLiteral("Cd"));
}

// A description typed from its start with "ij" begins with the Dutch
// capital IJ; everywhere else the letters stay as typed.
TEST_P(EntryGridSession, DescriptionsBeginWithTheDutchCapitalIJ)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const std::pair<QString, QString> gevallen[] = {
        {QStringLiteral("ijzerhandel"), QStringLiteral("IJzerhandel")},
        {QStringLiteral("ik ijs"), QStringLiteral("Ik ijs")},
        {QStringLiteral("bij ij"), QStringLiteral("Bij ij")},
        {QStringLiteral("Ijssel"), QStringLiteral("IJssel")},
    };
    for (const auto& [typed, stored] : gevallen) {
        SCOPED_TRACE(typed.toStdString());
        ASSERT_NO_FATAL_FAILURE(newLine());
        type(QStringLiteral("1"));
        press(Qt::Key_Return);
        type(typed);
        press(Qt::Key_Return);
        type(QStringLiteral("10"));
        press(Qt::Key_Return);
        press(Qt::Key_Escape);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT OMSCHRIJVING FROM Ontvangen WHERE NR = "
                                            "(SELECT MAX(NR) FROM Ontvangen)"))
                      .toString(),
                  stored);
    }
}

TEST_P(EntryGridSession, CtrlDeleteAsksFirst)
{
    gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    gridtest::addLine(*db, QStringLiteral("2"), QStringLiteral("twee"), 20);
    ASSERT_NO_FATAL_FAILURE(start());
    confirmAnswer = false;
    press(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::BoxKind::Confirmation);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Regel verwijderen?"));
    EXPECT_EQ(gridtest::countRows(*db, QStringLiteral("Ontvangen")), 2);
    confirmAnswer = true;
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(gridtest::countRows(*db, QStringLiteral("Ontvangen")), 1);
    EXPECT_EQ(storedLine().value(1).toString(), QStringLiteral("een"));
}

TEST_P(EntryGridSession, ColumnWidthsFitTheGrid)
{
    ASSERT_NO_FATAL_FAILURE(start());
    grid->setFixedWidth(777);
    ui::EntryGrid::KolomBreedtes(grid);
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    const int less =
        (scrollBar + 4 + 2) / 3; // 777 - (777 - scroll bar - 4), rounded up, per column
    EXPECT_EQ(grid->columnWidth(0), 47 - less);
    EXPECT_EQ(grid->columnWidth(1), 621 - less);
    EXPECT_EQ(grid->columnWidth(2), 109 - less);
    EXPECT_LE(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2),
              grid->viewport()->width());
}

// A value the amount field cannot take is cleared and marked red, with
// nothing else of the line lost; the line is then finished normally.
TEST_P(EntryGridSession, BadAmountsAreClearedAndMarkedRed)
{
    for (const char* bad : {"12%", "99999999999999999999", "1'2", "-"}) {
        SCOPED_TRACE(bad);
        if (!ontv.table) {
            ASSERT_NO_FATAL_FAILURE(start());
        }
        clearReported();
        ASSERT_NO_FATAL_FAILURE(newLine());
        type(QStringLiteral("2"));
        press(Qt::Key_Return);
        type(QStringLiteral("premie"));
        press(Qt::Key_Return);
        type(QString::fromLatin1(bad));
        press(Qt::Key_Return);
        EXPECT_EQ(reportedText(), "");
        ASSERT_NE(grid->inplaceEditor(), nullptr);
        EXPECT_TRUE(grid->inplaceEditor()->text().isEmpty());
        EXPECT_EQ(grid->inplaceEditor()->color(), kRood);
        EXPECT_EQ(tbl()->state(), db::DataSetState::Insert);
        EXPECT_EQ(field("CAT")->asString().trimmed(), QStringLiteral("2"));
        EXPECT_EQ(field("OMSCHRIJVING")->asString(), QStringLiteral("Premie"));
        const qint64 before = gridtest::countRows(*db, QStringLiteral("Ontvangen"));

        type(QStringLiteral("5"));
        EXPECT_EQ(grid->inplaceEditor()->color(), QColor(255, 255, 0));
        press(Qt::Key_Return);
        EXPECT_EQ(reportedText(), "");
        EXPECT_EQ(gridtest::countRows(*db, QStringLiteral("Ontvangen")), before + 1);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT MAX(BEDRAG) FROM Ontvangen")).toLongLong(), 5);
    }
}

// A failure that is not an input error (the database refusing the post) is
// reported, and what the user typed stays in the line.
TEST_P(EntryGridSession, PostFailureIsReportedAndKeepsTheLine)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ontv.table->setHandler(db::DataSetEvent::BeforePost, [](db::DataSet&) {
        throw core::DatabaseError("lock conflict on no wait transaction");
    });
    press(Qt::Key_Down);
    type(QStringLiteral("4"));
    press(Qt::Key_Return);
    type(QStringLiteral("afkoop"));
    press(Qt::Key_Return);
    type(QStringLiteral("300"));
    press(Qt::Key_Return);
    EXPECT_EQ(reported(), QStringList{QStringLiteral("lock conflict on no wait transaction.")});
    EXPECT_EQ(tbl()->state(), db::DataSetState::Insert);
    EXPECT_EQ(field("BEDRAG")->asLargeInt(), 300);
    EXPECT_EQ(field("OMSCHRIJVING")->asString(), QStringLiteral("Afkoop"));
    ASSERT_NE(grid->inplaceEditor(), nullptr);
    EXPECT_NE(grid->inplaceEditor()->color(), kRood);
    EXPECT_EQ(gridtest::countRows(*db, QStringLiteral("Ontvangen")), 0);

    // Once the database takes it, the same Enter stores the line.
    ontv.table->setHandler(db::DataSetEvent::BeforePost, nullptr);
    clearReported();
    grid->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(reportedText(), "");
    EXPECT_EQ(storedLine(), (QVariantList{QStringLiteral("4"), QStringLiteral("Afkoop"), 300}));
}

// Leaving the grid with an amount its field refuses: the focus comes back to
// the cell, which is cleared and marked red; the line stays to be finished.
TEST_P(EntryGridSession, LeavingWithABadAmountComesBackToTheCell)
{
    ASSERT_NO_FATAL_FAILURE(start());
    press(Qt::Key_Down);
    type(QStringLiteral("1"));
    press(Qt::Key_Return);
    type(QStringLiteral("alimentatie"));
    press(Qt::Key_Return);
    type(QStringLiteral("1%"));
    window.elsewhere()->setFocus();
    EXPECT_EQ(reportedText(), "");
    ASSERT_NE(grid->inplaceEditor(), nullptr);
    EXPECT_TRUE(grid->inplaceEditor()->hasFocus());
    EXPECT_TRUE(grid->inplaceEditor()->text().isEmpty());
    EXPECT_EQ(grid->inplaceEditor()->color(), kRood);
    EXPECT_EQ(tbl()->state(), db::DataSetState::Insert);
    EXPECT_EQ(field("OMSCHRIJVING")->asString(), QStringLiteral("Alimentatie"));
    EXPECT_EQ(gridtest::countRows(*db, QStringLiteral("Ontvangen")), 0);
}

TEST_P(EntryGridSession, TitleRowInTheBackgroundColourWithWhiteTitles)
{
    ASSERT_NO_FATAL_FAILURE(start());
    QHeaderView* header = grid->horizontalHeader();
    const QImage image = header->grab().toImage();
    const int x = header->sectionViewportPosition(1) + header->sectionSize(1) - 10;
    EXPECT_EQ(image.pixelColor(x, header->height() / 2), ui::EntryGrid::KleurAchtergrond);
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x2 = 0; x2 < header->sectionSize(0); ++x2)
            if (image.pixelColor(x2, y).lightness() > 200)
                ++white;
    EXPECT_GT(white, 5); // the title "CAT" in white
}

// Lines between rows, none between columns.
TEST_P(EntryGridSession, LinesBetweenRowsOnly)
{
    gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    gridtest::addLine(*db, QStringLiteral("2"), QStringLiteral("twee"), 20);
    ASSERT_NO_FATAL_FAILURE(start());
    tbl()->last();
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    const QImage image = grid->viewport()->grab().toImage();
    EXPECT_NE(image.pixelColor(cell.right() - 8, cell.bottom()), kWit); // the row line
    EXPECT_EQ(image.pixelColor(cell.right(), cell.top() + 2), kWit);    // no column line
}

// Pasted text keeps to the key rule of its column: in the category column
// each character counts as typed, so only "1", "2" and "4" get in, and a
// paste with none of them leaves the cell and the line as they were. The
// other columns take a paste as it is. One line per case, each stored.
enum class PasteBy { CtrlV, ShiftInsert, ContextMenu, Drop };

struct PasteCase
{
    const char* name;
    int column;
    const char16_t* clipboard;
    PasteBy by;
    bool clearFirst;          // Backspace on the selected text before the paste
    const char16_t* expected; // the cell's text after the paste, and stored
};

const PasteCase kPasteCases[] = {
    {"letter", 0, u"x", PasteBy::CtrlV, false, u"1"},
    {"category", 0, u"4", PasteBy::CtrlV, false, u"4"},
    {"lapsedCategory", 0, u"3", PasteBy::ShiftInsert, false, u"1"},
    {"spreadsheetCell", 0, u" 2\r\n", PasteBy::CtrlV, false, u"2"},
    {"lettersAroundACode", 0, u"a4b", PasteBy::ShiftInsert, false, u"4"},
    {"oneCharacterField", 0, u"24", PasteBy::CtrlV, false, u"2"},
    {"backspaceIsNoText", 0, u"\b", PasteBy::CtrlV, false, u"1"},
    {"fullwidthFour", 0, u"\uFF14", PasteBy::CtrlV, false, u"1"},
    {"menuLetter", 0, u"x", PasteBy::ContextMenu, false, u"1"},
    {"menuCategory", 0, u"2", PasteBy::ContextMenu, false, u"2"},
    {"dropLetter", 0, u"x", PasteBy::Drop, true, u""},
    {"dropLetterAndCode", 0, u"x4", PasteBy::Drop, true, u"4"},
    {"description", 1, u"abc", PasteBy::CtrlV, false, u"abc"},
    {"menuDescription", 1, u"x y", PasteBy::ContextMenu, false, u"x y"},
    {"amount", 2, u"-75", PasteBy::ShiftInsert, false, u"-75"},
};

TEST_P(EntryGridSession, PasteKeepsToTheColumnsKeyRule)
{
    std::vector<qint64> lines;
    for (std::size_t i = 0; i < std::size(kPasteCases); ++i)
        lines.push_back(gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10));
    ASSERT_NO_FATAL_FAILURE(start());
    press(Qt::Key_Home, Qt::ControlModifier);
    for (std::size_t i = 0; i < std::size(kPasteCases); ++i) {
        const PasteCase& c = kPasteCases[i];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(tbl()->currentRow(), int(i));
        ASSERT_EQ(tbl()->state(), db::DataSetState::Browse);
        grid->setSelectedIndex(c.column);
        if (!grid->editorMode())
            press(Qt::Key_F2);
        ASSERT_TRUE(grid->editorMode());
        ui::DBGridInplaceEdit* editor = grid->inplaceEditor();
        press(Qt::Key_A, Qt::ControlModifier);
        if (c.clearFirst)
            press(Qt::Key_Backspace);
        const QString before = editor->text();
        const bool modifiedBefore = tbl()->modified() || grid->editorModified();

        const QString text = QString::fromUtf16(c.clipboard);
        QGuiApplication::clipboard()->setText(text);
        switch (c.by) {
        case PasteBy::CtrlV:
            press(Qt::Key_V, Qt::ControlModifier);
            break;
        case PasteBy::ShiftInsert:
            press(Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case PasteBy::ContextMenu: {
            // A right click through the window, as the platform delivers it.
            const QPoint at = editor->mapTo(window.window(), editor->rect().center());
            QTest::mouseClick(window.window()->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction* paste = nullptr;
            for (QAction* action : menu->actions())
                if (action->text().startsWith(QStringLiteral("&Paste")))
                    paste = action;
            ASSERT_NE(paste, nullptr);
            ASSERT_TRUE(paste->isEnabled());
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(paste).center());
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            break;
        }
        case PasteBy::Drop: {
            // Qt Test has no drag and drop: the events of a drag from
            // elsewhere that ends on the editor, in the platform's order.
            QMimeData mime;
            mime.setText(text);
            const QPoint at = editor->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(editor, &enter);
            ASSERT_TRUE(enter.isAccepted());
            QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(editor, &move);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(editor, &drop);
            EXPECT_EQ(drop.isAccepted(), QString::fromUtf16(c.expected) != before);
            break;
        }
        }
        const QString expected = QString::fromUtf16(c.expected);
        EXPECT_EQ(editor->text(), expected);
        if (expected == before && !modifiedBefore) {
            // Refused whole: the line is not even in edit.
            EXPECT_EQ(tbl()->state(), db::DataSetState::Browse);
            EXPECT_FALSE(grid->editorModified());
        }
        press(Qt::Key_Down); // posts a changed line
    }
    window.elsewhere()->setFocus();
    EXPECT_EQ(reportedText(), "");
    for (std::size_t i = 0; i < std::size(kPasteCases); ++i) {
        const PasteCase& c = kPasteCases[i];
        SCOPED_TRACE(c.name);
        const QVariantList stored = storedLine(lines[i]);
        ASSERT_EQ(stored.size(), 3);
        EXPECT_EQ(stored.value(c.column).toString().trimmed(), QString::fromUtf16(c.expected));
        const QString untouched[] = {QStringLiteral("1"), QStringLiteral("een"),
                                     QStringLiteral("10")};
        for (int other = 0; other < 3; ++other) {
            if (other != c.column) {
                EXPECT_EQ(stored.value(other).toString().trimmed(), untouched[other]);
            }
        }
    }
}

// What the user typed, where, and why the grid refuses it; each reason stands
// until the next key the grid takes.
struct RefusalCase
{
    const char* name;
    int column;
    QString typed;
    bool enter; // the refusal comes when the cell is left with Enter
    QString reason;
    QString nextKey; // a key the grid takes, which clears the reason; empty: Backspace
};

const RefusalCase kRefusals[] = {
    {"LapsedCategory", 0, QStringLiteral("3"), false,
     QStringLiteral("Categorie 3 is vervallen; kies 1, 2 of 4"), QStringLiteral("1")},
    {"UnknownCategory", 0, QStringLiteral("7"), false,
     QStringLiteral("Categorie 7 bestaat niet; kies 1, 2 of 4"), QStringLiteral("2")},
    {"LetterAsCategory", 0, QStringLiteral("x"), false, QStringLiteral("Categorie: kies 1, 2 of 4"),
     QStringLiteral("4")},
    {"LetterInAmount", 2, QStringLiteral("a"), false,
     QStringLiteral("Bedrag: alleen cijfers, in hele euro's"), QStringLiteral("5")},
    {"CentsWithComma", 2, QStringLiteral("12,50"), true,
     QStringLiteral("Alleen hele euro's, zonder komma of punt"), QStringLiteral("5")},
    {"CentsWithFullStop", 2, QStringLiteral("12.50"), true,
     QStringLiteral("Alleen hele euro's, zonder komma of punt"), QStringLiteral("5")},
    {"ThousandsWithFullStop", 2, QStringLiteral("1.250"), true,
     QStringLiteral("Alleen hele euro's, zonder komma of punt"), QStringLiteral("5")},
    {"AmountBeyond64Bits", 2, QStringLiteral("9223372036854775808"), true,
     QStringLiteral("Bedrag te groot"), QStringLiteral("5")},
    {"NegativeAmountBeyond64Bits", 2, QStringLiteral("-9223372036854775809"), true,
     QStringLiteral("Bedrag te groot"), QStringLiteral("5")},
    // A minus only where the number starts; the one typed inside is not
    // taken.
    {"MinusInside", 2, QStringLiteral("12-"), false,
     QStringLiteral("Bedrag: een minteken alleen aan het begin"), QStringLiteral("5")},
    {"SecondMinus", 2, QStringLiteral("--"), false,
     QStringLiteral("Bedrag: een minteken alleen aan het begin"), QStringLiteral("5")},
    {"QuoteInside", 2, QStringLiteral("12'3"), true,
     QStringLiteral("Geen geldig bedrag; typ hele euro's, zoals 1250 of -250"),
     QStringLiteral("5")},
    {"DescriptionBeyond50", 1, QString(51, QLatin1Char('x')), false,
     QStringLiteral("Omschrijving: ten hoogste 50 tekens"), QString()},
};

TEST_P(EntryGridSession, RefusedInputSaysWhyUntilTheNextKey)
{
    ASSERT_NO_FATAL_FAILURE(start());
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(newLine());
        if (c.column > 0) {
            type(QStringLiteral("1"));
            press(Qt::Key_Return);
        }
        if (c.column > 1) {
            type(QStringLiteral("regel"));
            press(Qt::Key_Return);
        }
        ASSERT_EQ(grid->selectedIndex(), c.column);
        EXPECT_TRUE(melding.isEmpty()) << melding.toStdString();
        type(c.typed);
        if (c.enter)
            press(Qt::Key_Return);
        EXPECT_EQ(melding, c.reason);
        EXPECT_EQ(entry->message(), c.reason);
        EXPECT_EQ(reportedText(), "");
        EXPECT_TRUE(boxes.empty()) << "no box for typing";
        // Nothing stored; the line stays in edit in its column.
        EXPECT_EQ(gridtest::countRows(*db, QStringLiteral("Ontvangen")), 0);
        EXPECT_EQ(tbl()->state(), db::DataSetState::Insert);
        EXPECT_EQ(grid->selectedIndex(), c.column);
        if (c.enter) {
            ASSERT_NE(grid->inplaceEditor(), nullptr);
            EXPECT_EQ(grid->inplaceEditor()->color(), kRood);
            EXPECT_TRUE(grid->inplaceEditor()->text().isEmpty());
        }
        // Shift alone is no key the grid takes.
        press(Qt::Key_Shift);
        EXPECT_EQ(melding, c.reason);
        if (c.nextKey.isEmpty())
            press(Qt::Key_Backspace);
        else
            type(c.nextKey);
        EXPECT_TRUE(melding.isEmpty()) << melding.toStdString();
        // The first Escape takes back the cell, the second the line.
        press(Qt::Key_Escape);
        press(Qt::Key_Escape);
        ASSERT_EQ(tbl()->state(), db::DataSetState::Browse);
    }
}

TEST_P(EntryGridSession, AnEmptyListSaysHowToStart)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QString hint = QStringLiteral("Druk op Insert voor een nieuwe regel");
    EXPECT_EQ(melding, hint);
    press(Qt::Key_Down); // a new line: the hint has done its work
    ASSERT_EQ(tbl()->state(), db::DataSetState::Insert);
    EXPECT_TRUE(melding.isEmpty()) << melding.toStdString();
    press(Qt::Key_Escape);
    ASSERT_EQ(tbl()->state(), db::DataSetState::Browse);
    EXPECT_EQ(melding, hint) << "the line was dropped: the list is empty again";
    // A refusal's reason goes before the hint, and the hint comes back after.
    press(Qt::Key_Down);
    type(QStringLiteral("3"));
    EXPECT_EQ(melding, QStringLiteral("Categorie 3 is vervallen; kies 1, 2 of 4"));
    type(QStringLiteral("1"));
    press(Qt::Key_Return);
    type(QStringLiteral("alimentatie"));
    press(Qt::Key_Return);
    type(QStringLiteral("100"));
    press(Qt::Key_Return); // stored; a new line starts
    press(Qt::Key_Escape);
    ASSERT_EQ(gridtest::countRows(*db, QStringLiteral("Ontvangen")), 1);
    EXPECT_TRUE(melding.isEmpty()) << melding.toStdString();
    tbl()->close();
    EXPECT_TRUE(melding.isEmpty()) << "a closed table is no empty list";
}

GR_INSTANTIATE_FOR_ALL_ENGINES(EntryGridSession);

} // namespace
