// The dataset over a table, on every engine: reading, the state machine and
// its events, writing, refresh, filter, master-detail and index order.
#include "DbFixture.h"

#include "core/Errors.h"
#include "db/DataSource.h"
#include "db/FailureReporter.h"
#include "db/Table.h"

#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using db::DataSetEvent;
using db::DataSetState;
using ::testing::ElementsAre;

// Tables under test work through conn, while the direct SQL that prepares and checks rows goes
// through db. Because the two are separate connections, a check through db sees a table's change
// only once it is committed.
class TableTest : public dbtest::DbFixture
{
protected:
    // Hands back a closed table, so a test can still set an index, filter, range or handlers
    // before the first open. The table gets only a plain pointer to conn, which the fixture keeps;
    // a table local to a test body is gone before the fixture lets go of conn.
    std::unique_ptr<db::Table> table(const QString& name)
    {
        auto t = std::make_unique<db::Table>();
        t->setObjectName(QStringLiteral("Tbl_") + name);
        t->setConnection(conn.get());
        t->setTableName(name);
        return t;
    }

    // Records the events of `t` in order.
    void record(db::DataSet& t, std::vector<std::string>& log)
    {
        // Only the events listed here reach the log. An exact match on the log therefore fixes the
        // order among these and says nothing about other events a dataset may have.
        const std::pair<DataSetEvent, const char*> events[] = {
            {DataSetEvent::BeforeInsert, "BeforeInsert"},
            {DataSetEvent::NewRecord, "NewRecord"},
            {DataSetEvent::AfterInsert, "AfterInsert"},
            {DataSetEvent::BeforeEdit, "BeforeEdit"},
            {DataSetEvent::AfterEdit, "AfterEdit"},
            {DataSetEvent::BeforePost, "BeforePost"},
            {DataSetEvent::AfterPost, "AfterPost"},
            {DataSetEvent::BeforeCancel, "BeforeCancel"},
            {DataSetEvent::AfterCancel, "AfterCancel"},
            {DataSetEvent::BeforeDelete, "BeforeDelete"},
            {DataSetEvent::AfterDelete, "AfterDelete"}};
        for (const auto& [event, name] : events) {
            // The handler keeps its own copy of the name but refers to the caller's vector, so
            // that vector must exist whenever an event fires.
            const std::string n = name;
            t.setHandler(event, [&log, n](db::DataSet&) { log.push_back(n); });
        }
    }

    // Ontvangen under Belplichtige, linked by ID; both closed.
    struct MasterDetail
    {
        // Members are destroyed in reverse order: first the detail, then the source it listens to,
        // then the master behind that source. Reordering them would leave a table or source
        // pointing at something already destroyed.
        std::unique_ptr<db::Table> master;
        std::unique_ptr<db::DataSource> source;
        std::unique_ptr<db::Table> detail;
    };
    MasterDetail linesUnderDeclarations()
    {
        MasterDetail md{table(QStringLiteral("Belplichtige")), std::make_unique<db::DataSource>(),
                        table(QStringLiteral("Ontvangen"))};
        // The detail never points at the master directly; it learns of the master's row through
        // the source. Moving the struct out is harmless to these links, since the tables and the
        // source stay where they are on the heap.
        md.source->setDataSet(md.master.get());
        md.detail->setMasterSource(md.source.get());
        md.detail->setMasterFields(QStringLiteral("ID"));
        return md;
    }

    // Reads each row by its number instead of walking with next(), so it does not move the
    // dataset. That matters in the master-detail and pending-row tests, where a move could post or
    // drop a row.
    QStringList column(db::DataSet& t, const QString& field)
    {
        QStringList out;
        db::Field* f = t.fieldByName(field);
        for (int r = 0; r < t.recordCount(); ++r)
            out << f->displayText(r);
        return out;
    }
};

TEST_P(TableTest, OpensWithFieldsFromTheCatalogAndTheKey)
{
    const qint64 id = addDeclaration();
    // The arguments after the id fill CAT, BEDRAG, AANGEVER and OMSCHRIJVING, in that order. The
    // return value is the NR of the new row, which other tests keep to find it again.
    addLine(id, QStringLiteral("1"), 150, QStringLiteral("1"), QStringLiteral("tandarts"));
    auto t = table(QStringLiteral("Ontvangen"));
    t->open();
    ASSERT_EQ(t->state(), DataSetState::Browse);
    ASSERT_EQ(t->fieldCount(), 6);
    EXPECT_EQ(t->keyFields(), QStringList{QStringLiteral("NR")});
    // The lower-case name must find the column CAT: field lookup ignores case.
    db::Field* cat = t->fieldByName(QStringLiteral("cat"));
    EXPECT_EQ(cat->type(), db::FieldType::String);
    EXPECT_EQ(cat->size(), 1);
    EXPECT_EQ(t->fieldByName(QStringLiteral("OMSCHRIJVING"))->size(), 50);
    EXPECT_EQ(t->fieldByName(QStringLiteral("BEDRAG"))->type(), db::FieldType::Integer);
    ASSERT_EQ(t->recordCount(), 1);
    // CHAR(1) without Firebird's padding.
    EXPECT_EQ(t->fieldByName(QStringLiteral("AANGEVER"))->value(), QVariant(QStringLiteral("1")));
    EXPECT_EQ(t->fieldByName(QStringLiteral("BEDRAG"))->asLargeInt(), 150);
    t->close();
    EXPECT_EQ(t->state(), DataSetState::Inactive);
    EXPECT_EQ(t->fieldCount(), 0); // fields made from the catalog go with the close
}

TEST_P(TableTest, DeclaredFieldsMustExist)
{
    auto t = table(QStringLiteral("Ontvangen"));
    // The field attaches itself to the table through the constructor, so the pointer need not be
    // kept. NR does exist in the table, which leaves NOPE as the one reason for open() to fail.
    new db::Field(t.get(), QStringLiteral("NR"), db::FieldType::Integer);
    new db::Field(t.get(), QStringLiteral("NOPE"), db::FieldType::Integer);
    EXPECT_THROW(t->open(), core::DatabaseError);
    // A failed open must leave the table fully closed, not half open with some fields bound.
    EXPECT_EQ(t->state(), DataSetState::Inactive);
}

