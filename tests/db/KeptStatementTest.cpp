// Statements kept prepared per session: on every engine a statement that
// gives no rows (the totals UPDATEs, an end total, a DELETE) is prepared
// once in a session and run again, each run committed at once, in a
// transaction of its own that starts at the run; a new session (the
// connection opened again) prepares it again. Reads see what others
// committed since the read before, whether or not they are kept.
#include "DbFixture.h"

#include "core/Errors.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Engine;
using testsupport::isFirebird;

const QString kAddToAmount =
    QStringLiteral("UPDATE Ontvangen SET BEDRAG = BEDRAG + ? WHERE NR = ?");

class KeptStatementTest : public dbtest::DbFixture
{
protected:
    // What marks one preparation of `sql` in the code's session: on
    // Firebird the statement's number in the monitoring tables (0 when the
    // session holds it nowhere), on MariaDB the session's count of prepares.
    qint64 preparation(const QString& sql)
    {
        if (isFirebird(GetParam())) {
            const qint64 attachment =
                conn->select(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"), {})
                    .front()
                    .front()
                    .toLongLong();
            // Each look is a transaction of its own, with the monitoring
            // tables as they stand at its start.
            return db
                ->scalar(QStringLiteral("SELECT COALESCE(MAX(MON$STATEMENT_ID), 0) "
                                        "FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = :A "
                                        "AND CAST(MON$SQL_TEXT AS VARCHAR(200)) = :T"),
                         {{QStringLiteral("A"), attachment}, {QStringLiteral("T"), sql}})
                .toLongLong();
        }
        return conn->select(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_prepare'"), {})
            .front()
            .at(1)
            .toLongLong();
    }
    qint64 amount(qint64 nr)
    {
        return db
            ->scalar(QStringLiteral("SELECT BEDRAG FROM Ontvangen WHERE NR = :NR"),
                     {{QStringLiteral("NR"), nr}})
            .toLongLong();
    }
};

TEST_P(KeptStatementTest, AnUpdateIsPreparedOncePerSessionAndCommittedAtEachRun)
{
    const qint64 id = addDeclaration();
    const qint64 nr = addLine(id, QStringLiteral("1"), 10, QStringLiteral("1"));
    EXPECT_EQ(conn->execute(kAddToAmount, {qint64(1), nr}), 1);
    const qint64 prepared = preparation(kAddToAmount);
    if (isFirebird(GetParam())) {
        ASSERT_NE(prepared, 0) << "the statement stays prepared after its run";
    }
    for (int run = 2; run <= 4; ++run) {
        // Another connection changes the row in between and commits: the
        // kept statement's next run starts after that, so it neither waits
        // for nor conflicts with it, and adds to what was committed.
        db->exec(QStringLiteral("UPDATE Ontvangen SET BEDRAG = BEDRAG + 100 WHERE NR = :NR"),
                 {{QStringLiteral("NR"), nr}});
        EXPECT_EQ(conn->execute(kAddToAmount, {qint64(1), nr}), 1);
        // Committed at once: seen by another connection.
        EXPECT_EQ(amount(nr), 10 + run + 100 * (run - 1));
    }
    EXPECT_EQ(preparation(kAddToAmount), prepared) << "prepared once in the session";

    // A new session prepares it again, once.
    conn->close();
    conn->open();
    EXPECT_EQ(conn->execute(kAddToAmount, {qint64(1), nr}), 1);
    const qint64 reopened = preparation(kAddToAmount);
    if (isFirebird(GetParam())) {
        EXPECT_NE(reopened, prepared) << "a statement of the new attachment";
    } else {
        EXPECT_GT(reopened, 0) << "prepared in the new session";
    }
    EXPECT_EQ(conn->execute(kAddToAmount, {qint64(1), nr}), 1);
    EXPECT_EQ(preparation(kAddToAmount), reopened);
    EXPECT_EQ(amount(nr), 10 + 4 + 300 + 2);
}

// A run the database refuses changes nothing and reports the database's
// text; the run after it is stored.
TEST_P(KeptStatementTest, ARefusedRunLeavesNothingAndTheNextRunIsStored)
{
    const QString setCategory = QStringLiteral("UPDATE Ontvangen SET CAT = ? WHERE NR = ?");
    const qint64 id = addDeclaration();
    const qint64 nr = addLine(id, QStringLiteral("1"), 10, QStringLiteral("1"));
    conn->execute(setCategory, {QStringLiteral("2"), nr});
    // Two characters for a CHAR(1) column.
    EXPECT_THROW(conn->execute(setCategory, {QStringLiteral("44"), nr}), core::DatabaseError);
    auto category = [&] {
        return db
            ->scalar(QStringLiteral("SELECT CAT FROM Ontvangen WHERE NR = :NR"),
                     {{QStringLiteral("NR"), nr}})
            .toString()
            .trimmed();
    };
    EXPECT_EQ(category(), QStringLiteral("2"));
    conn->execute(setCategory, {QStringLiteral("4"), nr});
    EXPECT_EQ(category(), QStringLiteral("4"));
    // Nothing of the refused run holds the row: another writer gets it at once.
    db->exec(QStringLiteral("UPDATE Ontvangen SET CAT = '1' WHERE NR = :NR"),
             {{QStringLiteral("NR"), nr}});
    EXPECT_EQ(category(), QStringLiteral("1"));
}

// A read run again sees what another connection committed after the read
// before (on Firebird a SELECT kept prepared in Qt's driver would not: it
// keeps its first run's transaction).
TEST_P(KeptStatementTest, AReadRunAgainSeesWhatOthersCommittedSince)
{
    const QString read = QStringLiteral("SELECT BEDRAG FROM Ontvangen WHERE NR = ?");
    const qint64 id = addDeclaration();
    const qint64 nr = addLine(id, QStringLiteral("1"), 10, QStringLiteral("1"));
    for (qint64 expected : {10, 110, 210}) {
        EXPECT_EQ(conn->select(read, {nr}).front().front().toLongLong(), expected);
        db->exec(QStringLiteral("UPDATE Ontvangen SET BEDRAG = BEDRAG + 100 WHERE NR = :NR"),
                 {{QStringLiteral("NR"), nr}});
    }
    // The reader holds nothing open: the kept update of the same row runs.
    EXPECT_EQ(conn->execute(kAddToAmount, {qint64(1), nr}), 1);
    EXPECT_EQ(amount(nr), 311);
}

GR_INSTANTIATE_FOR_ALL_ENGINES(KeptStatementTest);

// The Firebird attachment ended under a kept statement (another attachment
// deletes it from the monitoring tables, as an administrator does): the
// next run fails and stores nothing; once the connection is opened again,
// the statement is prepared on the new attachment and runs once.
class FirebirdKeptStatementTest : public KeptStatementTest
{
};

TEST_P(FirebirdKeptStatementTest, AStatementKeptOnAnEndedAttachmentIsPreparedAgainAfterAReopen)
{
    const qint64 id = addDeclaration();
    const qint64 nr = addLine(id, QStringLiteral("1"), 10, QStringLiteral("1"));
    conn->execute(kAddToAmount, {qint64(1), nr});
    const qint64 before = preparation(kAddToAmount);
    ASSERT_NE(before, 0);
    const qint64 attachment =
        conn->select(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"), {})
            .front()
            .front()
            .toLongLong();
    db->exec(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :A"),
             {{QStringLiteral("A"), attachment}});

    EXPECT_THROW(conn->execute(kAddToAmount, {qint64(1), nr}), core::DatabaseError);
    EXPECT_EQ(amount(nr), 11);

    conn->close();
    conn->open();
    EXPECT_EQ(conn->execute(kAddToAmount, {qint64(1), nr}), 1);
    EXPECT_EQ(amount(nr), 12);
    const qint64 after = preparation(kAddToAmount);
    EXPECT_NE(after, 0);
    EXPECT_NE(after, before);
    EXPECT_EQ(conn->execute(kAddToAmount, {qint64(1), nr}), 1);
    EXPECT_EQ(preparation(kAddToAmount), after) << "kept again on the new attachment";
    EXPECT_EQ(amount(nr), 13);
}

INSTANTIATE_TEST_SUITE_P(Firebird, FirebirdKeptStatementTest,
                         ::testing::Values(Engine::FirebirdEmbedded, Engine::FirebirdServer),
                         testsupport::engineParamName);

} // namespace
