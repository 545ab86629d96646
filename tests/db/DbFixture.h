// A test database with a db::Connection of the code under test opened on it,
// plus helpers that set up and read rows through the fixture's own
// connection, independently of the dataset layer.
#pragma once

#include "db/Connection.h"
#include "support/TestDatabase.h"

#include <memory>

namespace dbtest {

QStringList parameterEntries(const testsupport::TestDatabase& db);

class DbFixture : public testsupport::EngineTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    qint64 addDeclaration(const QString& name = QStringLiteral("Jansen"));
    qint64 addLine(qint64 id, const QString& cat, qint64 amount, const QString& declarant,
                   const QString& text = QStringLiteral("regel"));
    qint64 count(const QString& table, const QString& where = {}, const QVariantMap& binds = {});

    std::unique_ptr<db::Connection> conn;
};

} // namespace dbtest
