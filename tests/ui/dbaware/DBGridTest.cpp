// The general data-aware grid on a real table of every engine: how it
// follows and drives its dataset under the keyboard and the mouse.
#include "ui/dbaware/DBGrid.h"

#include "core/Errors.h"
#include "db/FailureReporter.h"
#include "ui/dbaware/DBGridInplaceEdit.h"
#include "ui/dbaware/GridTestSupport.h"

#include "support/BoxCloser.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using gridtest::press;
using gridtest::type;
using testsupport::EngineTest;

// Opening the grid is left to start(), so that a test can first put its own rows in the table.
class DBGridTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        previous = db::setFailureReporter([this](std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                failures.push_back(&typeid(e));
                // Kept beside the type to explain a failed expectation.
                messages << QString::fromStdString(e.what());
            }
        });
    }
    void TearDown() override
    {
        db::setFailureReporter(previous);
        EngineTest::TearDown();
    }

    // Call it after adding rows. Its assertions leave only this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void start()
    {
        ontv = gridtest::openTable(*db, QStringLiteral("Ontvangen"), QStringLiteral("Tbl_Ontv"));
        grid = window.add(new ui::DBGrid(window.window()));
        // The order fixes the indexes used in the tests: 0 is CAT, 1 OMSCHRIJVING, 2 BEDRAG.
        grid->setColumns(QStringList{QStringLiteral("CAT"), QStringLiteral("OMSCHRIJVING"),
                                     QStringLiteral("BEDRAG")});
        grid->setDataSource(ontv.source.get());
        ASSERT_TRUE(window.show());
        // Key presses go to the widget with the focus, so the tests depend on this.
        grid->setFocus();
        ASSERT_TRUE(grid->hasFocus());
    }

    db::Table* tbl() { return ontv.table.get(); }
    // Reads past the dataset, to show what was really posted. A column name cannot be bound as a
    // parameter, so it is put into the text, while the row number is bound. Trimming removes
    // padding at the ends, so this cannot be used to check outer spaces.
    QString stored(const char* column, qint64 nr)
    {
        return db
            ->scalar(QStringLiteral("SELECT %1 FROM Ontvangen WHERE NR = :NR")
                         .arg(QString::fromLatin1(column)),
                     {{QStringLiteral("NR"), nr}})
            .toString()
            .trimmed();
    }

    gridtest::TestWindow window;
    gridtest::OpenedTable ontv;
    // A plain pointer that the fixture does not delete.
    ui::DBGrid* grid = nullptr;
    std::vector<const std::type_info*> failures;
    QStringList messages;
    db::FailureReporter previous;
};

// The grid's rows and current row come from the dataset. A line added straight to the database
// shows up only after a refresh, and closing the table empties the model.
TEST_P(DBGridTest, FollowsTheDatasetsRows)
{
    gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 1234567);
    gridtest::addLine(*db, QStringLiteral("2"), QStringLiteral("twee"), -5);
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("1.234.567"));
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QStringLiteral("twee"));
    tbl()->last();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    gridtest::addLine(*db, QStringLiteral("4"), QStringLiteral("drie"), 3);
    tbl()->refresh();
    EXPECT_EQ(grid->model()->rowCount(), 3);
    tbl()->close();
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

// The first key typed on a cell opens the editor and replaces the old text, so the result is
// "nieuw" and not "eennieuw". Until the row is left, the database still holds "een"; moving down
// carries the text into the field and posts the row.
TEST_P(DBGridTest, TypingEditsAndLeavingTheRowPostsIt)
{
    const qint64 first = gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    gridtest::addLine(*db, QStringLiteral("2"), QStringLiteral("twee"), 20);
    ASSERT_NO_FATAL_FAILURE(start());
    tbl()->first();
    press(Qt::Key_Right);
    type(QStringLiteral("nieuw"));
    EXPECT_EQ(tbl()->state(), db::DataSetState::Edit);
    ASSERT_NE(grid->inplaceEditor(), nullptr);
    EXPECT_EQ(grid->inplaceEditor()->text(), QStringLiteral("nieuw"));
    EXPECT_EQ(stored("OMSCHRIJVING", first), QStringLiteral("een"));
    press(Qt::Key_Down);
    EXPECT_EQ(tbl()->state(), db::DataSetState::Browse);
    EXPECT_EQ(tbl()->currentRow(), 1);
    EXPECT_EQ(stored("OMSCHRIJVING", first), QStringLiteral("nieuw"));
    EXPECT_TRUE(failures.empty());
}

