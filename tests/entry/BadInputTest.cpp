// Bad input typed or pasted into the entry grid: each value is refused with
// a clear mark (the cell editor cleared and red, nothing stored) or stored
// literally, read back from the database. Never a crash, and never a change
// of the SQL that runs: the table is still there with all its rows.
#include "ModuleHarness.h"

#include "ui/components/OwnErrors.h"
#include "ui/components/TDBLineEdit.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/dbaware/DBGridInplaceEdit.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <tuple>

namespace {

using namespace testsupport;

enum class Column { Category = 0, Description = 1, Amount = 2 };
enum class How { Typed, Pasted };

struct BadInput
{
    const char* name;
    Column column;
    How how;
    QString input;
    // Empty: refused. Otherwise what the line holds in that column
    // afterwards, compared exactly.
    std::optional<QString> stored;
};

const QString kDrop = QStringLiteral("'; DROP TABLE Ontvangen; --");
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");   // U+1F600
const QString kClef = QString::fromUtf8("\xF0\x9D\x84\x9E");    // U+1D11E
const QString kCjkExtB = QString::fromUtf8("\xF0\xA0\x80\x8B"); // U+2000B
const QString kControls = QStringLiteral("a\tb\x01"
                                         "c\x1b"
                                         "d\x7f"
                                         "e");

std::vector<BadInput> badInputs()
{
    const QString sixty = QString(60, QLatin1Char('x'));
    return {
        {"AmountJustBeyond64Bits", Column::Amount, How::Typed,
         QStringLiteral("9223372036854775808"), std::nullopt},
        {"AmountJustBelow64Bits", Column::Amount, How::Typed,
         QStringLiteral("-9223372036854775809"), std::nullopt},
        {"AmountOfThirtyDigits", Column::Amount, How::Typed,
         QStringLiteral("123456789012345678901234567890"), std::nullopt},
        {"AmountLargest64Bit", Column::Amount, How::Typed, QStringLiteral("9223372036854775807"),
         QStringLiteral("9223372036854775807")},
        {"AmountSmallest64Bit", Column::Amount, How::Typed, QStringLiteral("-9223372036854775808"),
         QStringLiteral("-9223372036854775808")},
        // A minus is taken only where the number starts (negative amounts
        // count): one inside the amount or a second one is not typed.
        {"AmountTypedMinusInside", Column::Amount, How::Typed, QStringLiteral("12-3"),
         QStringLiteral("123")},
        {"AmountTypedMinusFirst", Column::Amount, How::Typed, QStringLiteral("-12"),
         QStringLiteral("-12")},
        {"AmountTypedTwoMinusesFirst", Column::Amount, How::Typed, QStringLiteral("--5"),
         QStringLiteral("-5")},
        {"AmountTypedMinusAlone", Column::Amount, How::Typed, QStringLiteral("-"), std::nullopt},
        // The amount column's key filter lets these characters through.
        {"AmountTypedQuoteAndPercent", Column::Amount, How::Typed, QStringLiteral("'%"),
         std::nullopt},
        // Whole euros: cents or a thousands point are refused, never read
        // as a hundred or a thousand times the amount.
        {"AmountTypedCents", Column::Amount, How::Typed, QStringLiteral("12,50"), std::nullopt},
        {"AmountTypedCentsWithFullStop", Column::Amount, How::Typed, QStringLiteral("12.50"),
         std::nullopt},
        {"AmountTypedThousandsPoint", Column::Amount, How::Typed, QStringLiteral("1.250"),
         std::nullopt},
        // The key filters see a character outside the Basic Multilingual
        // Plane as one key, and refuse it.
        {"AmountTypedOutsideBmp", Column::Amount, How::Typed,
         QStringLiteral("5") + kEmoji + QStringLiteral("6"), QStringLiteral("56")},
        {"CategoryTypedOutsideBmp", Column::Category, How::Typed, kEmoji + QStringLiteral("4"),
         QStringLiteral("4")},
        {"AmountPastedWord", Column::Amount, How::Pasted, QStringLiteral("abc"), std::nullopt},
        {"AmountPastedSql", Column::Amount, How::Pasted, kDrop, std::nullopt},
        {"AmountPastedBeyond64Bits", Column::Amount, How::Pasted,
         QStringLiteral("18446744073709551616"), std::nullopt},
        // The cell editor takes at most the column's 50 characters; the
        // first typed one is made a capital.
        {"DescriptionTyped60", Column::Description, How::Typed, sixty,
         QStringLiteral("X") + QString(49, QLatin1Char('x'))},
        {"DescriptionPasted60", Column::Description, How::Pasted, sixty,
         QString(50, QLatin1Char('x'))},
        {"DescriptionTypedSql", Column::Description, How::Typed, kDrop, kDrop},
        {"DescriptionPastedSql", Column::Description, How::Pasted, kDrop, kDrop},
        {"DescriptionPastedPlaceholdersAndQuotes", Column::Description, How::Pasted,
         QStringLiteral(":ID ? \\' \"x\" /* :NR */ %s"),
         QStringLiteral(":ID ? \\' \"x\" /* :NR */ %s")},
        // Control characters are not characters a cell takes from the keyboard.
        {"DescriptionTypedControls", Column::Description, How::Typed, kControls,
         QStringLiteral("Abcde")},
        {"DescriptionPastedControls", Column::Description, How::Pasted, kControls, kControls},
        {"DescriptionTypedOutsideBmp", Column::Description, How::Typed,
         kEmoji + QStringLiteral(" ") + kClef + kCjkExtB,
         kEmoji + QStringLiteral(" ") + kClef + kCjkExtB},
        {"DescriptionPastedOutsideBmp", Column::Description, How::Pasted,
         QStringLiteral("b") + kEmoji + kClef, QStringLiteral("b") + kEmoji + kClef},
        {"DescriptionPastedNul", Column::Description, How::Pasted,
         QString::fromUtf16(u"a\u0000b", 3), QString::fromUtf16(u"a\u0000b", 3)},
        {"AmountPastedMegabyteOfDigits", Column::Amount, How::Pasted,
         QString(1 << 20, QLatin1Char('9')), std::nullopt},
        // A paste in the category column keeps to its key rule: what no key
        // could enter is not pasted, and the line goes without a category.
        {"CategoryPastedLetter", Column::Category, How::Pasted, QStringLiteral("x"), QString()},
        {"CategoryPastedLapsed", Column::Category, How::Pasted, QStringLiteral("3"), QString()},
        {"CategoryPastedCodeAmidLetters", Column::Category, How::Pasted, QStringLiteral("x4y"),
         QStringLiteral("4")},
        // The limit counts characters, as the column does: a character
        // outside the Basic Multilingual Plane is one, not two code units.
        {"DescriptionPastedPairAtTheLimit", Column::Description, How::Pasted,
         QString(49, QLatin1Char('y')) + kEmoji, QString(49, QLatin1Char('y')) + kEmoji},
        {"DescriptionPastedPairBeyondTheLimit", Column::Description, How::Pasted,
         QString(50, QLatin1Char('y')) + kEmoji, QString(50, QLatin1Char('y'))},
        {"DescriptionTyped30Emoji", Column::Description, How::Typed, kEmoji.repeated(30),
         kEmoji.repeated(30)},
        {"DescriptionTyped55Emoji", Column::Description, How::Typed, kEmoji.repeated(55),
         kEmoji.repeated(50)},
        {"DescriptionPasted60Emoji", Column::Description, How::Pasted, kEmoji.repeated(60),
         kEmoji.repeated(50)},
        {"DescriptionPastedEmojiAmidLetters", Column::Description, How::Pasted,
         (QStringLiteral("a") + kEmoji).repeated(30), (QStringLiteral("a") + kEmoji).repeated(25)},
    };
}

// One key event per character as the user types it: a character outside
// the Basic Multilingual Plane arrives as one event holding its pair.
void typeCharacters(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            n = 2;
        QWidget* target = QApplication::focusWidget();
        if (!target)
            return;
        QTest::sendKeyEvent(QTest::KeyAction::Click, target, Qt::Key_unknown, text.mid(i, n),
                            Qt::NoModifier);
        i += n - 1;
    }
    waitForEvents(5);
}