TEST_P(TableTest, RefusesATableNameThatIsNoIdentifier)
{
    auto t = table(QStringLiteral("Ontvangen; DROP TABLE Ontvangen"));
    // The name must be refused before it becomes part of a statement, since a table name cannot be
    // passed as a bound parameter.
    EXPECT_THROW(t->open(), core::DatabaseError);
    // No line was added, so the value 0 is not the point: the query itself would fail if the table
    // had been dropped.
    EXPECT_EQ(count(QStringLiteral("Ontvangen")), 0);
}

TEST_P(TableTest, AppendPostsAtOnceAndReadsTheGeneratedKeyBack)
{
    const qint64 id = addDeclaration();
    auto t = table(QStringLiteral("Ontvangen"));
    std::vector<std::string> log;
    record(*t, log);
    db::DataSource source;
    source.setDataSet(t.get());
    // The spy is attached before open(), so the change from Inactive to Browse is the first one it
    // records.
    QSignalSpy states(&source, &db::DataSource::stateChanged);
    t->open();
    t->append();
    EXPECT_EQ(t->state(), DataSetState::Insert);
    // A fresh row counts as unmodified until a field is set. Leaving the row depends on this: an
    // untouched one is dropped, a modified one is posted.
    EXPECT_FALSE(t->modified());
    // The pending row is already counted, though nothing is stored yet: 0 stored rows plus 1 new
    // one.
    EXPECT_EQ(t->recordCount(), 1);
    t->fieldByName(QStringLiteral("ID"))->setValue(id);
    t->fieldByName(QStringLiteral("CAT"))->setText(QStringLiteral("2"));
    t->fieldByName(QStringLiteral("BEDRAG"))->setText(QStringLiteral("-75"));
    EXPECT_TRUE(t->modified());
    t->post();
    EXPECT_EQ(t->state(), DataSetState::Browse);
    // The test never set NR, so a value here can only be the key the engine generated and post()
    // read back into the row.
    const qint64 nr = t->fieldByName(QStringLiteral("NR"))->asLargeInt();
    EXPECT_GT(nr, 0);
    // Committed: the fixture's own connection sees it.
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT BEDRAG FROM Ontvangen WHERE NR = :nr"), {{"nr", nr}})
            .toLongLong(),
        -75);
    // Setting three fields adds nothing to the log, and NewRecord falls between BeforeInsert and
    // AfterInsert, where a handler can fill in defaults.
    EXPECT_THAT(log,
                ElementsAre("BeforeInsert", "NewRecord", "AfterInsert", "BeforePost", "AfterPost"));
    ASSERT_EQ(states.size(), 3); // Browse, Insert, Browse
    EXPECT_EQ(states.at(1).at(0).value<DataSetState>(), DataSetState::Insert);
    EXPECT_EQ(states.at(2).at(0).value<DataSetState>(), DataSetState::Browse);
}

// The INSERT committed, then reading the row back failed (a connection lost
// in between): the row is stored and browsed with its key, the failure is
// thrown, and posting again stores nothing twice.
TEST_P(TableTest, AReadBackThatFailsAfterTheInsertLeavesTheRowStoredOnce)
{
    const qint64 id = addDeclaration();
    auto t = table(QStringLiteral("Ontvangen"));
    t->open();
    // The hook fails once and then disarms itself, so later reads in this test work normally. The
    // flag also proves at the end that the hook was reached.
    bool armed = true;
    // The hook is set on the class, not on one connection, so it would outlast this test. The
    // previous one is kept here and put back as soon as the failing post is done.
    const db::Connection::SelectHook previous =
        db::Connection::setSelectHook([&](const QString& sql) {
            // Matches only the read of a single row by its key. The hook is set after open(), so
            // the reading of the whole table is not affected either way.
            if (armed && sql.contains(QLatin1String("WHERE NR = ?"))) {
                armed = false;
                throw core::DatabaseError("Lost connection to the server during query");
            }
        });
    t->append();
    t->fieldByName(QStringLiteral("ID"))->setValue(id);
    t->fieldByName(QStringLiteral("BEDRAG"))->setText(QStringLiteral("12"));
    EXPECT_THROW(
        {
            try {
                t->post();
            } catch (const core::DatabaseError& e) {
                EXPECT_THAT(e.what(), ::testing::HasSubstr("reading it back failed"));
                EXPECT_THAT(e.what(), ::testing::HasSubstr("Lost connection"));
                // Thrown on so that the surrounding EXPECT_THROW still sees the exception and its
                // type; the inner catch is there only to look at the message, which must name both
                // the step and the cause.
                throw;
            }
        },
        core::DatabaseError);
    db::Connection::setSelectHook(previous);
    EXPECT_FALSE(armed) << "the read-back ran";
    // Although post() threw, the state must be Browse. Were it still Insert, the caller's natural
    // retry would send the INSERT again and store the row twice.
    EXPECT_EQ(t->state(), DataSetState::Browse);
    const qint64 nr = t->fieldByName(QStringLiteral("NR"))->asLargeInt();
    EXPECT_GT(nr, 0);
    // In Browse there is nothing pending, so this post must do nothing. The edit after it shows
    // that the row has its real key: the UPDATE finds it, and the count stays 1.
    t->post();
    t->edit();
    t->fieldByName(QStringLiteral("BEDRAG"))->setText(QStringLiteral("13"));
    t->post();
    EXPECT_EQ(count(QStringLiteral("Ontvangen")), 1);
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT BEDRAG FROM Ontvangen WHERE NR = :nr"), {{"nr", nr}})
            .toLongLong(),
        13);
}

