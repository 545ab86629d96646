#include "data/Totals.h"

#include "core/Errors.h"
#include "data/Fill.h"
#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "db/Connection.h"

#include <functional>

namespace data {
namespace {

TDataModule1& dataModule()
{
    if (!DataModule1)
        throw core::Exception("Er is geen datamodule");
    return *DataModule1;
}

QString message(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// The four UPDATEs of the declarant's category totals, one per category in
// the order 1 to 4; `done` is told each category that ran.
void runTotalsStatements(TDataModule1& dm, const QString& totalsTableName, std::int32_t declarant,
                         std::int64_t declarationId, const std::function<void(int)>& done)
{
    for (int category = 1; category <= 4; ++category) {
        db::Query& q = *dm.Qry_Totalen;
        q.clearSql();
        for (const QString& line : totalsStatement(totalsTableName, category))
            q.addSql(line);
        q.setParam(QStringLiteral("IDD"), QVariant(qint64(declarationId)));
        q.setParam(QStringLiteral("IDNR"), QString::number(declarant));
        q.execute();
        if (done)
            done(category);
    }
}

// Runs BerekenTotalen's work; true when all four statements ran.
// `lossMet`, when given, tells whether a step failed because the connection
// is lost.
bool computeTotals(bool* lossMet = nullptr)
{
    bool succeeded = true;
    const auto failedByLoss = [lossMet] {
        const bool lost = DataModule1 && DataModule1->connectionLost();
        if (lost && lossMet)
            *lossMet = true;
        return lost;
    };
    try {
        TDataModule1& dm = dataModule();
        if (!GeenWijzigingen) {
            // The three lists of the statement, in category order.
            const QStringList targets{QStringLiteral("T_CAT1"), QStringLiteral("T_CAT2"),
                                      QStringLiteral("T_CAT3"), QStringLiteral("T_CAT4")};
            showProgress(0, int(targets.size()));
            runTotalsStatements(dm, TotalenTabelNaam, HuidigeAangever, dm.declarationId(),
                                [](int category) { showProgress(category); });
            dm.setLinesChangedSinceCalculation(false);
        }
    } catch (const std::exception& e) {
        succeeded = false;
        showErrorMessage(QStringLiteral("Fout in berekening Gerestitueerde bedragen\n") +
                         message(e));
        // The refresh would meet the same loss and say it a second time.
        if (failedByLoss()) {
            showProgress(0);
            return false;
        }
    }
    // In every case: the refreshed totals row recomputes CALC_TOTAAL, and a
    // sum it cannot hold is said at once.
    try {
        if (DataModule1 && DataModule1->Tbl_Totalen->active()) {
            TDataModule1& dm = *DataModule1;
            dm.Tbl_Totalen->refresh();
            if (!dm.Tbl_Totalen->isEmpty())
                sumOfCategories(
                    dm.Tbl_TotalenT_CAT1->asLargeInt(), dm.Tbl_TotalenT_CAT2->asLargeInt(),
                    dm.Tbl_TotalenT_CAT3->asLargeInt(), dm.Tbl_TotalenT_CAT4->asLargeInt());
        }
    } catch (const std::exception& e) {
        showErrorMessage(QStringLiteral("Fout in berekening Gerestitueerde bedragen\n") +
                         message(e));
        failedByLoss();
    }
    showProgress(0);
    return succeeded;
}

} // namespace

qint64 sumOfCategories(qint64 cat1, qint64 cat2, qint64 cat3, qint64 cat4)
{
    qint64 sum = cat1;
    for (const qint64 amount : {cat2, cat3, cat4})
        if (__builtin_add_overflow(sum, amount, &sum))
            throw core::RangeError("Het totaal van de categorieën past niet in een getal van 64 "
                                   "bits");
    return sum;
}

QStringList totalsStatement(const QString& totalsTableName, int category)
{
    // The table name is spliced into the statement: only the two the module
    // itself sets are taken.
    if (totalsTableName != QLatin1String(" TotOntvangen ") &&
        totalsTableName != QLatin1String(" P_TotOntvangen "))
        throw core::Exception("Onverwachte totalentabel: \"" + totalsTableName.toStdString() +
                              "\"");
    if (category < 1 || category > 4)
        throw core::RangeError("Categorie buiten 1 tot 4");
    const QString target = QStringLiteral("T_CAT%1").arg(category);
    const QString condition = QStringLiteral("CAT = '%1'").arg(category);
    return {QStringLiteral("UPDATE") + totalsTableName + QStringLiteral("SET ") + target +
                QStringLiteral(" = (SELECT SUM(") + QStringLiteral("BEDRAG") +
                QStringLiteral(") FROM Ontvangen"),
            QStringLiteral("WHERE ") + condition +
                QStringLiteral(" AND ID = :IDD AND AANGEVER = :IDNR ) WHERE ID = :IDD")};
}

void recomputeCategoryTotals(std::int32_t declarant, std::int64_t declarationId)
{
    runTotalsStatements(dataModule(),
                        declarant == 2 ? QStringLiteral(" P_TotOntvangen ")
                                       : QStringLiteral(" TotOntvangen "),
                        declarant, declarationId, {});
}

bool BerekenTotalen()
{
    bool lossMet = false;
    computeTotals(&lossMet);
    return !lossMet;
}

bool OpslaanTabellen()
{
    try {
        TDataModule1& dm = dataModule();
        for (db::Table* t :
             {dm.Tbl_Ontv, dm.Tbl_Totalen, dm.Tbl_B_EindTotalen, dm.Tbl_P_EindTotalen}) {
            if (t->editing()) {
                t->post();
                t->refresh();
            }
        }
    } catch (const std::exception& e) {
        showErrorMessage(QStringLiteral("Fout: Opslaan tabellen\n") + message(e));
        return false;
    }
    return true;
}

void EindTotalen()
{
    try {
        TDataModule1& dm = dataModule();
        // A line changed since the last recomputation: the stored category
        // totals are old, and so would the end total be.
        if (dm.linesChangedSinceCalculation() && !GeenWijzigingen && !computeTotals())
            throw core::Exception(
                "De totalen zijn niet herberekend; het eindtotaal is niet bijgewerkt");
        db::Table* endTotals = HuidigeAangever == 1   ? dm.Tbl_B_EindTotalen
                               : HuidigeAangever == 2 ? dm.Tbl_P_EindTotalen
                                                      : nullptr;
        if (!endTotals)
            return;
        db::Field* target = HuidigeAangever == 1 ? dm.Tbl_B_EindTotalenGERESTITUEERDE
                                                 : dm.Tbl_P_EindTotalenGERESTITUEERDE;
        // Without an open totals row there is no total to copy: a closed
        // table must not write 0 over the stored end total.
        if (!dm.Tbl_Totalen->active())
            throw core::DatabaseError("Tbl_Totalen: er is geen totalenregel");
        if (!endTotals->active())
            throw core::DatabaseError(endTotals->objectName().toStdString() +
                                      ": de eindtotalen van de aangifte zijn niet geopend");
        const QString table = endTotals->tableName();
        if (!db::Connection::isPlainIdentifier(table))
            throw core::DatabaseError("Onverwachte eindtotalentabel: " + table.toStdString());
        // What the table showed since the declaration was opened may be old:
        // another workstation may have made the row meanwhile. So the row is
        // not edited through the table but written by statements, in one
        // transaction under the declaration's lock: every end-totals row of
        // the declaration gets the total (also rows stored twice before), and
        // a row is made only when the declaration has none, also when
        // another workstation closes at the same moment.
        underDeclarationLock(*endTotals, dm.declarationId(), [&] {
            // The totals row as it is stored now: another host may have
            // recomputed it since it was read, and an unsaved row is no
            // totals row.
            dm.Tbl_Totalen->refresh();
            if (dm.Tbl_Totalen->isEmpty() || dm.Tbl_Totalen->editing())
                throw core::DatabaseError("Tbl_Totalen: er is geen totalenregel");
            // Summed here again, so that a sum beyond 64 bits stops the copy
            // instead of writing an empty CALC_TOTAAL as 0.
            const qint64 total = sumOfCategories(
                dm.Tbl_TotalenT_CAT1->asLargeInt(), dm.Tbl_TotalenT_CAT2->asLargeInt(),
                dm.Tbl_TotalenT_CAT3->asLargeInt(), dm.Tbl_TotalenT_CAT4->asLargeInt());
            db::Query& q = *dm.Qry_Totalen;
            const QString column = target->fieldName();
            q.setSql(
                {QStringLiteral("UPDATE %1 SET %2 = :TOTAAL WHERE ID = :IDD").arg(table, column)});
            q.setParam(QStringLiteral("TOTAAL"), QVariant(total));
            q.setParam(QStringLiteral("IDD"), QVariant(qint64(dm.declarationId())));
            if (q.execute() > 0)
                return;
            q.setSql({QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (:IDD, :TOTAAL)")
                          .arg(table, column)});
            q.setParam(QStringLiteral("TOTAAL"), QVariant(total));
            q.setParam(QStringLiteral("IDD"), QVariant(qint64(dm.declarationId())));
            q.execute();
        });
        endTotals->refresh();
    } catch (const std::exception& e) {
        showErrorMessage(QStringLiteral("Fout: EindTotalen\n") + message(e));
    }
}

} // namespace data