void paste(const QString& text)
{
    QApplication::clipboard()->setText(text);
    // The cell editor must be open to take a paste.
    auto* grid = qobject_cast<ui::DBGrid*>(QApplication::focusWidget());
    if (grid)
        pressKey(Qt::Key_F2);
    pressKey(Qt::Key_V, Qt::ControlModifier);
}

struct Line
{
    QString cat, omschrijving, bedrag;
};

class BadInputInTheGrid : public DemoDatabaseTest<std::tuple<Engine, BadInput>>
{
protected:
    qint64 count(const QString& sql) { return db->scalar(sql).toLongLong(); }

    // The lines of declaration 3, read as text, in the order entered.
    std::vector<Line> lines()
    {
        std::vector<Line> result;
        {
            QSqlQuery q(db->sql());
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT CAT, OMSCHRIJVING, BEDRAG FROM Ontvangen "
                                       "WHERE ID = 3 ORDER BY NR")))
                throw std::runtime_error(q.lastError().text().toStdString());
            while (q.next())
                result.push_back({q.value(0).toString().trimmed(), q.value(1).toString(),
                                  q.value(2).isNull() ? QString() : q.value(2).toString()});
        }
        if (isFirebird(db->engine()))
            db->sql().commit();
        return result;
    }
};

TEST_P(BadInputInTheGrid, IsRefusedWithAMarkOrStoredLiterally)
{
    const BadInput& c = std::get<1>(GetParam());
    const qint64 allLines = count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen"));
    const qint64 declarations = count(QStringLiteral("SELECT COUNT(*) FROM Belplichtige"));

    const auto enter = [&](Column column, const QString& normal) {
        if (column != c.column)
            typeCharacters(normal);
        else if (c.how == How::Typed)
            typeCharacters(c.input);
        else
            paste(c.input);
    };

    ModuleHarness module(*db);
    bool markShown = false;
    QString editorText;
    module.call(1, 3, [&](ui::TFrm_Hoofd& w) {
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        pressKey(Qt::Key_Insert);
        enter(Column::Category, QStringLiteral("1"));
        pressKey(Qt::Key_Tab);
        enter(Column::Description, QStringLiteral("regel"));
        pressKey(Qt::Key_Tab);
        enter(Column::Amount, QStringLiteral("7"));
        pressKey(Qt::Key_Return);
        ui::DBGridInplaceEdit* editor = w.DBGrid_OntvRente->inplaceEditor();
        markShown = editor && editor->isVisible() && editor->color() == ui::TOwnError::Red;
        editorText = editor ? editor->text() : QString();
        if (!c.stored) {
            EXPECT_TRUE(lines().empty()) << "nothing is stored while the mark shows";
            // The first Escape takes back the cell, the second the line.
            pressKey(Qt::Key_Escape);
            pressKey(Qt::Key_Escape);
        } else {
            pressKey(Qt::Key_Escape); // the fresh line Enter started
        }
        pressKey(Qt::Key_F12);
    });

    const std::vector<Line> stored = lines();
    if (!c.stored) {
        EXPECT_TRUE(markShown) << "the cell editor is red";
        EXPECT_TRUE(editorText.isEmpty()) << editorText.toStdString();
        EXPECT_TRUE(stored.empty()) << stored.front().omschrijving.toStdString();
        EXPECT_TRUE(module.boxes().empty())
            << module.boxTexts().join(QLatin1Char('|')).toStdString();
    } else {
        EXPECT_FALSE(markShown);
        ASSERT_EQ(stored.size(), 1u) << module.boxTexts().join(QLatin1Char('|')).toStdString();
        const Line& line = stored.front();
        const QString& value = c.column == Column::Category      ? line.cat
                               : c.column == Column::Description ? line.omschrijving
                                                                 : line.bedrag;
        EXPECT_EQ(value, *c.stored)
            << "stored " << value.toStdString() << ", wanted " << c.stored->toStdString();
        EXPECT_TRUE(module.boxes().empty())
            << module.boxTexts().join(QLatin1Char('|')).toStdString();
    }
    // The statements ran as written: every table and row is still there.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen")),
              allLines + qint64(stored.size()));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Belplichtige")), declarations);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1")), 3);
}