TEST_P(TableTest, EditPostCancelAndDelete)
{
    const qint64 id = addDeclaration();
    const qint64 nr1 = addLine(id, QStringLiteral("1"), 10, QStringLiteral("1"));
    const qint64 nr2 = addLine(id, QStringLiteral("2"), 20, QStringLiteral("1"));
    auto t = table(QStringLiteral("Ontvangen"));
    std::vector<std::string> log;
    record(*t, log);
    t->open();
    ASSERT_EQ(t->recordCount(), 2);

    // open() leaves the table on its first row, so this edits nr1.
    t->edit();
    EXPECT_EQ(t->state(), DataSetState::Edit);
    t->fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(11);
    t->post();
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT BEDRAG FROM Ontvangen WHERE NR = :nr"), {{"nr", nr1}})
            .toLongLong(),
        11);

    t->edit();
    t->fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(999);
    t->cancel();
    // Cancel goes back to the last posted value, 11, and not to the 10 that was read at open.
    EXPECT_EQ(t->fieldByName(QStringLiteral("BEDRAG"))->asLargeInt(), 11);
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT BEDRAG FROM Ontvangen WHERE NR = :nr"), {{"nr", nr1}})
            .toLongLong(),
        11);

    // Moves to nr2, so that remove() takes the second row and the edited first row is left.
    t->last();
    t->remove();
    EXPECT_EQ(t->recordCount(), 1);
    EXPECT_EQ(count(QStringLiteral("Ontvangen"), QStringLiteral("NR = :nr"), {{"nr", nr2}}), 0);
    // Two edits make eight entries, one ended by post and one by cancel; the delete adds two. The
    // move to the last row adds none, as nothing was pending then.
    EXPECT_THAT(log, ElementsAre("BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeEdit",
                                 "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeDelete",
                                 "AfterDelete"));
}

TEST_P(TableTest, EditOnAnEmptyTableStartsANewRow)
{
    auto t = table(QStringLiteral("Ontvangen"));
    t->open();
    // With no row to edit, edit() turns into an insert instead of failing, so code that calls it
    // cannot assume the state is Edit afterwards.
    t->edit();
    EXPECT_EQ(t->state(), DataSetState::Insert);
    EXPECT_EQ(t->recordCount(), 1);
    // An unchanged new row still posts: an empty line.
    t->fieldByName(QStringLiteral("OMSCHRIJVING"))->clear();
    t->post();
    EXPECT_EQ(count(QStringLiteral("Ontvangen")), 1);
}

TEST_P(TableTest, AnEmptyNewRowPostsAsARowOfNulls)
{
    auto t = table(QStringLiteral("Ontvangen"));
    t->open();
    t->append();
    // An explicit post stores even an untouched row. Only leaving such a row, by moving or by
    // refresh, drops it.
    t->post(); // nothing set at all
    EXPECT_EQ(count(QStringLiteral("Ontvangen"), QStringLiteral("ID IS NULL AND CAT IS NULL")), 1);
    EXPECT_GT(t->fieldByName(QStringLiteral("NR"))->asLargeInt(), 0);
}

TEST_P(TableTest, AFailedPostLeavesTheRowInInsertWithItsValues)
{
    const qint64 id = addDeclaration();
    const qint64 taken = addLine(id, QStringLiteral("1"), 10, QStringLiteral("1"));
    auto t = table(QStringLiteral("Ontvangen"));
    t->open();
    t->append();
    // Giving NR a value that another row already has makes the engine itself refuse the INSERT, so
    // the failure comes from the database and not from a check in the table.
    t->fieldByName(QStringLiteral("NR"))->setValue(taken); // the key is in use
    t->fieldByName(QStringLiteral("OMSCHRIJVING"))->setText(QStringLiteral("bewaard"));
    t->fieldByName(QStringLiteral("BEDRAG"))->setText(QStringLiteral("42"));
    EXPECT_THROW(t->post(), core::DatabaseError);
    EXPECT_EQ(t->state(), DataSetState::Insert);
    // The row must still count as modified; otherwise the next move would drop it as untouched and
    // lose what was typed.
    EXPECT_TRUE(t->modified());
    EXPECT_EQ(t->fieldByName(QStringLiteral("OMSCHRIJVING"))->asString(),
              QStringLiteral("bewaard"));
    EXPECT_EQ(t->fieldByName(QStringLiteral("BEDRAG"))->asLargeInt(), 42);
    // Mended, it posts: nothing was lost.
    t->fieldByName(QStringLiteral("NR"))->clear();
    // With NR cleared the engine generates a key again, and the same pending row goes in with the
    // values it kept.
    t->post();
    EXPECT_EQ(count(QStringLiteral("Ontvangen"), QStringLiteral("OMSCHRIJVING = 'bewaard'")), 1);
}

TEST_P(TableTest, AFailedUpdateLeavesTheRowInEditWithItsValues)
{
    const qint64 nr = addLine(addDeclaration(), QStringLiteral("1"), 10, QStringLiteral("1"));
    auto t = table(QStringLiteral("Ontvangen"));
    t->open();
    t->edit();
    t->fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(99);
    // The row disappears behind the table's back. The UPDATE that follows is valid SQL but matches
    // no row, and post() must treat that as a failure instead of reporting a change that was never
    // stored.
    db->exec(QStringLiteral("DELETE FROM Ontvangen WHERE NR = :nr"), {{"nr", nr}});
    EXPECT_THROW(t->post(), core::DatabaseError);
    EXPECT_EQ(t->state(), DataSetState::Edit);
    EXPECT_EQ(t->fieldByName(QStringLiteral("BEDRAG"))->asLargeInt(), 99);
    t->cancel();
    // Cancel restores the values the table read at open, even though the stored row no longer
    // exists.
    EXPECT_EQ(t->fieldByName(QStringLiteral("BEDRAG"))->asLargeInt(), 10);
    EXPECT_THROW(t->remove(), core::DatabaseError); // gone already
    // A delete that fails must not take the row out of view: the table still shows 1 row until it
    // is read again.
    EXPECT_EQ(t->recordCount(), 1);
}

