// The totals: the category totals recomputed by the database, the saving of
// pending edits, and the end total copied into the host's end-totals row.
// Each routine works on data::DataModule1 and the module-wide state, reports
// its own failure through the data module's errorMessage (the fixed text,
// then the failure's message) and returns normally. The recomputation says
// its progress through the data module's totalsProgress.
#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>

namespace data {

// Recomputes T_CAT1 to T_CAT4 of the declarant's totals row of the
// declaration the data module has open with one UPDATE per category (skipped while GeenWijzigingen
// is true), then refreshes Tbl_Totalen, unless an UPDATE failed because the
// connection is lost (TDataModule1::connectionLost): one box for the
// failure. False when a step failed because of such a loss.
bool BerekenTotalen();
// Posts and refreshes whichever of Tbl_Ontv, Tbl_Totalen, Tbl_B_EindTotalen
// and Tbl_P_EindTotalen is being edited or inserting, in that order. False
// when that failed ("Fout: Opslaan tabellen" shown).
bool OpslaanTabellen();
// The end-total step of closing the tables: GERESTITUEERDE of the
// declarant's end-totals rows (B_Totalen or P_Totalen) := CALC_TOTAAL, in
// one transaction under the declaration's lock: every such row of the
// declaration gets it, and one is inserted only when there is none. A line
// changed since the last recomputation is recomputed first, so the total
// written is never stale; when that recomputation fails, nothing is written.
// The totals row is read again first, so the total copied is the one stored
// at that moment (another host may have recomputed it meanwhile); without a
// stored totals row, or with a sum beyond 64 bits, nothing is written.
void EindTotalen();

// The four UPDATEs of BerekenTotalen for the totals rows of `declarant` (1
// or 2) of declaration `declarationId`, without its progress bar, its box
// and its refresh, whatever GeenWijzigingen says: for a totals row that must
// hold the lines' totals before anything reads it. Throws the first failure.
void recomputeCategoryTotals(std::int32_t declarant, std::int64_t declarationId);

// CALC_TOTAAL of the totals row: T_CAT1 + T_CAT2 + T_CAT3 + T_CAT4, an empty
// category counting as 0. Throws core::RangeError when the sum does not fit
// 64 bits.
qint64 sumOfCategories(qint64 cat1, qint64 cat2, qint64 cat3, qint64 cat4);

// The two lines of the UPDATE for one category (1 to 4) of the totals table
// named by `totalsTableName` (" TotOntvangen " or " P_TotOntvangen ").
// Throws core::Exception for any other table name: it is spliced into SQL.
QStringList totalsStatement(const QString& totalsTableName, int category);

} // namespace data
