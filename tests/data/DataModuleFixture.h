// A data module on a fresh test database: the connection gets the test
// database's parameters directly (in place of the configuration search),
// a recorder is connected to the data module's signals as a window would
// connect its controls, the failures handed to the module's failure reporter
// are recorded, and helpers open and close the tables in the order the main
// window does.
#pragma once

#include "data/TDataModule1.h"
#include "db/FailureReporter.h"
#include "support/TestDatabase.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace datatest {

class DataModuleFixture : public testsupport::EngineTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    qint64 addDeclaration(const QString& name = QStringLiteral("Jansen"));
    qint64 addLine(qint64 id, const QString& cat, qint64 amount, const QString& declarant);
    qint64 addTotals(const QString& table, qint64 id, const QVariantMap& values = {});
    QVariant scalar(const QString& sql, const QVariantMap& binds = {});
    qint64 count(const QString& table);

    // The window's opening and closing of the tables, for `declarant`.
    void openTables(int declarant);
    void closeTables();

    std::unique_ptr<data::TDataModule1> dm;
    // What the data module said through its signals, in order.
    QStringList errors;                        // errorMessage
    int newLines = 0;                          // newLineStarted
    std::vector<db::DataSetState> states;      // linesStateChanged
    std::vector<std::pair<int, int>> progress; // totalsProgress (value, maximum)
    // The innermost message of each failure handed to db::reportFailure.
    std::vector<std::string> failures;
    db::FailureReporter previousReporter;
    data::TDataModule1::ConnectionConfigurer previousConfigurer;
    std::vector<std::uint16_t> configuredYears;
};

} // namespace datatest