TEST_P(TableTest, ABeforePostHandlerThatThrowsStopsThePost)
{
    auto t = table(QStringLiteral("Ontvangen"));
    // Throwing from BeforePost is how a handler vetoes a post. It must happen before anything is
    // sent, so the row stays pending and the table stays empty.
    t->setHandler(DataSetEvent::BeforePost, [](db::DataSet&) { throw core::DatabaseError("nee"); });
    t->open();
    t->append();
    t->fieldByName(QStringLiteral("CAT"))->setText(QStringLiteral("1"));
    EXPECT_THROW(t->post(), core::DatabaseError);
    EXPECT_EQ(t->state(), DataSetState::Insert);
    EXPECT_EQ(count(QStringLiteral("Ontvangen")), 0);
}

TEST_P(TableTest, ChangesNeedEditOrInsert)
{
    addLine(addDeclaration(), QStringLiteral("1"), 10, QStringLiteral("1"));
    auto t = table(QStringLiteral("Ontvangen"));
    t->open();
    // In Browse a field refuses a new value, so no change can be made that post() would not know
    // about.
    EXPECT_THROW(t->fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(5), core::DatabaseError);
    t->fieldByName(QStringLiteral("NR"))->setReadOnly(true);
    t->edit();
    // Here the state is Edit, so the refusal comes from the read-only flag alone.
    EXPECT_THROW(t->fieldByName(QStringLiteral("NR"))->setAsLargeInt(5), core::DatabaseError);
}

TEST_P(TableTest, RefreshPostsAModifiedRowDropsAnUntouchedOneAndKeepsTheKey)
{
    const qint64 id = addDeclaration();
    addLine(id, QStringLiteral("1"), 10, QStringLiteral("1"));
    const qint64 nr2 = addLine(id, QStringLiteral("1"), 20, QStringLiteral("1"));
    auto t = table(QStringLiteral("Ontvangen"));
    t->open();
    // Standing on the second row makes the key check meaningful: a refresh that simply went back
    // to the top would end on another row.
    t->last();
    ASSERT_EQ(t->fieldByName(QStringLiteral("NR"))->asLargeInt(), nr2);

    // Another connection changes a row and adds one before ours.
    db->exec(QStringLiteral("UPDATE Ontvangen SET BEDRAG = 21 WHERE NR = :nr"), {{"nr", nr2}});
    addLine(id, QStringLiteral("2"), 30, QStringLiteral("1"));

    t->edit();
    t->fieldByName(QStringLiteral("OMSCHRIJVING"))->setText(QStringLiteral("gewijzigd"));
    // Refresh first posts the pending change, then reads again. The table still held the old
    // amount 20 when it posted, yet 21 survives below: only the changed column may be written, or
    // the other connection's value would be undone.
    t->refresh();
    EXPECT_EQ(t->state(), DataSetState::Browse);
    EXPECT_EQ(t->recordCount(), 3);
    EXPECT_EQ(t->fieldByName(QStringLiteral("NR"))->asLargeInt(), nr2); // same key
    EXPECT_EQ(t->fieldByName(QStringLiteral("BEDRAG"))->asLargeInt(), 21);
    EXPECT_EQ(t->fieldByName(QStringLiteral("OMSCHRIJVING"))->asString(),
              QStringLiteral("gewijzigd"));

    // Two rows at first plus one added make 3. The new row is untouched, so the refresh drops it
    // and both the view and the stored count stay at 3.
    t->append(); // untouched
    t->refresh();
    EXPECT_EQ(t->recordCount(), 3);
    EXPECT_EQ(count(QStringLiteral("Ontvangen")), 3);
}

TEST_P(TableTest, MovingOffAnUntouchedNewRowDropsIt)
{
    addLine(addDeclaration(), QStringLiteral("1"), 10, QStringLiteral("1"));
    auto t = table(QStringLiteral("Ontvangen"));
    t->open();
    t->append();
    EXPECT_EQ(t->recordCount(), 2);
    // The move ends the insert by itself: nothing was entered, so the row is discarded without a
    // post or an explicit cancel.
    t->first();
    EXPECT_EQ(t->state(), DataSetState::Browse);
    EXPECT_EQ(t->recordCount(), 1);
    EXPECT_EQ(count(QStringLiteral("Ontvangen")), 1);
}

TEST_P(TableTest, NavigationAndBounds)
{
    const qint64 id = addDeclaration();
    // Amounts 1 to 3 go in by key order, so the amount in a row is its row number plus one.
    for (int i = 1; i <= 3; ++i)
        addLine(id, QStringLiteral("1"), i, QStringLiteral("1"));
    auto t = table(QStringLiteral("Ontvangen"));
    t->open();
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->currentRow(), 0);
    t->next();
    t->next();
    EXPECT_EQ(t->currentRow(), 2);
    // Standing on the last row is not yet eof. It becomes true only when next() finds no further
    // row, and the current row then stays 2; a loop until eof() thus handles the last row too.
    EXPECT_FALSE(t->eof());
    t->next();
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->currentRow(), 2);
    t->prior();
    EXPECT_EQ(t->fieldByName(QStringLiteral("BEDRAG"))->asLargeInt(), 2);
    // A row number past the end is brought back to the last row, here 99 to 2, rather than
    // refused.
    t->setCurrentRow(99);
    EXPECT_EQ(t->currentRow(), 2);
    t->first();
    t->prior();
    EXPECT_TRUE(t->bof());
}

