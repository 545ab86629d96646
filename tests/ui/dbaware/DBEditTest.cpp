// The data-aware edit on a real table of every engine.
#include "ui/dbaware/DBEdit.h"

#include "core/Errors.h"
#include "db/FailureReporter.h"
#include "ui/dbaware/GridTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using gridtest::press;
using gridtest::type;
using testsupport::EngineTest;

// Gives each test an open table with one line and an edit on its BEDRAG field, and collects the
// failures reported along the way.
class DBEditTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal assertion in the base only leaves the base's own SetUp, so this one has to stop
        // by itself.
        if (HasFatalFailure())
            return;
        // Errors raised while a key or focus event is handled arrive here and not in the test.
        // Only the type is kept; type_info objects live as long as the program, so the pointer
        // outlasts the exception.
        previous = db::setFailureReporter([this](std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                failures.push_back(&typeid(e));
            }
        });
        // Added before the table is opened, so that it is the current row the edit shows.
        nr = gridtest::addLine(*db, QStringLiteral("1"), QStringLiteral("een"), 1234567);
        ontv = gridtest::openTable(*db, QStringLiteral("Ontvangen"), QStringLiteral("Tbl_Ontv"));
        edit = window.add(new ui::DBEdit(window.window()));
        edit->setDataSource(ontv.source.get());
        edit->setDataField(QStringLiteral("BEDRAG"));
        ASSERT_TRUE(window.show());
    }
    void TearDown() override
    {
        // The reporter holds a pointer to this fixture and must be gone before the fixture is.
        db::setFailureReporter(previous);
        EngineTest::TearDown();
    }

    // Asks the database directly, so it tells what was posted and not what the field holds.
    qint64 storedAmount()
    {
        return db
            ->scalar(QStringLiteral("SELECT BEDRAG FROM Ontvangen WHERE NR = :NR"),
                     {{QStringLiteral("NR"), nr}})
            .toLongLong();
    }

    qint64 nr = 0;
    gridtest::TestWindow window;
    gridtest::OpenedTable ontv;
    ui::DBEdit* edit = nullptr;
    std::vector<const std::type_info*> failures;
    db::FailureReporter previous;
};

// Closing the table takes the field away from the edit, which then shows nothing instead of the
// last value.
TEST_P(DBEditTest, ShowsTheFieldsDisplayText)
{
    EXPECT_EQ(edit->text(), QStringLiteral("1.234.567"));
    ASSERT_NE(edit->field(), nullptr);
    EXPECT_EQ(edit->field()->fieldName().toUpper(), QStringLiteral("BEDRAG"));
    ontv.table->close();
    EXPECT_EQ(edit->field(), nullptr);
    EXPECT_TRUE(edit->text().isEmpty());
}

// Three stages are told apart: typing puts the table in edit state, Enter moves the text to the
// field, and the post writes it to the database.
TEST_P(DBEditTest, TypedTextGoesIntoTheField)
{
    edit->setFocus();
    edit->selectAll();
    type(QStringLiteral("42"));
    EXPECT_EQ(ontv.table->state(), db::DataSetState::Edit);
    press(Qt::Key_Return);
    EXPECT_EQ(edit->field()->asLargeInt(), 42);
    ontv.table->post();
    EXPECT_EQ(storedAmount(), 42);

    // Without Enter, the post asks for the text.
    edit->selectAll();
    type(QStringLiteral("-7"));
    ontv.table->post();
    EXPECT_EQ(storedAmount(), -7);
    EXPECT_TRUE(failures.empty());
}

// The description's 50 characters are counted as the column counts them: a
// character outside the Basic Multilingual Plane is one. Each character is
// one key event, a pair arriving as one, as the keyboard sends it.
TEST_P(DBEditTest, TheLengthCountsCharactersNotCodeUnits)
{
    // Four bytes in UTF-8 and two code units in a QString, so 30 of them are 60 units but 30
    // characters.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600
    struct Case
    {
        const char* name;
        QString typed;
        QString kept;
    };
    const Case cases[] = {
        {"ThirtyEmoji", emoji.repeated(30), emoji.repeated(30)},
        {"FiftyFiveEmoji", emoji.repeated(55), emoji.repeated(50)},
        {"LettersThenAnEmojiAtTheLimit", QString(49, QLatin1Char('a')) + emoji + emoji,
         QString(49, QLatin1Char('a')) + emoji},
        {"SixtyLetters", QString(60, QLatin1Char('b')), QString(50, QLatin1Char('b'))},
    };
    edit->setDataField(QStringLiteral("OMSCHRIJVING"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ontv.table->edit();
        // Clears what the previous case stored, so that each one starts with an empty edit.
        edit->field()->setValue(QVariant());
        edit->setFocus();
        ASSERT_TRUE(edit->text().isEmpty()) << edit->text().toStdString();
        for (qsizetype i = 0; i < c.typed.size();) {
            // Takes a surrogate pair as one step; cutting it would send half a character.
            const qsizetype n = c.typed.at(i).isHighSurrogate() ? 2 : 1;
            QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, c.typed.mid(i, n),
                                Qt::NoModifier);
            i += n;
        }
        EXPECT_EQ(edit->text().toStdU32String(), c.kept.toStdU32String());
        ontv.table->post();
        // Both sizes count code units, so fifty emoji are expected as 100.
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT OMSCHRIJVING FROM Ontvangen WHERE NR = :NR"),
                             {{QStringLiteral("NR"), nr}})
                      .toString()
                      .size(),
                  c.kept.size());
    }
    EXPECT_TRUE(failures.empty());
}

// Neither typing nor Enter may put the table in edit state.
TEST_P(DBEditTest, ReadOnlyNeverChangesTheField)
{
    edit->setReadOnly(true);
    edit->setFocus();
    type(QStringLiteral("9"));
    press(Qt::Key_Return);
    EXPECT_EQ(ontv.table->state(), db::DataSetState::Browse);
    EXPECT_EQ(edit->text(), QStringLiteral("1.234.567"));
}

TEST_P(DBEditTest, ANonNumberRaisesTheConversionErrorAndColourIsSettable)
{
    edit->setFocus();
    edit->selectAll();
    type(QStringLiteral("abc"));
    press(Qt::Key_Return);
    // Fatal, as the next line reads the first element.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(*failures[0], typeid(core::ConvertError));
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    edit->setColor(QColor(255, 0, 0));
    EXPECT_EQ(edit->color(), QColor(255, 0, 0));
}

// The conversion is tried when the focus leaves. On failure the edit takes the focus back and
// keeps the refused text for correction, while the stored amount stays as it was.
TEST_P(DBEditTest, LeavingWithARefusedTextComesBack)
{
    edit->setFocus();
    edit->selectAll();
    type(QStringLiteral("12x"));
    window.elsewhere()->setFocus();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(*failures[0], typeid(core::ConvertError));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("12x"));
    EXPECT_EQ(storedAmount(), 1234567);
}

// Parameterised tests run only once they are instantiated.
GR_INSTANTIATE_FOR_ALL_ENGINES(DBEditTest);

} // namespace
