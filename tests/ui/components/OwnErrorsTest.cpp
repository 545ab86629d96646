// The class rules of CheckForError, one situation per case, on every engine:
// which control has the focus, which failure arrives, whether it is dealt
// with silently, and what was cleared and marked red.
#include "ui/components/OwnErrors.h"

#include "core/Errors.h"
#include "ui/dbaware/DBEdit.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/dbaware/DBGridInplaceEdit.h"
#include "ui/dbaware/GridTestSupport.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <tuple>

namespace {

using gridtest::press;
using gridtest::type;
using testsupport::Engine;

// The control that has the focus when the failure arrives. Editor leaves the typed text in the
// grid's cell editor, Grid has already moved it into the field, and GridWithoutEditor has no cell
// editor yet. Edit and DerivedEdit have put the row in edit, while EditBrowsing has the focus with
// the row still in browse.
enum class Active {
    Editor,
    Grid,
    GridWithoutEditor,
    Edit,
    EditBrowsing,
    DerivedEdit,
    Memo,
    NoWindow
};
enum class Failure { Convert, InputMask, Database, Base, DerivedConvert };

// `handled` is the expected result of CheckForError, and where a control can be cleared it also
// decides whether the value must be gone and the control red.
struct RuleCase
{
    const char* name;
    Active active;
    Failure failure;
    bool handled;
};

// A catch of ConvertError would take this one too, yet its cases expect false: the rules match the
// exact class of the failure.
class DerivedConvertError : public core::ConvertError
{
public:
    using core::ConvertError::ConvertError;
};

// For controls the rule is wider than for failures: an edit derived from DBEdit is cleared and
// marked like DBEdit itself.
class SumLineEdit : public ui::DBEdit
{
public:
    using ui::DBEdit::DBEdit;
};

// Each enumerator throws, so a normal return is possible only for a value outside the enum.
void raise(Failure failure)
{
    switch (failure) {
    case Failure::Convert:
        throw core::ConvertError("'abc' is not a valid integer value");
    case Failure::InputMask:
        throw core::InputMaskError("Invalid input value");
    case Failure::Database:
        throw core::DatabaseError("lock conflict on no wait transaction");
    case Failure::Base:
        throw core::Exception("something else");
    case Failure::DerivedConvert:
        throw DerivedConvertError("derived");
    }
}

class CheckForErrorRule : public ::testing::TestWithParam<std::tuple<Engine, RuleCase>>
{
protected:
    void SetUp() override
    {
        try {
            database = std::make_unique<testsupport::TestDatabase>(std::get<0>(GetParam()));
        } catch (const std::exception& e) {
            // A fatal failure in SetUp keeps the test body from running, so the body can rely on
            // the database and the widgets.
            GTEST_FAIL() << e.what();
        }
        // The line is stored before the table is opened, so the table has a current row: CAT 1,
        // OMSCHRIJVING "een", BEDRAG 10.
        gridtest::addLine(*database, QStringLiteral("1"), QStringLiteral("een"), 10);
        ontv =
            gridtest::openTable(*database, QStringLiteral("Ontvangen"), QStringLiteral("Tbl_Ontv"));
        grid = window.add(new ui::DBGrid(window.window()));
        grid->setColumns(QStringList{QStringLiteral("CAT"), QStringLiteral("OMSCHRIJVING"),
                                     QStringLiteral("BEDRAG")});
        grid->setDataSource(ontv.source.get());
        edit = window.add(new ui::DBEdit(window.window()));
        derived = window.add(new SumLineEdit(window.window()));
        // Both edits show the same field of the same row as the grid's third column; a case tells
        // them apart by the focus alone.
        for (ui::DBEdit* e : {edit, derived}) {
            e->setDataSource(ontv.source.get());
            e->setDataField(QStringLiteral("BEDRAG"));
        }
        memo = window.add(new QPlainTextEdit(window.window()));
        ASSERT_TRUE(window.show());
    }

    // Throws and catches for real, so that CheckForError runs inside an active handler, as it
    // would in the program.
    bool check(Failure failure, QWidget* form)
    {
        try {
            raise(failure);
        } catch (const std::exception& e) {
            // Caught by reference, `e` keeps its dynamic class; a copy would be a plain
            // std::exception and no rule could match.
            return ui::TOwnError::CheckForError(e, form);
        }
        return false;
    }

    db::Field* field(const char* name)
    {
        return ontv.table->fieldByName(QString::fromLatin1(name));
    }