TEST_P(TableTest, FilterKeepsOnlyMatchingRows)
{
    const qint64 id = addDeclaration();
    addLine(id, QStringLiteral("1"), 10, QStringLiteral("1"));
    addLine(id, QStringLiteral("1"), 20, QStringLiteral("2"));
    addLine(id, QStringLiteral("1"), 30, QString()); // empty AANGEVER never matches
    auto t = table(QStringLiteral("Ontvangen"));
    // The unquoted number matches the text '2' in a character column, and the field name may be in
    // any case.
    t->setFilter(QStringLiteral("Aangever = 2"));
    t->setFiltered(true);
    t->open();
    EXPECT_EQ(column(*t, QStringLiteral("BEDRAG")), QStringList{QStringLiteral("20")});
    // A new filter on an open table takes effect at once, without closing or refreshing.
    t->setFilter(QStringLiteral("Aangever = '1' AND Bedrag = 10"));
    EXPECT_EQ(column(*t, QStringLiteral("BEDRAG")), QStringList{QStringLiteral("10")});
    t->setFiltered(false);
    EXPECT_EQ(t->recordCount(), 3);
    // The filter is parsed when it is set, even though filtering is switched off here, so an
    // unsupported operator fails at this call and not at a later open.
    EXPECT_THROW(t->setFilter(QStringLiteral("Aangever > 1")), core::DatabaseError);
}

// The statement reads only the rows a declarant filter can keep; what shows
// is still decided by the filter, whatever the statement could or could not
// say: a number matches a text that reads as it ("07", "+7", "7.0"), a
// one-character column holds only the digit itself, a collation that takes
// a fullwidth digit for an ASCII one shows no more.
TEST_P(TableTest, FilterNarrowedInTheStatementShowsWhatTheFilterKeeps)
{
    const qint64 id = addDeclaration();
    addLine(id, QStringLiteral("1"), 10, QStringLiteral("1"), QStringLiteral("7"));
    addLine(id, QStringLiteral("2"), 20, QStringLiteral("2"), QStringLiteral("07"));
    addLine(id, QStringLiteral("1"), 30, QStringLiteral(""), QStringLiteral("+7"));
    addLine(id, QStringLiteral("1"), 40, QString(), QStringLiteral("x"));
    addLine(id, QStringLiteral("1"), 50, QStringLiteral("\uFF11"), QStringLiteral("y"));
    addLine(id, QStringLiteral("1"), 60, QStringLiteral("2"), QStringLiteral("7.0"));
    // Each case gives a filter and the BEDRAG values it must leave, in key order. "Aangever = 0"
    // must stay empty although rows 30 and 40 have a blank or missing declarant: neither counts as
    // zero. "Aangever = 1" leaves out row 50, which holds a fullwidth one.
    const struct
    {
        const char* filter;
        QStringList amounts;
    } cases[] = {
        {"Aangever = 1", {QStringLiteral("10")}},
        {"Aangever = 2", {QStringLiteral("20"), QStringLiteral("60")}},
        {"Aangever = 0", {}},
        {"Aangever = 12", {}},
        {"Aangever = -1", {}},
        {"Aangever = '2'", {QStringLiteral("20"), QStringLiteral("60")}},
        {"Bedrag = 20", {QStringLiteral("20")}},
        {"Cat = 1 AND Aangever = 2", {QStringLiteral("60")}},
        {"Omschrijving = 7",
         {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("60")}},
    };
    auto t = table(QStringLiteral("Ontvangen"));
    t->setFiltered(true);
    t->open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        // Each filter is checked twice: first set on an open table, then in force from the start
        // of an open. Both ways must show the same rows, and the trace names the filter that
        // failed.
        t->setFilter(QString::fromLatin1(c.filter));
        EXPECT_EQ(column(*t, QStringLiteral("BEDRAG")), c.amounts);
        t->close();
        t->open();
        EXPECT_EQ(column(*t, QStringLiteral("BEDRAG")), c.amounts);
    }
}

// Where "=" follows a collation that takes other digits for an ASCII one
// (on MariaDB utf8mb4_unicode_ci: the fullwidth one and the Arabic-Indic
// one), a digit filter on a one-character column still shows only the rows
// of that digit itself, on every read.
TEST_P(TableTest, ADigitFilterUnderAWideCollationShowsOnlyThatDigitsRows)
{
    const qint64 id = addDeclaration();
    addLine(id, QStringLiteral("1"), 10, QStringLiteral("1"));
    addLine(id, QStringLiteral("1"), 20, QStringLiteral("\uFF11"));
    addLine(id, QStringLiteral("1"), 30, QStringLiteral("\u0661"));
    addLine(id, QStringLiteral("1"), 40, QStringLiteral("2"));
    // The change of collation uses MariaDB's syntax and is skipped on Firebird, where the test
    // still runs with the column as it was created. It comes before the table opens, so the first
    // read already meets it.
    if (!testsupport::isFirebird(GetParam())) {
        db->exec(QStringLiteral(
            "ALTER TABLE Ontvangen MODIFY AANGEVER CHAR(1) COLLATE utf8mb4_unicode_ci"));
        // The collation is that wide indeed.
        ASSERT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE AANGEVER = '1'"))
                      .toInt(),
                  3);
    }
    auto t = table(QStringLiteral("Ontvangen"));
    t->setFilter(QStringLiteral("Aangever = 1"));
    t->setFiltered(true);
    t->open();
    EXPECT_EQ(column(*t, QStringLiteral("BEDRAG")), QStringList{QStringLiteral("10")});
    t->refresh();
    EXPECT_EQ(column(*t, QStringLiteral("BEDRAG")), QStringList{QStringLiteral("10")});
    // Changing the digit must not leave the earlier narrowing behind: row 40 was left out under
    // the filter for 1 and has to appear now.
    t->setFilter(QStringLiteral("Aangever = 2"));
    EXPECT_EQ(column(*t, QStringLiteral("BEDRAG")), QStringList{QStringLiteral("40")});
}

