// The write lock of one row (Connection::underRowLock): two connections that
// "update the row, insert it when there is none" at the same moment leave
// one row, the later one's value in it; a transaction whose work fails
// leaves nothing, inserts included; a row that is not there locks nothing.
#include "DbFixture.h"

#include "core/Errors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

class RowLockTest : public dbtest::DbFixture
{
protected:
    // What the module's end-total step does, on connection `c`: every
    // end-totals row of the declaration gets `value`, one is made when there
    // is none. Returns the rows the UPDATE found.
    static int storeEndTotal(db::Connection& c, qint64 id, qint64 value,
                             const std::function<void()>& beforeWriting = {})
    {
        int found = 0;
        c.underRowLock(QStringLiteral("Belplichtige"), QStringLiteral("ID"), id, [&] {
            if (beforeWriting)
                beforeWriting();
            found =
                c.execute(QStringLiteral("UPDATE B_Totalen SET GERESTITUEERDE = ? WHERE ID = ?"),
                          {value, id});
            if (found == 0)
                c.execute(
                    QStringLiteral("INSERT INTO B_Totalen (ID, GERESTITUEERDE) VALUES (?, ?)"),
                    {id, value});
        });
        return found;
    }

    qint64 endTotalRows(qint64 id)
    {
        return count(QStringLiteral("B_Totalen"), QStringLiteral("ID = :ID"),
                     {{QStringLiteral("ID"), id}});
    }
};

TEST_P(RowLockTest, TwoWorkstationsAtOnceLeaveOneRowWithTheLaterTotal)
{
    const qint64 id = addDeclaration();
    std::atomic<bool> secondStarted{false};
    int secondFound = -1;
    std::string secondFailure;
    std::thread second;
    // The first holds the lock while the second asks for it; the second's
    // UPDATE runs only once the first committed its new row, and finds it.
    const int firstFound = storeEndTotal(*conn, id, 200, [&] {
        second = std::thread([&] {
            try {
                db::Connection other;
                other.setParams(dbtest::parameterEntries(*db));
                other.open();
                secondStarted = true;
                secondFound = storeEndTotal(other, id, 300);
            } catch (const std::exception& e) {
                secondFailure = e.what();
                secondStarted = true;
            }
        });
        while (!secondStarted)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Time for the second to reach the lock and wait there.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    second.join();
    EXPECT_TRUE(secondFailure.empty()) << secondFailure;
    EXPECT_EQ(firstFound, 0) << "the first made the row";
    EXPECT_EQ(secondFound, 1) << "the second found the first's row instead of making one";
    EXPECT_EQ(endTotalRows(id), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT GERESTITUEERDE FROM B_Totalen WHERE ID = :ID"),
                         {{QStringLiteral("ID"), id}})
                  .toLongLong(),
              300);
}

TEST_P(RowLockTest, OneAfterTheOtherUpdateTheRowTheFirstMade)
{
    const qint64 id = addDeclaration();
    db::Connection other;
    other.setParams(dbtest::parameterEntries(*db));
    other.open();
    EXPECT_EQ(storeEndTotal(*conn, id, 200), 0);
    EXPECT_EQ(storeEndTotal(other, id, 300), 1);
    EXPECT_EQ(storeEndTotal(*conn, id, 400), 1);
    EXPECT_EQ(endTotalRows(id), 1);
}

TEST_P(RowLockTest, WorkThatFailsLeavesNothingAndTheConnectionWorksOn)
{
    const qint64 id = addDeclaration();
    EXPECT_THROW(
        conn->underRowLock(QStringLiteral("Belplichtige"), QStringLiteral("ID"), id,
                           [&] {
                               conn->execute(QStringLiteral("INSERT INTO B_Totalen (ID, "
                                                            "GERESTITUEERDE) VALUES (?, ?)"),
                                             {id, 5});
                               // An insert that gives its key back
                               // belongs to the transaction too.
                               conn->insertReturningKey(
                                   QStringLiteral("INSERT INTO TotOntvangen (ID) VALUES (?)"), {id},
                                   QStringLiteral("NR"));
                               throw std::runtime_error("halfway");
                           }),
        std::runtime_error);
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(endTotalRows(id), 0);
    EXPECT_EQ(count(QStringLiteral("TotOntvangen"), QStringLiteral("ID = :ID"),
                    {{QStringLiteral("ID"), id}}),
              0);
    // Statements commit on their own again, and the lock can be taken again.
    conn->insertReturningKey(QStringLiteral("INSERT INTO TotOntvangen (ID) VALUES (?)"), {id},
                             QStringLiteral("NR"));
    EXPECT_EQ(count(QStringLiteral("TotOntvangen"), QStringLiteral("ID = :ID"),
                    {{QStringLiteral("ID"), id}}),
              1);
    EXPECT_EQ(storeEndTotal(*conn, id, 7), 0);
    EXPECT_EQ(endTotalRows(id), 1);
}

TEST_P(RowLockTest, ARowThatIsNotThereRunsNothing)
{
    bool ran = false;
    try {
        conn->underRowLock(QStringLiteral("Belplichtige"), QStringLiteral("ID"), qint64(987654),
                           [&] { ran = true; });
        ADD_FAILURE() << "no failure";
    } catch (const core::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("bestaat niet"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(ran);
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_THROW(conn->underRowLock(QStringLiteral("Belplichtige; DROP"), QStringLiteral("ID"),
                                    qint64(1), [&] { ran = true; }),
                 core::DatabaseError);
    EXPECT_FALSE(ran);
}

GR_INSTANTIATE_FOR_ALL_ENGINES(RowLockTest);

} // namespace