// The text is still only in the editor when the post comes, so the grid has to hand it over as
// part of the post or it would be lost.
TEST_P(DBGridTest, APostFromElsewhereTakesTheCellsText)
{
    const qint64 nr = gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    ASSERT_NO_FATAL_FAILURE(start());
    press(Qt::Key_Right);
    type(QStringLiteral("getypt"));
    ASSERT_TRUE(grid->editorModified());
    tbl()->post(); // as a page change or a switch would
    EXPECT_EQ(stored("OMSCHRIJVING", nr), QStringLiteral("getypt"));
    EXPECT_FALSE(grid->editorModified());
}

// Opening the editor with F2 does not yet edit the row; the first change does. Home and Delete
// take the first letter off "een", Enter writes "en" to the field and the post stores it.
TEST_P(DBGridTest, DeletingTextInTheEditorEditsTheRow)
{
    const qint64 nr = gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    ASSERT_NO_FATAL_FAILURE(start());
    press(Qt::Key_Right);
    press(Qt::Key_F2); // the editor with the text, caret at its end
    ASSERT_TRUE(grid->editorMode());
    EXPECT_EQ(tbl()->state(), db::DataSetState::Browse);
    press(Qt::Key_Home);
    press(Qt::Key_Delete);
    EXPECT_EQ(tbl()->state(), db::DataSetState::Edit);
    press(Qt::Key_Return);
    tbl()->post();
    EXPECT_EQ(stored("OMSCHRIJVING", nr), QStringLiteral("en"));
    EXPECT_TRUE(failures.empty());
}

// A key pressed in the editor must reach the grid's handler once, although two widgets are
// involved. Keys that neither of them uses travel on to the window.
TEST_P(DBGridTest, HandlersSeeEachKeyOnceAndUnusedKeysGoOn)
{
    gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    ASSERT_NO_FATAL_FAILURE(start());
    QList<int> keys;
    grid->onKeyDown = [&](int key, Qt::KeyboardModifiers) { keys << key; };
    int reachedWindow = 0;
    struct Counter : QObject
    {
        int* count;
        explicit Counter(int* c) : count(c) {}
        // Only counts; returning false lets the event continue as usual.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress)
                ++*count;
            return false;
        }
    } counter(&reachedWindow);
    window.window()->installEventFilter(&counter);
    press(Qt::Key_F12); // from the grid itself
    press(Qt::Key_Right);
    type(QStringLiteral("x")); // opens the editor
    press(Qt::Key_F12);        // from the editor
    EXPECT_EQ(keys, (QList<int>{Qt::Key_F12, Qt::Key_Right, Qt::Key_X, Qt::Key_F12}));
    // The two F12 presses. Right was used by the grid and the letter by the editor.
    EXPECT_EQ(reachedWindow, 2);
}

// The new row exists only in the dataset until it is posted, so the record count goes from 1 to 2
// and back while the database keeps one row.
TEST_P(DBGridTest, DownPastTheLastRowAppendsOnce)
{
    gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    ASSERT_NO_FATAL_FAILURE(start());
    press(Qt::Key_Down);
    EXPECT_EQ(tbl()->state(), db::DataSetState::Insert);
    EXPECT_EQ(tbl()->recordCount(), 2);
    press(Qt::Key_Down); // an untouched new row gets no second one
    EXPECT_EQ(tbl()->recordCount(), 2);
    press(Qt::Key_Up); // and going back up drops it
    EXPECT_EQ(tbl()->state(), db::DataSetState::Browse);
    EXPECT_EQ(tbl()->recordCount(), 1);
    EXPECT_EQ(gridtest::countRows(*db, QStringLiteral("Ontvangen")), 1);
}