TEST_P(TableTest, DetailShowsOnlyTheMastersRowsAndNewRowsGetTheMastersKey)
{
    const qint64 a = addDeclaration(QStringLiteral("A"));
    const qint64 b = addDeclaration(QStringLiteral("B"));
    addLine(a, QStringLiteral("1"), 1, QStringLiteral("1"));
    addLine(b, QStringLiteral("1"), 2, QStringLiteral("1"));
    addLine(b, QStringLiteral("2"), 3, QStringLiteral("1"));

    const MasterDetail md = linesUnderDeclarations();
    db::Table* master = md.master.get();
    db::Table* detail = md.detail.get();

    // Master closed: the detail holds nothing, and never the whole table.
    detail->open();
    EXPECT_EQ(detail->recordCount(), 0);

    master->open();
    // Moving the master is enough; the detail reads its new rows without any call on it.
    ASSERT_TRUE(master->locate(QStringLiteral("ID"), a));
    EXPECT_EQ(column(*detail, QStringLiteral("BEDRAG")), QStringList{QStringLiteral("1")});
    ASSERT_TRUE(master->locate(QStringLiteral("ID"), b));
    EXPECT_EQ(column(*detail, QStringLiteral("BEDRAG")),
              (QStringList{QStringLiteral("2"), QStringLiteral("3")}));

    detail->append();
    // The link field is filled in by append() from the master's current row, so the caller need
    // not set it for the line to land under the right declaration.
    EXPECT_EQ(detail->fieldByName(QStringLiteral("ID"))->asLargeInt(), b);
    detail->fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(4);
    detail->post();
    // Declaration b had two lines, and the posted one makes 3.
    EXPECT_EQ(count(QStringLiteral("Ontvangen"), QStringLiteral("ID = :id"), {{"id", b}}), 3);

    master->close();
    EXPECT_EQ(detail->recordCount(), 0);
}

// The master moves while the detail's new row cannot be posted: the failure
// is reported like any failed post, the detail keeps its row pending among
// the old master's rows, and follows the master once the row is stored
// (corrected) or dropped.
TEST_P(TableTest, ADetailRowThatCannotBePostedWhenTheMasterMovesIsReportedAndStays)
{
    // The constraint gives an amount that the engine itself rejects on demand: 13 cannot be
    // stored, while 14 can.
    db->exec(QStringLiteral("ALTER TABLE Ontvangen ADD CONSTRAINT CK_DETAIL CHECK (BEDRAG <> 13)"));
    const qint64 a = addDeclaration(QStringLiteral("A"));
    const qint64 b = addDeclaration(QStringLiteral("B"));
    addLine(b, QStringLiteral("1"), 2, QStringLiteral("1"));
    // Both passes work on the same database, so the line stored by the first is still there in the
    // second.
    for (const bool corrected : {true, false}) {
        SCOPED_TRACE(corrected ? "corrected and posted" : "cancelled");
        std::vector<std::string> reported;
        // The reporter is shared by the whole program, so each pass puts the previous one back at
        // its end. It receives the exception as a pointer, and throwing it again is the way to get
        // at its message.
        const db::FailureReporter previous =
            db::setFailureReporter([&](std::exception_ptr failure) {
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& e) {
                    reported.push_back(e.what());
                }
            });
        const MasterDetail md = linesUnderDeclarations();
        db::Table* master = md.master.get();
        db::Table* detail = md.detail.get();
        master->open();
        ASSERT_TRUE(master->locate(QStringLiteral("ID"), a));
        detail->open();
        // This is 0 in the first pass and 1 in the second, because the corrected line stays
        // stored. The later checks count from it instead of using fixed numbers.
        const qint64 before =
            count(QStringLiteral("Ontvangen"), QStringLiteral("ID = :id"), {{"id", a}});
        detail->append();
        detail->fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(13);

        // The failed post of the detail must not reach this call as an exception: the master does
        // move, and the failure goes to the reporter only.
        ASSERT_TRUE(master->locate(QStringLiteral("ID"), b));
        EXPECT_EQ(reported.size(), 1u) << "reported like any failed post";
        EXPECT_EQ(detail->state(), DataSetState::Insert);
        EXPECT_EQ(detail->fieldByName(QStringLiteral("ID"))->asLargeInt(), a)
            << "the row stays with its own master";
        // The old master's rows plus the pending one: the detail has not yet read the rows of b.
        EXPECT_EQ(detail->recordCount(), int(before) + 1);

        if (corrected) {
            detail->fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(14);
            detail->post();
        } else {
            detail->cancel();
        }
        EXPECT_EQ(detail->state(), DataSetState::Browse);
        EXPECT_EQ(column(*detail, QStringLiteral("BEDRAG")), QStringList{QStringLiteral("2")})
            << "the detail follows the master it now stands on";
        // First pass 0 + 1, second pass 1 + 0. The correction is stored under a, where the row
        // began, although the master already stands on b.
        EXPECT_EQ(count(QStringLiteral("Ontvangen"), QStringLiteral("ID = :id"), {{"id", a}}),
                  before + (corrected ? 1 : 0));
        // Still one report: neither the correction nor the cancel, nor the detail catching up with
        // its master, may report again.
        EXPECT_EQ(reported.size(), 1u);
        db::setFailureReporter(previous);
    }
}

