// The query: statement lines, named parameters bound (one value for every
// place of a name), execution committed at once, and a SELECT's rows.
#include "DbFixture.h"

#include "core/Errors.h"
#include "db/Query.h"

#include <gtest/gtest.h>

namespace {

// Each test takes its query from query(), bound to the connection under test, while the fixture's
// own helpers set up and count the rows.
class QueryTest : public dbtest::DbFixture
{
protected:
    std::unique_ptr<db::Query> query()
    {
        auto q = std::make_unique<db::Query>();
        q->setObjectName(QStringLiteral("Qry_Test"));
        q->setConnection(conn.get());
        return q;
    }
};

TEST_P(QueryTest, OneValueFillsEveryPlaceOfItsName)
{
    const qint64 id = addDeclaration();
    db->insertReturningKey(QStringLiteral("TotOntvangen"), {{QStringLiteral("ID"), id}});
    addLine(id, QStringLiteral("1"), 100, QStringLiteral("1"));
    addLine(id, QStringLiteral("1"), -30, QStringLiteral("1"));
    addLine(id, QStringLiteral("1"), 999, QStringLiteral("2"));
    auto q = query();
    q->addSql(
        QStringLiteral("UPDATE TotOntvangen SET T_CAT1 = (SELECT SUM(BEDRAG) FROM Ontvangen"));
    q->addSql(
        QStringLiteral("WHERE CAT = '1' AND ID = :IDD AND AANGEVER = :IDNR ) WHERE ID = :IDD"));
    // :IDD stands twice in the text but is listed once, in order of first appearance. The
    // lower-case "idnr" set below still finds IDNR, so names are matched without case.
    EXPECT_EQ(q->paramNames(), (QStringList{QStringLiteral("IDD"), QStringLiteral("IDNR")}));
    q->setParam(QStringLiteral("IDD"), id);
    q->setParam(QStringLiteral("idnr"), QStringLiteral("1"));
    EXPECT_EQ(q->execute(), 1);
    // 100 - 30 = 70. The line of 999 belongs to AANGEVER 2 and stays out, which shows that :IDNR
    // was bound as well as both places of :IDD.
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT T_CAT1 FROM TotOntvangen WHERE ID = :id"), {{"id", id}})
            .toLongLong(),
        70);
}

TEST_P(QueryTest, NamesInQuotesOrCommentsAreNoParameters)
{
    auto q = query();
    // The "--" comment runs to the end of its line, so the statement lines must stay separate
    // lines. Joined by a space, the comment would swallow the WHERE and :ID with it.
    q->setSql({QStringLiteral("SELECT COUNT(*) FROM Ontvangen -- :NOT_ME"),
               QStringLiteral("WHERE OMSCHRIJVING <> ':nor_me' AND ID = :ID /* :NEITHER */")});
    EXPECT_EQ(q->paramNames(), QStringList{QStringLiteral("ID")});
    EXPECT_THROW(q->setParam(QStringLiteral("NOT_ME"), 1), core::DatabaseError);
    q->setParam(QStringLiteral("ID"), 1);
    q->open();
    // COUNT(*) without a GROUP BY gives one row even when nothing matches: one record, holding 0.
    ASSERT_EQ(q->recordCount(), 1);
    EXPECT_EQ(q->field(0)->value().toLongLong(), 0);
}

TEST_P(QueryTest, SelectRowsAreReadOnlyAndFresh)
{
    const qint64 id = addDeclaration();
    addLine(id, QStringLiteral("2"), 5, QStringLiteral("1"));
    auto q = query();
    q->setSql({QStringLiteral("SELECT NR, BEDRAG FROM Ontvangen WHERE ID = :ID ORDER BY NR")});
    q->setParam(QStringLiteral("ID"), id);
    q->open();
    EXPECT_EQ(q->recordCount(), 1);
    EXPECT_THROW(q->edit(), core::DatabaseError);
    // What another connection commits shows at the next read.
    addLine(id, QStringLiteral("2"), 6, QStringLiteral("1"));
    q->refresh();
    EXPECT_EQ(q->recordCount(), 2);
}

TEST_P(QueryTest, AFailingStatementThrowsAndLeavesNothingOpen)
{
    auto q = query();
    q->setSql({QStringLiteral("UPDATE NoSuchTable SET X = 1")});
    EXPECT_THROW(q->execute(), core::DatabaseError);
    // The connection is still usable, with no transaction of ours left.
    addDeclaration();
    q->setSql({QStringLiteral("DELETE FROM Belplichtige")});
    // The same query object is used again after its failure. The 1 is the number of rows deleted:
    // the declaration added just above.
    EXPECT_EQ(q->execute(), 1);
    EXPECT_EQ(count(QStringLiteral("Belplichtige")), 0);
}

GR_INSTANTIATE_FOR_ALL_ENGINES(QueryTest);

} // namespace
