/*
 * Opens the connection under test on the database that the base fixture supplies in db, and drops
 * it before that base is torn down. The insert helpers and count go through db and not conn, so a
 * test can check from a second connection what conn has stored.
 */
#include "DbFixture.h"

namespace dbtest {

QStringList parameterEntries(const testsupport::TestDatabase& db)
{
    QStringList entries;
    for (const auto& [key, value] : db.connectionParameters())
        entries << key + QLatin1Char('=') + value;
    return entries;
}

void DbFixture::SetUp()
{
    EngineTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function; without this check the
    // lines below would still run and dereference db.
    if (HasFatalFailure())
        return;
    conn = std::make_unique<db::Connection>();
    conn->setObjectName(QStringLiteral("TestConnection"));
    conn->setParams(parameterEntries(*db));
    conn->open();
}

void DbFixture::TearDown()
{
    conn.reset();
    EngineTest::TearDown();
}

qint64 DbFixture::addDeclaration(const QString& name)
{
    return db->insertReturningKey(QStringLiteral("Belplichtige"),
                                  {{QStringLiteral("CORRESP_NAAM"), name},
                                   {QStringLiteral("FISCAAL_PARTNER"), QStringLiteral("J")}});
}

qint64 DbFixture::addLine(qint64 id, const QString& cat, qint64 amount, const QString& declarant,
                          const QString& text)
{
    return db->insertReturningKey(QStringLiteral("Ontvangen"),
                                  {{QStringLiteral("ID"), id},
                                   {QStringLiteral("CAT"), cat},
                                   {QStringLiteral("OMSCHRIJVING"), text},
                                   {QStringLiteral("BEDRAG"), amount},
                                   {QStringLiteral("AANGEVER"), declarant}});
}

qint64 DbFixture::count(const QString& table, const QString& where, const QVariantMap& binds)
{
    // table and where enter the SQL as written; only binds are bound, so "ID = :ID" needs an entry
    // ID there.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return db->scalar(sql, binds).toLongLong();
}

} // namespace dbtest