TEST_P(TableTest, IndexGivesTheOrderAndTheKeyLookup)
{
    const qint64 a = addDeclaration(QStringLiteral("A"));
    const qint64 b = addDeclaration(QStringLiteral("B"));
    addLine(b, QStringLiteral("1"), 1, QStringLiteral("1"));
    addLine(a, QStringLiteral("1"), 2, QStringLiteral("1"));
    addLine(b, QStringLiteral("1"), 3, QStringLiteral("1"));
    addLine(a, QStringLiteral("1"), 4, QStringLiteral("1"));
    auto t = table(QStringLiteral("Ontvangen"));
    // The lines went in as b1, a2, b3, a4. The index orders by ID and then NR, and a has the lower
    // ID, so the amounts come out as 2, 4, 1, 3.
    t->setIndexName(QStringLiteral("index_ontvangen")); // names compared without case
    t->open();
    EXPECT_EQ(t->indexFields(), (QStringList{QStringLiteral("ID"), QStringLiteral("NR")}));
    EXPECT_EQ(column(*t, QStringLiteral("BEDRAG")),
              (QStringList{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("1"),
                           QStringLiteral("3")}));

    // In SetKey the fields take the values to search for; setting them does not touch the current
    // row, and gotoKey() ends the state.
    t->setKey();
    EXPECT_EQ(t->state(), DataSetState::SetKey);
    t->fieldByName(QStringLiteral("ID"))->setValue(b);
    // Only ID is given, though the index also has NR. A partial key must find the first row that
    // fits: b's lines are 1 and 3, so it lands on amount 1.
    EXPECT_TRUE(t->gotoKey());
    EXPECT_EQ(t->state(), DataSetState::Browse);
    EXPECT_EQ(t->fieldByName(QStringLiteral("BEDRAG"))->asLargeInt(), 1);

    t->setKey();
    t->fieldByName(QStringLiteral("ID"))->setValue(b + 1000);
    EXPECT_FALSE(t->gotoKey());
    EXPECT_EQ(t->fieldByName(QStringLiteral("BEDRAG"))->asLargeInt(), 1); // not moved

    t->close();
    t->setIndexName(QStringLiteral("NO_SUCH_INDEX"));
    // An unknown index name is accepted while the table is closed and fails only at open, when it
    // has to be looked up.
    EXPECT_THROW(t->open(), core::DatabaseError);
}

TEST_P(TableTest, ChangingTheIndexOfAnOpenTableReorders)
{
    const qint64 a = addDeclaration(QStringLiteral("A"));
    const qint64 b = addDeclaration(QStringLiteral("B"));
    // The row for b goes in first and so gets the lower key, while a has the lower ID. Key order
    // and index order therefore differ, and the first row tells which one is in use.
    db->insertReturningKey(QStringLiteral("TotOntvangen"), {{QStringLiteral("ID"), b}});
    db->insertReturningKey(QStringLiteral("TotOntvangen"), {{QStringLiteral("ID"), a}});
    auto t = table(QStringLiteral("TotOntvangen"));
    t->open();
    EXPECT_EQ(t->fieldByName(QStringLiteral("ID"))->asLargeInt(), b); // key order
    t->setIndexName(QStringLiteral("INDEX_TOTONTVANGEN"));
    // Go to the top explicitly, so the check does not depend on which row is current after the
    // reordering.
    t->first();
    EXPECT_EQ(t->fieldByName(QStringLiteral("ID"))->asLargeInt(), a);
}

TEST_P(TableTest, ARangeReadsOnlyItsRows)
{
    const qint64 a = addDeclaration(QStringLiteral("A"));
    const qint64 b = addDeclaration(QStringLiteral("B"));
    auto t = table(QStringLiteral("Belplichtige"));
    // Set before open, the range already applies to the first read; the later changes on the open
    // table take effect without reopening it.
    t->setRange(QStringLiteral("ID"), b);
    t->open();
    ASSERT_EQ(t->recordCount(), 1);
    EXPECT_EQ(t->fieldByName(QStringLiteral("CORRESP_NAAM"))->asString(), QStringLiteral("B"));
    t->setRange(QStringLiteral("ID"), QVariant()); // null: nothing
    EXPECT_TRUE(t->isEmpty());
    t->cancelRange();
    EXPECT_EQ(t->recordCount(), 2);
    EXPECT_TRUE(t->locate(QStringLiteral("ID"), a));
    // The field name becomes part of the statement, so anything that is not a plain identifier
    // must be refused; only the value can be bound.
    EXPECT_THROW(t->setRange(QStringLiteral("ID = 1 OR 1"), 1), core::DatabaseError);
}

// The insert of one post serves the next only when it names the same table
// and columns: a post of other columns, of none at all (the engine's own
// form), after another table name, other declared fields, a connection
// closed and opened again or another connection stores what it was given,
// where it was meant to go, once.
TEST_P(TableTest, EachPostInsertsIntoItsTableAndColumnsOfTheMoment)
{
    const qint64 id = addDeclaration();
    auto t = table(QStringLiteral("TotOntvangen"));
    // Sets only the fields named in the map, which decides the columns of the INSERT. The map is
    // sorted by name, so the order in which a caller writes the pairs makes no difference.
    auto post = [&](const QVariantMap& values) {
        t->append();
        for (auto it = values.begin(); it != values.end(); ++it)
            t->fieldByName(it.key())->setValue(it.value());
        t->post();
    };
    const QString cat1 = QStringLiteral("T_CAT1");
    const QString cat2 = QStringLiteral("T_CAT2");
    const QString idField = QStringLiteral("ID");
    t->open();
    post({{idField, id}, {cat1, 10}});
    // Same table and columns as the post before: the case where the earlier insert can serve
    // again, and must store 11, not 10 a second time.
    post({{idField, id}, {cat1, 11}});
    post({{idField, id}, {cat2, 20}});
    post({});
    // Back to the first set of columns, after one post with another column and one with none.
    post({{idField, id}, {cat1, 12}});
    t->close();

    t->setTableName(QStringLiteral("P_TotOntvangen"));
    t->open();
    post({{idField, id}, {cat1, 13}});
    t->close();

    // Declared fields, then one of them swapped for another column.
    new db::Field(t.get(), QStringLiteral("NR"), db::FieldType::Integer);
    new db::Field(t.get(), idField, db::FieldType::Integer);
    auto* declared = new db::Field(t.get(), cat1, db::FieldType::Integer);
    t->open();
    post({{idField, id}, {cat1, 14}});
    t->close();
    // Deleting a declared field takes it off the table. It is done while the table is closed, and
    // the field that follows keeps the number of columns at three, so a comparison by count alone
    // would miss the swap.
    delete declared;
    new db::Field(t.get(), QStringLiteral("T_CAT3"), db::FieldType::Integer);
    t->open();
    post({{idField, id}, {QStringLiteral("T_CAT3"), 30}});
    t->close();

    // The same columns again after a reconnect, and on another connection.
    conn->close();
    // A statement prepared before the close belongs to a session that has ended, so the same
    // columns must be prepared afresh here.
    conn->open();
    t->open();
    post({{idField, id}, {QStringLiteral("T_CAT3"), 31}});
    t->close();
    db::Connection other;
    // The second connection gets the parameters of db, so it reaches the same database and its row
    // is counted with the others.
    other.setParams(dbtest::parameterEntries(*db));
    other.open();
    t->setConnection(&other);
    t->open();
    post({{idField, id}, {QStringLiteral("T_CAT3"), 32}});
    t->close();
    other.close();

    // Binds the declaration's id for the conditions that use it. The row posted with no values has
    // no ID, so that one is counted without this helper.
    const auto rows = [&](const QString& table, const QString& where) {
        return count(table, where, {{QStringLiteral("id"), id}});
    };
    const QString b = QStringLiteral("TotOntvangen");
    const QString p = QStringLiteral("P_TotOntvangen");
    // The IS NULL part catches a value that lands in the wrong column or is stored in two.
    EXPECT_EQ(rows(b, QStringLiteral("ID = :id AND T_CAT1 = 10 AND T_CAT2 IS NULL")), 1);
    EXPECT_EQ(rows(b, QStringLiteral("ID = :id AND T_CAT1 = 11")), 1);
    EXPECT_EQ(rows(b, QStringLiteral("ID = :id AND T_CAT2 = 20 AND T_CAT1 IS NULL")), 1);
    EXPECT_EQ(count(b, QStringLiteral("ID IS NULL AND T_CAT1 IS NULL AND T_CAT2 IS NULL")), 1);
    EXPECT_EQ(rows(b, QStringLiteral("ID = :id AND T_CAT1 = 12")), 1);
    // The amounts 10, 11, 20 and 12 plus the empty row: a total of 5 rules out a double insert as
    // well as a row that should have gone to the other table.
    EXPECT_EQ(count(b), 5);
    EXPECT_EQ(rows(p, QStringLiteral("ID = :id AND T_CAT1 = 13")), 1);
    EXPECT_EQ(rows(p, QStringLiteral("ID = :id AND T_CAT1 = 14 AND T_CAT3 IS NULL")), 1);
    for (int amount : {30, 31, 32})
        EXPECT_EQ(
            rows(p, QStringLiteral("ID = :id AND T_CAT3 = %1 AND T_CAT1 IS NULL").arg(amount)), 1)
            << amount;
    // The amounts 13, 14, 30, 31 and 32, each stored once over both connections.
    EXPECT_EQ(count(p), 5);
}