    // Members are destroyed in reverse order, so the opened table goes before the database it
    // reads from. The plain widget pointers below own nothing; the window is the widgets' parent.
    std::unique_ptr<testsupport::TestDatabase> database;
    gridtest::TestWindow window;
    gridtest::OpenedTable ontv;
    ui::DBGrid* grid = nullptr;
    ui::DBEdit* edit = nullptr;
    ui::DBEdit* derived = nullptr;
    QPlainTextEdit* memo = nullptr;
};

TEST_P(CheckForErrorRule, ClearsAndMarksRedOnlyWhatTheRulesSay)
{
    const RuleCase& c = std::get<1>(GetParam());
    const QColor red(255, 0, 0);
    switch (c.active) {
    case Active::Editor: {
        grid->setFocus();
        // Moves from CAT to OMSCHRIJVING, a text column, so that "abc" is a value the field can
        // take.
        press(Qt::Key_Right);
        type(QStringLiteral("abc"));
        // Typing has opened the cell editor and given it the focus; without this the case would
        // test the grid instead.
        ASSERT_EQ(QApplication::focusWidget(), grid->inplaceEditor());
        EXPECT_EQ(check(c.failure, window.window()), c.handled);
        // Handled, the typed text is gone; not handled, "abc" is still there for the user to
        // correct.
        EXPECT_EQ(grid->inplaceEditor()->text(), c.handled ? QString() : QStringLiteral("abc"));
        EXPECT_EQ(grid->inplaceEditor()->color() == red, c.handled);
        break;
    }
    case Active::Grid: {
        grid->setFocus();
        press(Qt::Key_Right);
        type(QStringLiteral("abc"));
        press(Qt::Key_Return); // into the field; the grid itself has the focus
        ASSERT_EQ(QApplication::focusWidget(), grid);
        ASSERT_EQ(field("OMSCHRIJVING")->asString(), QStringLiteral("abc"));
        EXPECT_EQ(check(c.failure, window.window()), c.handled);
        EXPECT_EQ(field("OMSCHRIJVING")->isNull(), c.handled);
        // The cell editor still exists after Return, though without the focus, and it carries the
        // red mark for the grid.
        EXPECT_EQ(grid->inplaceEditor()->color() == red, c.handled);
        break;
    }
    case Active::GridWithoutEditor:
        grid->setFocus();
        // The editor comes into being on typing. With none there is nothing to mark, so even a
        // ConvertError is expected back as not handled and the row keeps its value.
        ASSERT_EQ(grid->inplaceEditor(), nullptr);
        EXPECT_EQ(check(c.failure, window.window()), c.handled);
        EXPECT_EQ(field("CAT")->asString().trimmed(), QStringLiteral("1"));
        break;
    case Active::Edit:
    case Active::DerivedEdit: {
        ui::DBEdit* e = c.active == Active::Edit ? edit : derived;
        e->setFocus();
        // With the old "10" selected, typing "12" replaces it instead of adding to it. The typing
        // also puts the row in edit, which clearing the field requires.
        e->selectAll();
        type(QStringLiteral("12"));
        ASSERT_EQ(ontv.table->state(), db::DataSetState::Edit);
        EXPECT_EQ(check(c.failure, window.window()), c.handled);
        EXPECT_EQ(field("BEDRAG")->isNull(), c.handled);
        EXPECT_EQ(e->color() == red, c.handled);
        EXPECT_EQ(e->text(), c.handled ? QString() : QStringLiteral("12"));
        break;
    }
    case Active::EditBrowsing:
        // Clearing the field needs the row in edit: it fails, and the
        // failure that arrived is reported rather than leaving the handler.
        edit->setFocus();
        ASSERT_EQ(ontv.table->state(), db::DataSetState::Browse);
        EXPECT_EQ(check(c.failure, window.window()), c.handled);
        EXPECT_EQ(field("BEDRAG")->asLargeInt(), 10);
        EXPECT_NE(edit->color(), red);
        break;
    case Active::Memo:
        memo->setFocus();
        EXPECT_EQ(check(c.failure, window.window()), c.handled);
        break;
    case Active::NoWindow:
        // Without a form there is no control to look at, and the failure must come back as not
        // handled.
        EXPECT_EQ(check(c.failure, nullptr), c.handled);
        break;
    }
}

// `handled` is true only where a ConvertError or InputMaskError, of exactly that class, meets a
// cell editor, a grid that has one, or an edit whose row is in edit.
const RuleCase kCases[] = {
    {"EditorConvert", Active::Editor, Failure::Convert, true},
    {"EditorInputMask", Active::Editor, Failure::InputMask, true},
    {"EditorDatabase", Active::Editor, Failure::Database, false},
    {"EditorBase", Active::Editor, Failure::Base, false},
    {"EditorDerivedConvert", Active::Editor, Failure::DerivedConvert, false},
    {"GridConvert", Active::Grid, Failure::Convert, true},
    {"GridInputMask", Active::Grid, Failure::InputMask, true},
    // A database error is reported, and the typed value stays.
    {"GridDatabase", Active::Grid, Failure::Database, false},
    {"GridBase", Active::Grid, Failure::Base, false},
    {"GridDerivedConvert", Active::Grid, Failure::DerivedConvert, false},
    {"GridWithoutEditorConvert", Active::GridWithoutEditor, Failure::Convert, false},
    {"EditConvert", Active::Edit, Failure::Convert, true},
    {"EditInputMask", Active::Edit, Failure::InputMask, true},
    {"EditDatabase", Active::Edit, Failure::Database, false},
    {"EditBrowsingConvert", Active::EditBrowsing, Failure::Convert, false},
    {"DerivedEditConvert", Active::DerivedEdit, Failure::Convert, true},
    {"MemoConvert", Active::Memo, Failure::Convert, false},
    {"NoWindowConvert", Active::NoWindow, Failure::Convert, false},
};

INSTANTIATE_TEST_SUITE_P(Rules, CheckForErrorRule,
                         ::testing::Combine(::testing::ValuesIn(testsupport::allEngines()),
                                            ::testing::ValuesIn(kCases)),
                         [](const ::testing::TestParamInfo<std::tuple<Engine, RuleCase>>& info) {
                             // GoogleTest requires unique names of letters, digits and
                             // underscores, so engine and case are joined with an underscore.
                             return testsupport::engineName(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
