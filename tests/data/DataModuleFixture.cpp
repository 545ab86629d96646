/*
 * Gives each test its own data module on the test database, with two process-wide hooks
 * redirected: the connection is filled without a configuration file, and reported failures are
 * collected for the test. A test adds its rows, sets data::AangifteID to the declaration's key,
 * calls openTables, works through dm and finishes with closeTables. TearDown undoes what SetUp
 * installed, since the hooks and data::DataModule1 outlive a single test.
 */
#include "DataModuleFixture.h"

#include "core/Errors.h"
#include "data/ModuleState.h"
#include "data/Totals.h"

namespace datatest {

void DataModuleFixture::SetUp()
{
    EngineTest::SetUp();
    if (HasFatalFailure())
        return;
    data::resetModuleState();
    // The failures that reach the module's one reporter.
    previousReporter = db::setFailureReporter([this](std::exception_ptr failure) {
        // An exception_ptr has to be thrown again before its message can be read.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            failures.push_back(core::innermostMessage(e));
        }
    });
    // The lambda keeps its own copy. The password goes over as it stands, because this configurer
    // replaces the set-up that turns a stored form back.
    const testsupport::ConnectionParameters params = db->connectionParameters();
    previousConfigurer = data::TDataModule1::setConnectionConfigurer(
        [this, params](config::ConnectionTarget& target, std::uint16_t jaar) {
            configuredYears.push_back(jaar);
            target.params().clear();
            for (const auto& [key, value] : params)
                target.params().push_back((key + QLatin1Char('=') + value).toStdString());
            target.setLoginPrompt(false);
        });
    // The constructor runs the configurer, so the hooks must be in place before this line.
    dm = std::make_unique<data::TDataModule1>();
    data::DataModule1 = dm.get();
    using data::TDataModule1;
    QObject::connect(dm.get(), &TDataModule1::errorMessage,
                     [this](const QString& text) { errors << text; });
    QObject::connect(dm.get(), &TDataModule1::newLineStarted, [this] { ++newLines; });
    QObject::connect(dm.get(), &TDataModule1::linesStateChanged,
                     [this](db::DataSetState state) { states.push_back(state); });
    QObject::connect(dm.get(), &TDataModule1::totalsProgress,
                     [this](int value, int maximum) { progress.emplace_back(value, maximum); });
}

void DataModuleFixture::TearDown()
{
    // The global pointer is cleared first so that it never dangles. The module is destroyed while
    // the reporter still points here, so a failure reported on the way is recorded too.
    data::DataModule1 = nullptr;
    dm.reset();
    data::TDataModule1::setConnectionConfigurer(previousConfigurer);
    db::setFailureReporter(previousReporter);
    data::resetModuleState();
    EngineTest::TearDown();
}

qint64 DataModuleFixture::addDeclaration(const QString& name)
{
    return db->insertReturningKey(QStringLiteral("Belplichtige"),
                                  {{QStringLiteral("CORRESP_NAAM"), name},
                                   {QStringLiteral("P_NAAM"), QStringLiteral("Partner")},
                                   {QStringLiteral("FISCAAL_PARTNER"), QStringLiteral("J")}});
}

// ID ties the line to its declaration. AANGEVER is what openTables filters on: a line added with
// "2" passes after openTables(2), not after openTables(1).
qint64 DataModuleFixture::addLine(qint64 id, const QString& cat, qint64 amount,
                                  const QString& declarant)
{
    return db->insertReturningKey(QStringLiteral("Ontvangen"),
                                  {{QStringLiteral("ID"), id},
                                   {QStringLiteral("CAT"), cat},
                                   {QStringLiteral("OMSCHRIJVING"), QStringLiteral("regel")},
                                   {QStringLiteral("BEDRAG"), amount},
                                   {QStringLiteral("AANGEVER"), declarant}});
}

qint64 DataModuleFixture::addTotals(const QString& table, qint64 id, const QVariantMap& values)
{
    QVariantMap all = values;
    // Replaces an ID already present in values, so the id argument wins.
    all.insert(QStringLiteral("ID"), id);
    return db->insertReturningKey(table, all);
}

QVariant DataModuleFixture::scalar(const QString& sql, const QVariantMap& binds)
{
    return db->scalar(sql, binds);
}

qint64 DataModuleFixture::count(const QString& table)
{
    // A table name cannot be a bound value, so it is joined into the text.
    return db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

void DataModuleFixture::openTables(int declarant)
{
    data::HuidigeAangever = declarant;
    dm->setDeclarationId(data::AangifteID);
    // The blanks belong to this value; setTableName below gets the name without them. Each
    // declarant other than 1 takes the P_ table.
    data::TotalenTabelNaam =
        declarant == 1 ? QStringLiteral(" TotOntvangen ") : QStringLiteral(" P_TotOntvangen ");
    dm->QorIBConnection->open();
    dm->Tbl_Belastingplichtige->open();
    dm->Tbl_Ontv->setFilter(QStringLiteral("Aangever = %1").arg(declarant));
    dm->Tbl_Ontv->setFiltered(true);
    dm->Tbl_Ontv->open();
    dm->Tbl_B_EindTotalen->open();
    dm->Tbl_P_EindTotalen->open();
    dm->Tbl_Belastingplichtige->setKey();
    dm->Tbl_BelastingplichtigeID->setValue(qint64(data::AangifteID));
    dm->Tbl_Belastingplichtige->gotoKey();
    const QString totals =
        declarant == 1 ? QStringLiteral("TotOntvangen") : QStringLiteral("P_TotOntvangen");
    dm->Tbl_Totalen->setTableName(totals);
    dm->Tbl_Totalen->open();
    // Making sure the totals row exists, as the window does.
    dm->Tbl_Totalen->setIndexName(QStringLiteral("INDEX_") + totals);
    dm->Tbl_Totalen->setKey();
    dm->Tbl_TotalenID->setValue(qint64(data::AangifteID));
    if (!dm->Tbl_Totalen->gotoKey()) {
        dm->Tbl_Totalen->append();
        // The ID set before gotoKey was only a search key, so the new row needs it again.
        dm->Tbl_TotalenID->setValue(qint64(data::AangifteID));
        dm->Tbl_Totalen->post();
        dm->Tbl_Totalen->refresh();
    }
    dm->Tbl_Ontv->setIndexName(QStringLiteral("Index_Ontvangen"));
    dm->Tbl_Totalen->setIndexName(declarant == 1 ? QStringLiteral("INDEX_TOTONTVANGEN")
                                                 : QStringLiteral("INDEX_P_TOTONTVANGEN"));
    dm->Tbl_B_EindTotalen->setIndexName(QStringLiteral("INDEX_B_TOTALEN"));
    dm->Tbl_P_EindTotalen->setIndexName(QStringLiteral("INDEX_P_TOTALEN"));
}

void DataModuleFixture::closeTables()
{
    if (dm->Tbl_Ontv->active())
        dm->Tbl_Ontv->refresh();
    // Both calls come before the loop that closes the tables.
    data::OpslaanTabellen();
    data::EindTotalen();
    for (db::DataSet* t :
         {static_cast<db::DataSet*>(dm->Tbl_Ontv), static_cast<db::DataSet*>(dm->Tbl_Totalen),
          static_cast<db::DataSet*>(dm->Tbl_B_EindTotalen),
          static_cast<db::DataSet*>(dm->Tbl_P_EindTotalen),
          static_cast<db::DataSet*>(dm->Tbl_Belastingplichtige)})
        t->close();
}

} // namespace datatest