// Of the signals a new line sends, only the first that finds the cursor
// moved sets the view's cursor and scrolls: each line added from the code
// must still be the view's current row, in view, and stored.
TEST_P(DBGridTest, EachLineAddedIsTheCurrentRowAndInView)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int lines = 40; // more than the window shows
    for (int i = 1; i <= lines; ++i) {
        tbl()->append();
        // Checked before any field is filled, so the view must follow the append itself and not a
        // later change.
        EXPECT_EQ(grid->currentIndex().row(), i - 1);
        tbl()->fieldByName(QStringLiteral("ID"))->setValue(qint64(1));
        tbl()->fieldByName(QStringLiteral("AANGEVER"))->setValue(QStringLiteral("1"));
        tbl()->fieldByName(QStringLiteral("CAT"))->setValue(QStringLiteral("2"));
        tbl()
            ->fieldByName(QStringLiteral("OMSCHRIJVING"))
            ->setValue(QStringLiteral("regel %1").arg(i));
        tbl()->fieldByName(QStringLiteral("BEDRAG"))->setValue(qint64(i));
        // The model already shows the value while the row has not been posted.
        EXPECT_EQ(grid->model()->index(i - 1, 1).data().toString(),
                  QStringLiteral("regel %1").arg(i));
        tbl()->post();
        ASSERT_EQ(grid->model()->rowCount(), i);
        ASSERT_EQ(grid->currentIndex().row(), i - 1);
        // Being the current row is not enough: the middle of its cell must lie inside the visible
        // part.
        EXPECT_TRUE(
            grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex()).center()))
            << "line " << i;
    }
    // Proves that the lines did not simply all fit, which would make the check above worthless.
    EXPECT_GT(grid->verticalScrollBar()->value(), 0);
    EXPECT_EQ(gridtest::countRows(*db, QStringLiteral("Ontvangen")), lines);
    EXPECT_TRUE(failures.empty());
}

// The table starts empty, so Down begins the first row. Tab carries each cell's text into the row
// on its way, and Shift+Tab goes back without posting.
TEST_P(DBGridTest, TabAndShiftTabWalkTheColumns)
{
    ASSERT_NO_FATAL_FAILURE(start());
    press(Qt::Key_Down);
    type(QStringLiteral("1"));
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->selectedIndex(), 1);
    // Tab must not leave the grid; whether the grid or its editor has the focus is left open.
    EXPECT_TRUE(grid->hasFocus() || grid->inplaceEditor()->hasFocus());
    type(QStringLiteral("x"));
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->selectedIndex(), 2);
    press(Qt::Key_Backtab);
    EXPECT_EQ(grid->selectedIndex(), 1);
    press(Qt::Key_Tab);
    type(QStringLiteral("7"));
    press(Qt::Key_Tab); // past the last column: the row is posted, a new one begins
    EXPECT_EQ(grid->selectedIndex(), 0);
    EXPECT_EQ(tbl()->state(), db::DataSetState::Insert);
    // Without a condition this reads the one stored row; the new one has not been posted yet.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT BEDRAG FROM Ontvangen")).toLongLong(), 7);
    EXPECT_TRUE(failures.empty());
}

// What counts is whether something was typed. An untouched new row is dropped, bringing the count
// back to 0; a touched one stays unposted in insert state.
TEST_P(DBGridTest, LeavingTheGridCancelsAnUntouchedNewRow)
{
    ASSERT_NO_FATAL_FAILURE(start());
    press(Qt::Key_Down);
    ASSERT_EQ(tbl()->state(), db::DataSetState::Insert);
    window.elsewhere()->setFocus();
    EXPECT_EQ(tbl()->state(), db::DataSetState::Browse);
    EXPECT_EQ(tbl()->recordCount(), 0);

    // A touched one stays, with the cell's text in its field.
    grid->setFocus();
    press(Qt::Key_Down);
    type(QStringLiteral("2"));
    window.elsewhere()->setFocus();
    EXPECT_EQ(tbl()->state(), db::DataSetState::Insert);
    EXPECT_EQ(tbl()->fieldByName(QStringLiteral("CAT"))->asString().trimmed(), QStringLiteral("2"));
}