// A character typed onto a cell that is not being edited replaces the
// cell's text, whatever plane it comes from.
struct FirstKey
{
    const char* name;
    QString typed;
    QString stored;
};

using FirstKeyOnACell = DemoDatabaseTest<std::tuple<Engine, FirstKey>>;

TEST_P(FirstKeyOnACell, ReplacesTheDescription)
{
    const FirstKey& c = std::get<1>(GetParam());
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        pressKey(Qt::Key_Right); // the description of the last line, not in edit
        ASSERT_EQ(w.DBGrid_OntvRente->selectedIndex(), 1);
        ASSERT_FALSE(w.DBGrid_OntvRente->editorMode());
        typeCharacters(c.typed);
        EXPECT_TRUE(w.DBGrid_OntvRente->editorMode()) << "the key opened the cell";
        pressKey(Qt::Key_F12); // closing stores the changed line
    });
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
    const QString stored =
        db->scalar(QStringLiteral("SELECT OMSCHRIJVING FROM Ontvangen WHERE ID = 1 AND CAT = '2'"))
            .toString();
    EXPECT_EQ(stored, c.stored) << stored.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstKeyOnACell,
    ::testing::Combine(::testing::Values(Engine::FirebirdEmbedded, Engine::MariaDB),
                       // The grid's first edit has no cell editor to ask where the caret
                       // stands, so its first character is not made a capital.
                       ::testing::Values(FirstKey{"Latin", QString::fromUtf8("\xC3\xA9x"),
                                                  QString::fromUtf8("\xC3\xA9x")},
                                         FirstKey{"OutsideBmp", kEmoji + QStringLiteral("x"),
                                                  kEmoji + QStringLiteral("x")},
                                         FirstKey{"CjkExtensionB", kCjkExtB + kClef,
                                                  kCjkExtB + kClef})),
    [](const ::testing::TestParamInfo<std::tuple<Engine, FirstKey>>& info) {
        return engineName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

// The overview's one editable value, the category 4 total, takes typed or
// pasted text too.
struct OverviewInput
{
    const char* name;
    How how;
    QString input;
    std::optional<qint64> stored;
};

using BadInputInTheOverview = DemoDatabaseTest<std::tuple<Engine, OverviewInput>>;

TEST_P(BadInputInTheOverview, IsRefusedWithAMarkOrStored)
{
    const OverviewInput& c = std::get<1>(GetParam());
    const qint64 allLines =
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM Ontvangen")).toLongLong();
    ModuleHarness module(*db);
    bool markShown = false;
    QString shownText;
    module.call(1, 3, [&](ui::TFrm_Hoofd& w) {
        pressKey(Qt::Key_PageDown);
        ASSERT_EQ(w.PageControl1->currentIndex(), 1);
        QLineEdit* edit = w.DBLineEdit1;
        QTest::mouseClick(edit, Qt::LeftButton);
        waitForEvents();
        ASSERT_EQ(QApplication::focusWidget(), edit);
        pressKey(Qt::Key_A, Qt::ControlModifier);
        if (c.how == How::Typed)
            typeCharacters(c.input);
        else {
            QApplication::clipboard()->setText(c.input);
            pressKey(Qt::Key_V, Qt::ControlModifier);
        }
        pressKey(Qt::Key_Return);
        markShown = w.DBLineEdit1->palette().color(QPalette::Base) == ui::TOwnError::Red;
        shownText = edit->text();
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
    const QVariant cat4 =
        db->scalar(QStringLiteral("SELECT T_CAT4 FROM TotOntvangen WHERE ID = 3"));
    if (c.stored) {
        EXPECT_FALSE(markShown);
        EXPECT_EQ(cat4.toLongLong(), *c.stored);
    } else {
        EXPECT_TRUE(markShown) << "the edit is red";
        EXPECT_TRUE(shownText.isEmpty()) << shownText.toStdString();
        EXPECT_TRUE(cat4.isNull() || cat4.toLongLong() == 0) << cat4.toString().toStdString();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Ontvangen")).toLongLong(), allLines);
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM TotOntvangen WHERE ID = 3")).toLongLong(),
        1);
}

std::string overviewName(const ::testing::TestParamInfo<std::tuple<Engine, OverviewInput>>& info)
{
    return engineName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputInTheOverview,
    ::testing::Combine(
        ::testing::Values(Engine::FirebirdEmbedded, Engine::MariaDB),
        ::testing::Values(OverviewInput{"TypedBeyond64Bits", How::Typed,
                                        QStringLiteral("9223372036854775808"), std::nullopt},
                          OverviewInput{"TypedSql", How::Typed, kDrop, std::nullopt},
                          OverviewInput{"PastedWord", How::Pasted, QStringLiteral("abc"),
                                        std::nullopt},
                          OverviewInput{"TypedOutsideBmp", How::Typed, kEmoji, std::nullopt},
                          OverviewInput{"TypedNumber", How::Typed, QStringLiteral("1234"), 1234})),
    overviewName);

std::string caseName(const ::testing::TestParamInfo<std::tuple<Engine, BadInput>>& info)
{
    return engineName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputInTheGrid,
                         ::testing::Combine(::testing::Values(Engine::FirebirdEmbedded,
                                                              Engine::MariaDB),
                                            ::testing::ValuesIn(badInputs())),
                         caseName);

} // namespace