TEST_P(TableTest, AnotherTableNameDropsTheOldIndex)
{
    auto t = table(QStringLiteral("P_TotOntvangen"));
    t->setIndexName(QStringLiteral("INDEX_P_TOTONTVANGEN"));
    t->open();
    t->close();
    t->setTableName(QStringLiteral("TotOntvangen"));
    // The index belongs to the old table. Kept, it would make the next open fail, as an unknown
    // index name does.
    EXPECT_TRUE(t->indexName().isEmpty());
    EXPECT_NO_THROW(t->open());
}

TEST_P(TableTest, NoTransactionStaysOpenAfterReadingOrPosting)
{
    const qint64 nr = addLine(addDeclaration(), QStringLiteral("1"), 10, QStringLiteral("1"));
    auto t = table(QStringLiteral("Ontvangen"));
    t->open();
    t->edit();
    t->fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(11);
    t->post();
    // Another connection writes the same row at once: with a transaction of
    // ours still open on Firebird it would wait, then fail on a conflict.
    db->exec(QStringLiteral("UPDATE Ontvangen SET BEDRAG = 12 WHERE NR = :nr"), {{"nr", nr}});
    // The table still holds 11 from its own post; reading again must show the 12 that the other
    // connection stored.
    t->refresh();
    EXPECT_EQ(t->fieldByName(QStringLiteral("BEDRAG"))->asLargeInt(), 12);
    t->append();
    t->fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(13);
    t->post();
    const qint64 added = t->fieldByName(QStringLiteral("NR"))->asLargeInt();
    // The same check after an insert: the new row must be free for others at once, including after
    // the read that fetched its key.
    db->exec(QStringLiteral("UPDATE Ontvangen SET BEDRAG = 14 WHERE NR = :nr"), {{"nr", added}});
    EXPECT_EQ(count(QStringLiteral("Ontvangen"), QStringLiteral("BEDRAG = 14")), 1);
}

TEST_P(TableTest, SignalsFollowTheRows)
{
    addLine(addDeclaration(), QStringLiteral("1"), 10, QStringLiteral("1"));
    auto t = table(QStringLiteral("Ontvangen"));
    db::DataSource source;
    source.setDataSet(t.get());
    QSignalSpy reset(&source, &db::DataSource::rowsReset);
    QSignalSpy inserted(&source, &db::DataSource::rowInserted);
    QSignalSpy removed(&source, &db::DataSource::rowRemoved);
    QSignalSpy changed(&source, &db::DataSource::rowChanged);
    QSignalSpy moved(&source, &db::DataSource::currentRowChanged);
    t->open();
    EXPECT_EQ(reset.size(), 1);
    t->append();
    ASSERT_EQ(inserted.size(), 1);
    // The signal carries the row number: the existing row is 0, so the new one is 1.
    EXPECT_EQ(inserted.at(0).at(0).toInt(), 1);
    EXPECT_EQ(t->currentRow(), 1);
    // Forget what opening and appending may have signalled, so the count below belongs to the one
    // field change.
    changed.clear();
    t->fieldByName(QStringLiteral("CAT"))->setText(QStringLiteral("4"));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    t->cancel();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(t->currentRow(), 0);
    // A lower bound only: the append and the cancel each move the current row, and the exact
    // number of signals is left open.
    EXPECT_GE(moved.size(), 2);
}

// The parameter is the engine, which GetParam() gives to tests that must tell Firebird apart.
// Without this line the tests above would be defined but not run.
GR_INSTANTIATE_FOR_ALL_ENGINES(TableTest);

} // namespace