// Escape works in two steps: the first closes the editor and restores the cell, the second cancels
// the edit of the row itself.
TEST_P(DBGridTest, EscapeTakesBackTheCellThenTheRow)
{
    const qint64 nr = gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    ASSERT_NO_FATAL_FAILURE(start());
    press(Qt::Key_Right);
    type(QStringLiteral("fout"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(grid->editorMode());
    EXPECT_EQ(tbl()->fieldByName(QStringLiteral("OMSCHRIJVING"))->asString(),
              QStringLiteral("een"));
    press(Qt::Key_Escape);
    EXPECT_EQ(tbl()->state(), db::DataSetState::Browse);
    EXPECT_EQ(stored("OMSCHRIJVING", nr), QStringLiteral("een"));
}

// The limit holds while typing, so of 60 characters the editor keeps 50 and Enter has nothing left
// to refuse.
TEST_P(DBGridTest, ATextLongerThanItsFieldIsRefusedAtTyping)
{
    ASSERT_NO_FATAL_FAILURE(start());
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    type(QString(60, QLatin1Char('x')));
    ASSERT_NE(grid->inplaceEditor(), nullptr);
    EXPECT_EQ(grid->inplaceEditor()->text().size(), 50);
    press(Qt::Key_Left); // the caret moves in the editor, not the cursor
    EXPECT_EQ(grid->selectedIndex(), 1);
    press(Qt::Key_Return);
    EXPECT_EQ(tbl()->fieldByName(QStringLiteral("OMSCHRIJVING"))->asString().size(), 50);
    EXPECT_TRUE(failures.empty());
}

// End goes to the last column, BEDRAG, which takes only numbers. After the error the row is still
// being inserted and the editor still holds the text, so the user can correct it.
TEST_P(DBGridTest, ANonNumberRaisesTheFieldsConversionError)
{
    ASSERT_NO_FATAL_FAILURE(start());
    press(Qt::Key_Down);
    press(Qt::Key_End);
    type(QStringLiteral("abc"));
    press(Qt::Key_Return);
    // Fatal, because the next check reads the first element.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(*failures[0], typeid(core::ConvertError))
        << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tbl()->state(), db::DataSetState::Insert);
    EXPECT_TRUE(grid->editorMode());
    EXPECT_EQ(grid->inplaceEditor()->text(), QStringLiteral("abc"));
}

TEST_P(DBGridTest, ClickingARowMovesTheDataset)
{
    gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    gridtest::addLine(*db, QStringLiteral("2"), QStringLiteral("twee"), 20);
    ASSERT_NO_FATAL_FAILURE(start());
    tbl()->first();
    const QRect cell = grid->visualRect(grid->model()->index(1, 2));
    // Sent to the viewport, which receives the mouse events of a scrolling view and whose
    // coordinates visualRect uses.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(tbl()->currentRow(), 1);
    EXPECT_EQ(grid->selectedIndex(), 2);
}

// The handler's answer decides: on false both rows stay, on true the current one goes from the
// database and the dataset alike. It is asked once per key press.
TEST_P(DBGridTest, CtrlDeleteDeletesAfterConfirmation)
{
    gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    gridtest::addLine(*db, QStringLiteral("2"), QStringLiteral("twee"), 20);
    ASSERT_NO_FATAL_FAILURE(start());
    int asked = 0;
    bool answer = false;
    grid->confirmDelete = [&] {
        ++asked;
        return answer;
    };
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(gridtest::countRows(*db, QStringLiteral("Ontvangen")), 2);
    answer = true;
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(gridtest::countRows(*db, QStringLiteral("Ontvangen")), 1);
    EXPECT_EQ(tbl()->recordCount(), 1);
}

// Without a handler the grid asks with a box of its own; closed with a key,
// the grid has the keys again (the offscreen platform gives no activation
// back by itself).
TEST_P(DBGridTest, ItsOwnDeleteQuestionGivesTheFocusBack)
{
    gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    ASSERT_NO_FATAL_FAILURE(start());
    // The check at the end needs the window to have been active before the box opened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    grid->setOptions(grid->options() | ui::DBGrid::ConfirmDelete);
    testsupport::BoxCloser boxes;
    // Set up before the key press, since the box appears while that press is being handled.
    boxes.closeNextWith(Qt::Key_Escape);
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Record verwijderen?")});
    EXPECT_EQ(gridtest::countRows(*db, QStringLiteral("Ontvangen")), 1);
    EXPECT_EQ(QApplication::activeWindow(), window.window());
    // The box took the focus away, so the grid has to ask for it again.
    EXPECT_EQ(QApplication::focusWidget(), grid);
}

// Without a paste handler the editor pastes as a line edit does, into the
// row; a handler that fails is reported and nothing is pasted.
TEST_P(DBGridTest, APasteGoesThroughThePasteHandler)
{
    const qint64 nr = gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 10);
    ASSERT_NO_FATAL_FAILURE(start());
    press(Qt::Key_Right);
    // The caret stands at the end of the text, so pasting adds to "een" and does not replace it.
    press(Qt::Key_F2);
    ASSERT_TRUE(grid->editorMode());
    QGuiApplication::clipboard()->setText(QStringLiteral("Twee"));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->inplaceEditor()->text(), QStringLiteral("eenTwee"));
    EXPECT_EQ(tbl()->state(), db::DataSetState::Edit);

    QStringList seen;
    // The handler sees the clipboard's text before it is inserted. Throwing here must leave the
    // editor as it was, and the error goes to the failure reporter.
    grid->onPaste = [&](QString& text) {
        seen << text;
        throw core::ConvertError("geen tekst");
    };
    // The other key combination for pasting must pass through the same handler.
    press(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(seen, QStringList{QStringLiteral("Twee")});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(*failures[0], typeid(core::ConvertError));
    EXPECT_EQ(grid->inplaceEditor()->text(), QStringLiteral("eenTwee"));

    // The text is passed by reference, so what the handler leaves in it is what gets pasted:
    // "Twee" becomes "TWEE".
    grid->onPaste = [](QString& text) { text = text.toUpper(); };
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->inplaceEditor()->text(), QStringLiteral("eenTweeTWEE"));
    press(Qt::Key_Up); // leaving the row posts it
    EXPECT_EQ(stored("OMSCHRIJVING", nr), QStringLiteral("eenTweeTWEE"));
    // Still the one from the throwing handler; the later paste and post added none.
    EXPECT_EQ(failures.size(), 1u);
}

// Each test above runs once per engine through this line.
GR_INSTANTIATE_FOR_ALL_ENGINES(DBGridTest);

// The grid's scroll bars keep their size hint between layouts: a style
// sheet that makes them wider must still be followed.
TEST(DBGridScrollBars, FollowAStyleSheet)
{
    gridtest::TestWindow window;
    auto* grid = window.add(new ui::DBGrid(window.window()));
    ASSERT_TRUE(window.show());
    const QSize before = grid->verticalScrollBar()->sizeHint();
    const QString sheet = QStringLiteral("QScrollBar:vertical { width: 41px; }");
    grid->setStyleSheet(sheet);
    // A separate bar with the same sheet supplies the expected size, so the test does not rely on
    // how the style turns 41 pixels into a size hint.
    QScrollBar plain(Qt::Vertical);
    plain.setStyleSheet(sheet);
    EXPECT_NE(grid->verticalScrollBar()->sizeHint(), before);
    EXPECT_EQ(grid->verticalScrollBar()->sizeHint(), plain.sizeHint());
    // Removing the sheet must count as a change too, or the kept hint would remain at the wide
    // size.
    grid->setStyleSheet(QString());
    EXPECT_EQ(grid->verticalScrollBar()->sizeHint(), before);
}

} // namespace
